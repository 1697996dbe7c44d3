/*
 * Table-driven tests of the Slurm parsing and wording. They cover task-field expansion and its
 * refusals, squeue lines with bad and blank entries, and scontrol records built by record() around
 * decoy fields. They also cover the final-state list and reason text, task counting, which witness
 * supplies each reason, and recognising an unknown job id.
 */
#include "batch/slurm_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavro::batch {
namespace {

TEST(SlurmQueue, ArrayTaskFieldsExpandToTheirIndices) {
  struct Case {
    std::string field;
    std::vector<int> tasks;
  };
  // "3,5-6%2" has its throttle dropped and its two parts joined in order. "1-9:4" steps through 1,
  // 5 and 9, stopping before 13.
  const std::vector<Case> cases = {
      {"7", {7}},
      {"1-4", {1, 2, 3, 4}},
      {"1-8%2", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"3,5-6%2", {3, 5, 6}},
      {"1-9:4", {1, 5, 9}},
      {"2,4", {2, 4}},
      // Not task fields: empty, words, reversed or open ranges, a throttle without a number.
      {"", {}},
      {"N/A", {}},
      {"4-2", {}},
      {"1-", {}},
      {"1-4%", {}},
      {"1-4:0", {}},
      {"x,1", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expandArrayTasks(c.field), c.tasks) << c.field;
  }
}

TEST(SlurmQueue, SqueueLinesGiveEachTaskItsStateAndReason) {
  const std::string output =
      "3|RUNNING|None\n"
      "4|PENDING|JobArrayTaskLimit\n"
      "5-6|PENDING|Priority\n"
      "\n"
      "garbage without fields\n"
      "N/A|RUNNING|None\n"
      "7|COMPLETING|None\r\n";
  // unread starts at -1 to show that the parser resets it.
  int unread = -1;
  const std::map<int, SlurmTaskState> tasks = parseSqueueTasks(output, unread);
  // Two lines are unread: "garbage without fields" has one field, and "N/A" is not an index. The
  // blank line and the empty part after the last newline are skipped without being counted.
  EXPECT_EQ(unread, 2);
  struct Expect {
    int task;
    std::string state;
    std::string reason;
  };
  // The trailing '\r' on task 7's line is trimmed away and its "None" becomes an empty reason. The
  // 5-6 line gives both tasks the same state.
  const std::vector<Expect> expected = {{3, "RUNNING", ""},
                                        {4, "PENDING", "JobArrayTaskLimit"},
                                        {5, "PENDING", "Priority"},
                                        {6, "PENDING", "Priority"},
                                        {7, "COMPLETING", ""}};
  ASSERT_EQ(tasks.size(), expected.size());
  for (const Expect& e : expected) {
    ASSERT_TRUE(tasks.count(e.task)) << e.task;
    EXPECT_EQ(tasks.at(e.task).state, e.state) << e.task;
    EXPECT_EQ(tasks.at(e.task).reason, e.reason) << e.task;
  }
}

// One record of `scontrol -o show job`, laid out as the command writes it, with the fields
// that matter here and a few around them, a command path with blanks and a decoy "JobState=".
std::string record(const std::string& jobId, const std::string& arrayJobId,
                   const std::string& taskField, const std::string& state,
                   const std::string& reason, const std::string& exitCode) {
  // Splitting at the blank in the command path leaves "study/JobState=RUNNING", which begins with
  // no key. It also leaves "ExitCode=9:9/batch.sbatch", which does begin with a key and is ignored
  // only because the real ExitCode came earlier.
  return "JobId=" + jobId + " ArrayJobId=" + arrayJobId + " ArrayTaskId=" + taskField +
         " ArrayTaskThrottle=2 JobName=tavro-study UserId=eng(1000) GroupId=eng(1000) "
         "Priority=4294901759 Nice=0 JobState=" + state + " Reason=" + reason +
         " Dependency=(null) Requeue=1 Restarts=0 BatchFlag=1 ExitCode=" + exitCode +
         " RunTime=00:00:03 Command=/data/my study/JobState=RUNNING ExitCode=9:9/batch.sbatch "
         "WorkDir=/data/my study StdOut=/data/my study/slurm-logs/12_1.out Power=\n";
}

TEST(SlurmQueue, ScontrolRecordsGiveEachTaskItsFinalStateAndExitCode) {
  // Job 16 belongs to array 99 and job 17 has no task index, so neither appears. The array's own
  // record 12 carries the still pending tasks 5-6.
  const std::string output = record("13", "12", "1", "COMPLETED", "None", "0:0") +
                             record("14", "12", "2", "FAILED", "NonZeroExitCode", "3:0") +
                             record("15", "12", "3", "TIMEOUT", "TimeLimit", "0:15") +
                             record("16", "99", "4", "FAILED", "None", "1:0") +  // another job
                             record("12", "12", "5-6%2", "PENDING", "JobArrayTaskLimit", "0:0") +
                             record("17", "12", "N/A", "RUNNING", "None", "0:0");
  const std::map<int, SlurmTaskState> tasks = parseScontrolTasks(output, "12");
  struct Expect {
    int task;
    std::string state;
    std::string reason;
    int exitStatus;
    int signal;
  };
  const std::vector<Expect> expected = {{1, "COMPLETED", "", 0, 0},
                                        {2, "FAILED", "NonZeroExitCode", 3, 0},
                                        {3, "TIMEOUT", "TimeLimit", 0, 15},
                                        {5, "PENDING", "JobArrayTaskLimit", 0, 0},
                                        {6, "PENDING", "JobArrayTaskLimit", 0, 0}};
  ASSERT_EQ(tasks.size(), expected.size());
  for (const Expect& e : expected) {
    ASSERT_TRUE(tasks.count(e.task)) << e.task;
    const SlurmTaskState& t = tasks.at(e.task);
    EXPECT_EQ(t.state, e.state) << e.task;
    EXPECT_EQ(t.reason, e.reason) << e.task;
    // Every kept record had a readable ExitCode, so every task has one.
    EXPECT_TRUE(t.hasExitCode) << e.task;
    EXPECT_EQ(t.exitStatus, e.exitStatus) << e.task;
    EXPECT_EQ(t.signal, e.signal) << e.task;
  }
  // The error text for an unknown job has no ArrayJobId, so it yields no tasks.
  EXPECT_TRUE(parseScontrolTasks("slurm_load_jobs error: Invalid job id specified\n", "12").empty());
}

TEST(SlurmQueue, StatesAndReasonsInTheWordsOfTheTable) {
  struct Case {
    SlurmTaskState task;
    bool final;
    std::string words;
  };
  // COMPLETING and REQUEUED are not final. NonZeroExitCode is left out of the words, while
  // JobLaunchFailure is shown after the signal.
  const std::vector<Case> cases = {
      {{"COMPLETED", "", 0, 0, true}, true, "slurm: COMPLETED"},
      {{"FAILED", "NonZeroExitCode", 1, 0, true}, true, "slurm: FAILED, exit status 1"},
      {{"FAILED", "JobLaunchFailure", 0, 9, true}, true, "slurm: FAILED, signal 9 (JobLaunchFailure)"},
      {{"TIMEOUT", "", 0, 15, true}, true, "slurm: TIMEOUT, signal 15"},
      {{"TIMEOUT", "", 0, 0, false}, true, "slurm: TIMEOUT"},
      {{"CANCELLED", "", 0, 0, true}, true, "slurm: CANCELLED"},
      {{"NODE_FAIL", "", 0, 0, true}, true, "slurm: NODE_FAIL"},
      {{"OUT_OF_MEMORY", "", 0, 9, true}, true, "slurm: OUT_OF_MEMORY, signal 9"},
      {{"PENDING", "Priority", 0, 0, false}, false, "slurm: PENDING (Priority)"},
      {{"RUNNING", "", 0, 0, false}, false, "slurm: RUNNING"},
      {{"COMPLETING", "", 0, 0, false}, false, "slurm: COMPLETING"},
      {{"REQUEUED", "", 0, 0, false}, false, "slurm: REQUEUED"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isFinalSlurmState(c.task.state), c.final) << c.task.state;
    EXPECT_EQ(slurmReasonOf(c.task), c.words) << c.task.state;
  }
}

TEST(SlurmQueue, TasksOutOfTheQueueOrInAFinalStateHaveEnded) {
  struct Case {
    std::map<int, SlurmTaskState> queued;
    std::vector<int> tasks;
    int pending, running, ended;
  };
  // s builds a state with no reason and no exit code, since only the state matters for counting.
  const auto s = [](const char* state) { return SlurmTaskState{state, "", 0, 0, false}; };
  // In the third case task 1 is missing and so has ended, RUNNING and CONFIGURING both count as
  // running, and task 4 is pending: 1, 2, 1. In the fourth, COMPLETED and the missing task 3 have
  // ended, while COMPLETING counts as running.
  const std::vector<Case> cases = {
      {{}, {1, 2, 3, 4}, 0, 0, 4},
      {{{1, s("PENDING")}, {2, s("PENDING")}, {3, s("PENDING")}, {4, s("PENDING")}},
       {1, 2, 3, 4}, 4, 0, 0},
      {{{2, s("RUNNING")}, {3, s("CONFIGURING")}, {4, s("PENDING")}}, {1, 2, 3, 4}, 1, 2, 1},
      {{{1, s("COMPLETED")}, {2, s("COMPLETING")}}, {1, 2, 3}, 0, 1, 2},
      // A task that is not one of the array's does not count.
      {{{9, s("RUNNING")}, {4, s("PENDING")}}, {2, 4}, 1, 0, 1},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const SlurmArrayCount n = countArrayTasks(cases[i].queued, cases[i].tasks);
    EXPECT_EQ(n.pending, cases[i].pending) << i;
    EXPECT_EQ(n.running, cases[i].running) << i;
    EXPECT_EQ(n.ended, cases[i].ended) << i;
    // The three counts always add up to the number of tasks, because each task takes exactly one
    // branch.
    EXPECT_EQ(n.pending + n.running + n.ended, static_cast<int>(cases[i].tasks.size())) << i;
  }
}

TEST(SlurmQueue, EveryTaskGetsAReasonFromTheBestWitness) {
  const auto s = [](const char* state, int exitStatus) {
    return SlurmTaskState{state, "", exitStatus, 0, true};
  };
  // scontrol knows tasks 1 and 2; squeue last saw 2, 3 and 4; nobody knows task 5; task 6
  // is not one of the array's.
  const std::map<int, SlurmTaskState> final = {{1, s("COMPLETED", 0)}, {2, s("FAILED", 2)}};
  const std::map<int, SlurmTaskState> lastSeen = {
      {2, s("RUNNING", 0)}, {3, s("PENDING", 0)}, {4, s("TIMEOUT", 0)}};
  // Task 2 is in both maps, and scontrol's FAILED wins over squeue's RUNNING. Task 4 was last seen
  // TIMEOUT with exit status 0, so no status is added.
  const std::map<int, std::string> reasons = slurmReasons(final, lastSeen, {1, 2, 3, 4, 5});
  const std::map<int, std::string> expected = {
      {1, "slurm: COMPLETED"},
      {2, "slurm: FAILED, exit status 2"},
      {3, "slurm: left the queue while PENDING"},
      {4, "slurm: TIMEOUT"},
      {5, "slurm: the task is no longer known to Slurm"},
  };
  EXPECT_EQ(reasons, expected);
}

TEST(SlurmQueue, OnlyAnUnknownJobIdSaysTheJobIsForgotten) {
  // Only the unknown-id text matches. A controller that cannot be reached is a different failure,
  // and empty error text says nothing.
  EXPECT_TRUE(saysJobUnknown("slurm_load_jobs error: Invalid job id specified\n"));
  EXPECT_FALSE(saysJobUnknown("slurm_load_jobs error: Unable to contact slurm controller\n"));
  EXPECT_FALSE(saysJobUnknown(""));
}

}  // namespace
}  // namespace tavro::batch
