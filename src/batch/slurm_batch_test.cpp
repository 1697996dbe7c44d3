/*
 * Tests the Slurm side of a batch against small shell scripts standing in for sbatch, squeue and
 * scontrol, each written into a temporary folder. The cases cover finding the programs on a search
 * path, submitting with awkward names, refused submissions, reading the job file back and
 * following an array. FakeQueue scripts squeue's answer call by call and counts its calls, and
 * quickHooks shrinks the pauses to milliseconds so following runs fast. The last test asks
 * scontrol alone, as a later collection does.
 */
#include "batch/slurm_batch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace tavro::batch {
namespace {

namespace fs = std::filesystem;

TEST(SlurmBatch, TheClientProgramsAreFoundOrTheMissingOneIsNamed) {
  testing::TempDir dir;
  const fs::path all = dir.path() / "all";
  const fs::path submitOnly = dir.path() / "submit";
  for (const char* name : {"sbatch", "squeue", "scontrol"}) testing::writeProgram(all / name, "#!/bin/sh\n");
  testing::writeProgram(submitOnly / "sbatch", "#!/bin/sh\n");
  struct Case {
    std::string searchPath;
    bool follow;
    bool found;
    std::string missing;  // the program the problem names
  };
  // Only sbatch is needed without following. A missing folder and an empty path both name sbatch,
  // since it is looked for first.
  const std::vector<Case> cases = {
      {all.string(), true, true, ""},
      {submitOnly.string(), false, true, ""},
      {submitOnly.string(), true, false, "squeue"},
      {"", false, false, "sbatch"},
      {(dir.path() / "none").string(), true, false, "sbatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.searchPath);
    SlurmPrograms programs;
    std::string problem;
    EXPECT_EQ(findSlurmPrograms(c.searchPath, c.follow, programs, problem), c.found);
    if (c.found) {
      EXPECT_EQ(programs.sbatch, fs::path(c.searchPath) / "sbatch");
      // squeue is empty exactly when not following, because findSlurmPrograms resets every path
      // before searching.
      EXPECT_EQ(programs.squeue.empty(), !c.follow);
    } else {
      EXPECT_NE(problem.find("Slurm's " + c.missing + " is not on the search path"),
                std::string::npos)
          << problem;
    }
  }
}

// The folder and partition hold quotes, `$`, a backtick and a semicolon. The fake sbatch writes
// each argument followed by a NUL byte, so any split or change of an argument shows in the
// comparison with sbatchArguments.
TEST(SlurmBatch, SubmittingWritesTheScriptAndPassesEveryNameIntact) {
  testing::TempDir dir;
  const fs::path argsFile = dir.path() / "sbatch-args";
  const fs::path bin = dir.path() / "bin";
  SlurmPrograms programs;
  programs.sbatch = bin / "sbatch";
  // A fake sbatch that keeps its arguments and answers as --parsable does on a named cluster.
  testing::writeProgram(programs.sbatch,
               "#!/bin/sh\nprintf '%s\\0' \"$@\" > " + shellQuote(argsFile.string()) +
                   "\necho '4711;cluster-a'\n");
  SlurmSubmission s;
  s.dir = dir.path() / "study 'A' $HOME; `x`";
  // Task numbers need not be contiguous; they come back unchanged from the job file.
  s.tasks = {1, 2, 3, 5, 8};
  s.maxParallel = 3;
  s.partition = "short; rm -rf /";
  fs::create_directories(s.dir);
  const fs::path tavro = "/opt/tavro tools/bin/tavro";
  std::string jobId;
  std::string problem;
  ASSERT_TRUE(submitSlurmArray(programs, tavro, s, jobId, problem)) << problem;
  EXPECT_EQ(jobId, "4711");
  EXPECT_EQ(testing::wordsFromNulSeparated(testing::readFile(argsFile.string())), sbatchArguments(s));
  EXPECT_EQ(testing::readFile((s.dir / kSlurmScriptName).string()), slurmJobScript(tavro, s.dir));
  EXPECT_TRUE(fs::is_directory(s.dir / kSlurmLogFolder));
  SlurmJob job;
  ASSERT_TRUE(readSlurmJob(s.dir, job, problem)) << problem;
  EXPECT_EQ(job.jobId, "4711");
  EXPECT_EQ(job.tasks, s.tasks);
}

// Before each case a job file of an earlier job is written; a refused submission must remove it
// and write none. The cases are an error on stderr, exit 0 with no output, output that holds no
// job id, and a kill by signal 9.
TEST(SlurmBatch, ARefusedSubmissionSaysWhyAndLeavesNoJobFile) {
  struct Case {
    std::string sbatchBody;
    std::string said;  // a part of the problem
  };
  const std::vector<Case> cases = {
      {"echo 'sbatch: error: invalid partition specified: nope' >&2; exit 1",
       "invalid partition specified: nope"},
      {"exit 0", "sbatch printed no job id"},
      {"echo 'Submitted batch job 5'", "sbatch printed no job id"},
      {"kill -KILL $$", "signal 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sbatchBody);
    testing::TempDir dir;
    SlurmPrograms programs;
    programs.sbatch = dir.path() / "bin" / "sbatch";
    testing::writeProgram(programs.sbatch, "#!/bin/sh\n" + c.sbatchBody + "\n");
    SlurmSubmission s;
    s.dir = dir.path() / "batch";
    s.tasks = {1, 2};
    fs::create_directories(s.dir);
    // A job file of an earlier submission is not kept: it names another job.
    std::string jobId;
    std::string problem;
    ASSERT_TRUE(writeSlurmJob(s.dir, SlurmJob{"1", {1, 2}}, problem));
    EXPECT_FALSE(submitSlurmArray(programs, "/bin/tavro", s, jobId, problem));
    EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
    EXPECT_FALSE(fs::exists(s.dir / kSlurmJobFileName));
  }
}

// One case per check of readSlurmJob: format, job id text and type, empty, zero, descending and
// non-integer tasks, a missing task list, and text that is not JSON.
TEST(SlurmBatch, AJobFileIsReadBackOrRefused) {
  struct Case {
    std::string text;
    bool ok;
  };
  const std::vector<Case> cases = {
      {R"({"format": 1, "job_id": "12", "tasks": [1, 2, 4]})", true},
      {R"({"format": 2, "job_id": "12", "tasks": [1, 2, 4]})", false},
      {R"({"format": 1, "job_id": "12; rm -rf /", "tasks": [1, 2, 4]})", false},
      {R"({"format": 1, "job_id": 12, "tasks": [1, 2, 4]})", false},
      {R"({"format": 1, "job_id": "12", "tasks": []})", false},
      {R"({"format": 1, "job_id": "12", "tasks": [0, 1]})", false},
      {R"({"format": 1, "job_id": "12", "tasks": [2, 1]})", false},
      {R"({"format": 1, "job_id": "12", "tasks": [1, "2"]})", false},
      {R"({"format": 1, "job_id": "12"})", false},
      {"not json", false},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    testing::writeFile((dir.path() / kSlurmJobFileName).string(), c.text);
    SlurmJob job;
    std::string problem;
    EXPECT_EQ(readSlurmJob(dir.path(), job, problem), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(job.jobId, "12");
      EXPECT_EQ(job.tasks, (std::vector<int>{1, 2, 4}));
    } else {
      EXPECT_FALSE(problem.empty());
    }
  }
  // A folder without a job file is refused too.
  testing::TempDir empty;
  SlurmJob job;
  std::string problem;
  EXPECT_FALSE(readSlurmJob(empty.path(), job, problem));
}

// Fake squeue and scontrol: squeue prints the next of the files squeue.1, squeue.2, ... at each
// call (its standard error from squeue.N.err and its exit status from squeue.N.status when they
// exist), nothing after the last; scontrol prints the file scontrol.out.
struct FakeQueue {
  testing::TempDir dir;
  SlurmPrograms programs;

  FakeQueue() {
    // The folder is shell-quoted because the scripts cd into it and keep their call count in the
    // file "calls" there.
    const std::string at = shellQuote(dir.path().string());
    programs.squeue = dir.path() / "squeue";
    programs.scontrol = dir.path() / "scontrol";
    // Past the last scripted call no squeue.N exists, so the script prints nothing and exits 0:
    // the queue lists no task.
    testing::writeProgram(programs.squeue,
                 "#!/bin/sh\ncd " + at +
                     " || exit 99\n"
                     "n=$(( $(cat calls 2>/dev/null || echo 0) + 1 )); echo $n > calls\n"
                     "[ -f squeue.$n.err ] && cat squeue.$n.err >&2\n"
                     "[ -f squeue.$n ] && cat squeue.$n\n"
                     "[ -f squeue.$n.status ] && exit $(cat squeue.$n.status)\n"
                     "exit 0\n");
    // Without scontrol.out, scontrol answers as for a forgotten job, exiting 1.
    testing::writeProgram(programs.scontrol,
                 "#!/bin/sh\ncd " + at +
                     " || exit 99\n"
                     "[ -f scontrol.out ] && cat scontrol.out && exit 0\n"
                     "echo 'slurm_load_jobs error: Invalid job id specified' >&2; exit 1\n");
  }
  // The .err and .status files are written only when given, so a default call answers on stdout
  // with status 0.
  void squeueSays(int call, const std::string& out, const std::string& err = "", int status = 0) {
    testing::writeFile(dir.file("squeue." + std::to_string(call)), out);
    if (!err.empty()) testing::writeFile(dir.file("squeue." + std::to_string(call) + ".err"), err);
    if (status != 0) {
      testing::writeFile(dir.file("squeue." + std::to_string(call) + ".status"),
                         std::to_string(status));
    }
  }
  void scontrolSays(const std::string& out) { testing::writeFile(dir.file("scontrol.out"), out); }
  int squeueCalls() const { return std::stoi(testing::readFile(dir.file("calls"))); }
};

// Pauses of 1 ms grow to at most 10 ms; two failures in a row are allowed. The progress lambda
// keeps a reference to `notes`, which must outlive the following.
FollowHooks quickHooks(std::vector<std::string>& notes) {
  FollowHooks hooks;
  hooks.firstPause = 0.001;
  hooks.longestPause = 0.01;
  hooks.failuresAllowed = 2;
  hooks.progress = [&notes](const SlurmArrayCount& n) {
    notes.push_back(std::to_string(n.pending) + "/" + std::to_string(n.running) + "/" +
                    std::to_string(n.ended));
  };
  return hooks;
}

// One scontrol line per task of array job 40; the part of ExitCode after the colon carries the
// signal, as "0:9" shows in the reasons.
std::string scontrolRecord(int task, const std::string& state, const std::string& exitCode) {
  return "JobId=" + std::to_string(40 + task) + " ArrayJobId=40 ArrayTaskId=" +
         std::to_string(task) + " JobName=tavro-x JobState=" + state +
         " Reason=None ExitCode=" + exitCode + " Command=/x/batch.sbatch\n";
}

// Trace: call 1 lists three pending (3/0/0); call 2 two running, one pending (1/2/0); call 3
// repeats it and adds no note; call 4 lists only task 3, so tasks 1 and 2 count as ended (0/1/2);
// call 5 lists nothing (0/0/3) and following ends. Task 3 is absent from scontrol, so its reason
// comes from its last queued state.
TEST(SlurmBatch, FollowingCountsTheTasksUntilAllHaveEndedThenAsksTheirStates) {
  FakeQueue fake;
  fake.squeueSays(1, "1|PENDING|None\n2|PENDING|None\n3|PENDING|None\n");
  fake.squeueSays(2, "1|RUNNING|None\n2|RUNNING|None\n3|PENDING|JobArrayTaskLimit\n");
  fake.squeueSays(3, "1|RUNNING|None\n2|RUNNING|None\n3|PENDING|JobArrayTaskLimit\n");
  fake.squeueSays(4, "3|RUNNING|None\n");
  // The fifth call lists nothing: every task has left the queue.
  fake.scontrolSays(scontrolRecord(1, "COMPLETED", "0:0") + scontrolRecord(2, "FAILED", "0:9"));
  std::vector<std::string> notes;
  std::map<int, std::string> reasons;
  std::string problem;
  const FollowOutcome outcome =
      followSlurmArray(fake.programs, SlurmJob{"40", {1, 2, 3}}, quickHooks(notes), reasons, problem);
  EXPECT_EQ(outcome, FollowOutcome::kEnded) << problem;
  EXPECT_EQ(fake.squeueCalls(), 5);
  // One note per change of the counts (pending/running/ended).
  EXPECT_EQ(notes, (std::vector<std::string>{"3/0/0", "1/2/0", "0/1/2", "0/0/3"}));
  const std::map<int, std::string> expected = {{1, "slurm: COMPLETED"},
                                               {2, "slurm: FAILED, signal 9"},
                                               {3, "slurm: left the queue while RUNNING"}};
  EXPECT_EQ(reasons, expected);
}

TEST(SlurmBatch, AJobTheControllerHasForgottenHasEnded) {
  FakeQueue fake;
  // squeue fails with the controller's "Invalid job id" text, which is taken as every task having
  // ended; scontrol knows nothing either, so each task gets the no-longer-known reason.
  fake.squeueSays(1, "", "slurm_load_jobs error: Invalid job id specified\n", 1);
  std::vector<std::string> notes;
  std::map<int, std::string> reasons;
  std::string problem;
  EXPECT_EQ(followSlurmArray(fake.programs, SlurmJob{"40", {1, 2}}, quickHooks(notes), reasons, problem),
            FollowOutcome::kEnded);
  EXPECT_EQ(reasons.size(), 2u);
  EXPECT_EQ(reasons[1], "slurm: the task is no longer known to Slurm");
}

TEST(SlurmBatch, FollowingGivesUpAfterFailuresInARowButNotAfterFewer) {
  struct Case {
    int failingCalls;  // squeue fails on calls 1..failingCalls, then lists nothing
    FollowOutcome outcome;
  };
  // quickHooks allows two failures in a row.
  const std::vector<Case> cases = {{2, FollowOutcome::kEnded}, {3, FollowOutcome::kFailed}};
  for (const Case& c : cases) {
    FakeQueue fake;
    for (int call = 1; call <= c.failingCalls; ++call) {
      fake.squeueSays(call, "", "squeue: error: Unable to contact slurm controller\n", 1);
    }
    std::vector<std::string> notes;
    std::map<int, std::string> reasons;
    std::string problem;
    EXPECT_EQ(followSlurmArray(fake.programs, SlurmJob{"40", {1}}, quickHooks(notes), reasons,
                               problem),
              c.outcome)
        << c.failingCalls;
    if (c.outcome == FollowOutcome::kFailed) {
      EXPECT_NE(problem.find("Unable to contact slurm controller"), std::string::npos) << problem;
    }
  }
}

TEST(SlurmBatch, AStopRequestEndsTheFollowingAndLeavesTheTasks) {
  FakeQueue fake;
  for (int call = 1; call <= 50; ++call) fake.squeueSays(call, "1|RUNNING|None\n");
  std::vector<std::string> notes;
  FollowHooks hooks = quickHooks(notes);
  int looks = 0;
  // The request is true from its fourth look, which comes within the first pauses, long before the
  // 50 scripted listings run out.
  hooks.stopRequested = [&looks] { return ++looks > 3; };
  std::map<int, std::string> reasons;
  std::string problem;
  EXPECT_EQ(followSlurmArray(fake.programs, SlurmJob{"40", {1}}, hooks, reasons, problem),
            FollowOutcome::kStopped);
  // Reasons are cleared on entry and stay empty when following is stopped.
  EXPECT_TRUE(reasons.empty());
  EXPECT_LT(fake.squeueCalls(), 50);
}

TEST(SlurmBatch, StatesForALaterCollectionComeFromScontrolWhileItKnowsThem) {
  FakeQueue fake;
  SlurmJob job{"40", {1, 2, 3}};
  // No scontrol.out yet: scontrol fails, so nothing is known.
  EXPECT_TRUE(slurmReasonsNow(fake.programs.scontrol, job).empty());  // forgotten
  EXPECT_TRUE(slurmReasonsNow({}, job).empty());                      // no scontrol here
  // Task 3 is absent from scontrol's answer and so from the result, and the still-running task 2
  // is marked not ended.
  fake.scontrolSays(scontrolRecord(1, "TIMEOUT", "0:15") + scontrolRecord(2, "RUNNING", "0:0"));
  const std::map<int, std::string> expected = {{1, "slurm: TIMEOUT, signal 15"},
                                               {2, "slurm: RUNNING, not ended yet"}};
  EXPECT_EQ(slurmReasonsNow(fake.programs.scontrol, job), expected);
}

}  // namespace
}  // namespace tavro::batch
