// `tavro batch --slurm` end to end against stand-ins for Slurm's client programs: an sbatch
// that runs the job script once per array task as a node would (SLURM_ARRAY_TASK_ID set, in
// the folder --chdir names), a squeue whose queue is empty and an scontrol that reports the
// tasks' states. The real cluster is the business of tests/slurm/roundtrip.sh.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "batch/csv_table.h"
#include "batch/slurm_process.h"
#include "batch/slurm_script.h"
#include "cli/exit_status.h"
#include "test_support.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;
using batch::ProgramResult;
using batch::shellQuote;

std::string tavroBinary() { return std::string(TAVRO_BINARY_DIR) + "/tavro"; }

fs::path example(const std::string& name) {
  return fs::path(TAVRO_SOURCE_DIR) / "examples" / name / (name + ".inp");
}

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The stand-ins for Slurm in DIR/bin, with their notes in DIR: sbatch keeps its arguments in
// sbatch-args and runs every task of its --array but those listed in skip-tasks; scontrol
// prints scontrol-says.
struct FakeSlurm {
  // Holds the note files: sbatch-args, skip-tasks and scontrol-says.
  fs::path dir;
  // The folder to put before the system folders on PATH so that these programs are found instead
  // of Slurm's.
  fs::path bin;

  explicit FakeSlurm(const fs::path& at) : dir(at), bin(at / "bin") {
    // The notes folder is spliced into shell text, so it is quoted once here and used quoted in
    // every script.
    const std::string notes = shellQuote(dir.string());
    testing::writeProgram(bin / "sbatch",
                 "#!/bin/sh\n"
                 "printf '%s\\0' \"$@\" > " + notes + "/sbatch-args\n"
                 "for a in \"$@\"; do\n"
                 "  case \"$a\" in --array=*) array=${a#--array=};; --chdir=*) at=${a#--chdir=};; "
                 "esac\n"
                 "  script=$a\n"
                 "done\n"
                 "array=${array%%\\%*}\n"
                 "for part in $(echo \"$array\" | tr ',' ' '); do\n"
                 "  for i in $(seq \"${part%-*}\" \"${part#*-}\"); do\n"
                 "    grep -qx \"$i\" " + notes + "/skip-tasks 2>/dev/null && continue\n"
                 "    (cd \"$at\" && SLURM_ARRAY_TASK_ID=$i /bin/sh \"$script\" >/dev/null 2>&1)\n"
                 "  done\n"
                 "done\n"
                 "echo '77;fake'\n");
    // Prints nothing and succeeds, whatever it is asked.
    testing::writeProgram(bin / "squeue", "#!/bin/sh\nexit 0\n");
    // Prints scontrol-says if it exists and nothing otherwise, and exits 0 either way.
    testing::writeProgram(bin / "scontrol",
                 "#!/bin/sh\ncat " + notes + "/scontrol-says 2>/dev/null\nexit 0\n");
  }
  // One task number per line; grep -qx matches whole lines, so "2" does not skip 12, and an empty
  // string skips none.
  void skip(const std::string& tasks) { testing::writeFile((dir / "skip-tasks").string(), tasks); }
  void scontrolSays(const std::string& text) {
    testing::writeFile((dir / "scontrol-says").string(), text);
  }
  // The arguments of the latest sbatch call only, since each call overwrites the file.
  std::vector<std::string> sbatchArgs() const {
    return testing::wordsFromNulSeparated(testing::readFile((dir / "sbatch-args").string()));
  }
};

// One record of `scontrol -o show job` for task `task` of job 77.
std::string record(int task, const std::string& state, const std::string& exitCode) {
  // The job id is 77 plus the task, so task 2 gives JobId=79 with ArrayJobId=77 and ArrayTaskId=2;
  // the exit code is in the code:signal form.
  return "JobId=" + std::to_string(77 + task) + " ArrayJobId=77 ArrayTaskId=" +
         std::to_string(task) + " JobName=tavro-s JobState=" + state +
         " Reason=None ExitCode=" + exitCode + "\n";
}

// The command in `cwd` with PATH set to `searchPath`.
ProgramResult tavro(const fs::path& cwd, const std::string& searchPath,
                    const std::vector<std::string>& args) {
  // env -C changes to cwd and sets PATH while keeping the rest of the environment, so the program
  // sees only the search path the test chooses.
  std::vector<std::string> argv = {"-C", cwd.string(), "PATH=" + searchPath, tavroBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  return batch::runProgram("/usr/bin/env", argv);
}

// batch.csv without the run times, the header first: the rows two batches of the same runs
// must share.
std::vector<std::vector<std::string>> rowsWithoutTimes(const fs::path& dir) {
  batch::CsvTable table;
  // An empty problem string means the table was read.
  const std::string problem =
      batch::readCsvTable(testing::readFile((dir / "batch.csv").string()), table);
  EXPECT_EQ(problem, "");
  // The header stays in, so two tables that differ only in their columns do not compare equal.
  std::vector<std::vector<std::string>> rows = {table.header};
  for (const batch::CsvRecord& r : table.rows) rows.push_back(r.fields);
  const auto seconds = std::find(table.header.begin(), table.header.end(), "seconds");
  EXPECT_NE(seconds, table.header.end());
  // If there is no seconds column, at equals the header size and no row loses a field.
  const long at = seconds - table.header.begin();
  for (auto& row : rows) {
    if (at < static_cast<long>(row.size())) row.erase(row.begin() + at);
  }
  return rows;
}

// Three inputs, one of them with a name a shell would read as code, and one that fails.
fs::path writeInputs(const fs::path& at) {
  // The abutment copy carries a quote, a dollar sign, a semicolon and backticks, so any place that
  // passes the name through a shell unquoted shows up. zz_bad sorts after the other two names.
  const fs::path inputs = at / "inputs";
  fs::create_directories(inputs);
  fs::copy_file(example("rock_socket_3d"), inputs / "rock_socket_3d.inp");
  fs::copy_file(example("abutment_2d"), inputs / "it's $x; `y`.inp");
  testing::writeFile((inputs / "zz_bad.inp").string(), "NOT AN INPUT\n");
  return inputs;
}

// Only the system folders, so no Slurm program is on the path unless the fake bin is put before
// them.
const std::string kSystemPath = "/usr/bin:/bin";

// The same inputs run once on this machine and once through the fake array; the cluster batch must
// give the same exit status, rows and summaries.
TEST(BatchSlurm, TheArrayRunsEveryRunAndWritesTheTablesOfTheLocalBatch) {
  testing::TempDir dir;
  const fs::path inputs = writeInputs(dir.path());
  FakeSlurm slurm(dir.path() / "slurm");
  slurm.scontrolSays(record(1, "COMPLETED", "0:0") + record(2, "COMPLETED", "0:0") +
                     record(3, "FAILED", "5:0"));
  const fs::path local = dir.path() / "local";
  const fs::path cluster = dir.path() / "cluster";
  const ProgramResult l =
      tavro(dir.path(), kSystemPath, {"batch", inputs.string(), "--outdir", local.string(), "-q"});
  const ProgramResult s =
      tavro(dir.path(), slurm.bin.string() + ":" + kSystemPath,
            {"batch", inputs.string(), "--outdir", cluster.string(), "--slurm", "--wait",
             "--max-parallel", "2", "--partition", "short; `x`"});
  EXPECT_EQ(s.exitStatus, l.exitStatus) << s.output << s.errors;
  EXPECT_EQ(s.exitStatus, cli::kExitAnalysisError);  // the bad input fails either way
  EXPECT_TRUE(holds(s.output, "Slurm job 77: 3 runs")) << s.output;

  const std::vector<std::string> args = slurm.sbatchArgs();
  ASSERT_GE(args.size(), 3u);
  // Three runs, with at most two at a time from --max-parallel 2.
  EXPECT_EQ(args[1], "--array=1-3%2");
  EXPECT_TRUE(std::find(args.begin(), args.end(), "--partition=short; `x`") != args.end());
  // The job script is written into the output folder and passed last, which is where the fake
  // sbatch looks for it.
  EXPECT_EQ(args.back(), (cluster / batch::kSlurmScriptName).string());

  const auto localRows = rowsWithoutTimes(local);
  // The header plus one row per input.
  EXPECT_EQ(localRows.size(), 4u);
  EXPECT_EQ(rowsWithoutTimes(cluster), localRows);
  // The runs' results are those of the local batch, the date and time lines aside.
  for (const char* stem : {"rock_socket_3d", "it's $x; `y`"}) {
    const std::string name = std::string(stem) + "/" + stem + ".sum";
    std::vector<std::string> a = testing::readLines((local / name).string());
    std::vector<std::string> b = testing::readLines((cluster / name).string());
    ASSERT_FALSE(a.empty()) << name;
    ASSERT_EQ(a.size(), b.size()) << name;
    for (std::size_t i = 0; i < a.size(); ++i) {
      // Lines with "Time:" carry the run's clock time and differ between the two batches.
      if (!holds(a[i], "Time:")) {
        EXPECT_EQ(a[i], b[i]) << name << " line " << i + 1;
      }
    }
  }
}

// A task skipped by the fake sbatch leaves no record, so its outcome can only come from the state
// that scontrol reports. A second batch on the same folder then submits only that run.
TEST(BatchSlurm, ATaskThatLeftNoRecordShowsSlurmsStateAndRunsAgainAlone) {
  testing::TempDir dir;
  const fs::path inputs = dir.path() / "inputs";
  fs::create_directories(inputs);
  for (const char* name : {"abutment_2d", "rock_socket_3d"}) {
    fs::copy_file(example(name), inputs / (std::string(name) + ".inp"));
  }
  FakeSlurm slurm(dir.path() / "slurm");
  const std::string path = slurm.bin.string() + ":" + kSystemPath;
  const fs::path out = dir.path() / "out";
  // Task 2 never runs: Slurm ended it at its time limit before it wrote anything.
  slurm.skip("2\n");
  // "0:15" is exit code 0 with signal 15, which the reason shows as "signal 15".
  slurm.scontrolSays(record(1, "COMPLETED", "0:0") + record(2, "TIMEOUT", "0:15"));
  ProgramResult r =
      tavro(dir.path(), path, {"batch", inputs.string(), "-o", out.string(), "--slurm", "--wait"});
  EXPECT_EQ(r.exitStatus, cli::kExitAnalysisError) << r.output << r.errors;
  auto rows = rowsWithoutTimes(out);
  ASSERT_EQ(rows.size(), 3u);
  // The index of a column in the header row, so that the checks do not depend on the column order.
  const auto column = [&rows](const std::string& name) {
    return static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), name) -
                                    rows[0].begin());
  };
  EXPECT_EQ(rows[1][column("outcome")], "completed");
  EXPECT_EQ(rows[2][column("outcome")], "failed");
  EXPECT_EQ(rows[2][column("reason")], "slurm: TIMEOUT, signal 15");
  EXPECT_TRUE(holds(r.output, "slurm: TIMEOUT")) << r.output;

  // The same batch again: only the run without results is submitted.
  slurm.skip("");
  slurm.scontrolSays(record(2, "COMPLETED", "0:0"));
  r = tavro(dir.path(), path, {"batch", inputs.string(), "-o", out.string(), "--slurm", "--wait"});
  EXPECT_EQ(r.exitStatus, cli::kExitCompleted) << r.output << r.errors;
  // Only run 2 is resubmitted, as a single-number array.
  EXPECT_EQ(slurm.sbatchArgs().at(1), "--array=2");
  rows = rowsWithoutTimes(out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2][column("outcome")], "completed");
}

// Without --wait the command returns after submitting, and no table exists until --collect reads
// the records the tasks left.
TEST(BatchSlurm, WithoutWaitingTheJobIdIsPrintedAndTheTablesCollectedLater) {
  testing::TempDir dir;
  const fs::path inputs = dir.path() / "inputs";
  fs::create_directories(inputs);
  fs::copy_file(example("rock_socket_3d"), inputs / "rock_socket_3d.inp");
  FakeSlurm slurm(dir.path() / "slurm");
  const std::string path = slurm.bin.string() + ":" + kSystemPath;
  const fs::path out = dir.path() / "out";
  ProgramResult r = tavro(dir.path(), path, {"batch", inputs.string(), "-o", out.string(),
                                             "--slurm", "--timeout", "61"});
  EXPECT_EQ(r.exitStatus, cli::kExitCompleted) << r.errors;
  // The time limit goes to Slurm in whole minutes, rounded up.
  const std::vector<std::string> args = slurm.sbatchArgs();
  // 61 seconds is just over one minute, so it rounds up to 2.
  EXPECT_TRUE(std::find(args.begin(), args.end(), "--time=2") != args.end());
  EXPECT_TRUE(holds(r.output, "Slurm job 77: 1 run,")) << r.output;
  EXPECT_TRUE(holds(r.output, "tavro batch --collect")) << r.output;
  EXPECT_FALSE(fs::exists(out / "batch.csv"));
  r = tavro(dir.path(), path, {"batch", "--collect", out.string(), "-q"});
  EXPECT_EQ(r.exitStatus, cli::kExitCompleted) << r.errors;
  const auto rows = rowsWithoutTimes(out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(std::find(rows[1].begin(), rows[1].end(), "completed") != rows[1].end());
}

// Task 1 is never run and squeue keeps reporting it as running, so the follow loop never ends by
// itself. Only the interrupt can stop it.
TEST(BatchSlurm, CtrlCStopsTheFollowingAndLeavesTheJob) {
  testing::TempDir dir;
  const fs::path inputs = dir.path() / "inputs";
  fs::create_directories(inputs);
  fs::copy_file(example("rock_socket_3d"), inputs / "rock_socket_3d.inp");
  FakeSlurm slurm(dir.path() / "slurm");
  slurm.skip("1\n");
  // The task stays in the queue for as long as anyone asks.
  testing::writeProgram(slurm.bin / "squeue", "#!/bin/sh\necho '1|RUNNING|None'\n");
  const fs::path out = dir.path() / "out";
  // putenv keeps the pointer it is given rather than a copy, so this string must stay alive until
  // execv.
  const std::string searchPath = "PATH=" + slurm.bin.string() + ":" + kSystemPath;
  const std::string stderrFile = (dir.path() / "stderr.txt").string();
  const std::vector<std::string> argv = {tavroBinary(), "batch", inputs.string(), "-o",
                                         out.string(), "--slurm", "--wait"};
  // Forked and run directly instead of through runProgram, so the test has the pid it needs to
  // send SIGINT.
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> words;
    for (const std::string& w : argv) words.push_back(const_cast<char*>(w.c_str()));
    words.push_back(nullptr);
    // The child's stderr goes to a file that the parent polls for the progress line; stdout is
    // discarded.
    const int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = ::open("/dev/null", O_WRONLY);
    // _exit leaves the forked copy of the test process without running its exit handlers or
    // flushing its copied buffers.
    if (err < 0 || null < 0) _exit(127);
    ::dup2(err, STDERR_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::putenv(const_cast<char*>(searchPath.c_str()));
    ::execv(argv[0].c_str(), words.data());
    // Reached only when execv fails.
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  // Once the job is submitted and followed, an interrupt as Ctrl-C sends it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!holds(testing::readFile(stderrFile), "1 running") &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGINT);
  // The status must show a normal exit with the stopped code and not a death by the signal.
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), cli::kExitStopped);
  const std::string said = testing::readFile(stderrFile);
  EXPECT_TRUE(holds(said, "stopped following Slurm job 77")) << said;
  // The job is left queued, and the message names the command that would cancel it.
  EXPECT_TRUE(holds(said, "scancel 77")) << said;
  // Stopping the follow writes no table.
  EXPECT_FALSE(fs::exists(out / "batch.csv"));
}

// PATH here is a single folder: the empty one holds no programs, and submit-only holds an sbatch
// but no squeue. This shows that following a job with --wait also needs squeue. The env and
// /bin/sh paths are absolute, so the missing system folders do not stop the command from starting.
TEST(BatchSlurm, WithoutSlurmsProgramsNothingIsWritten) {
  testing::TempDir dir;
  const fs::path inputs = dir.path() / "inputs";
  fs::create_directories(inputs);
  fs::copy_file(example("rock_socket_3d"), inputs / "rock_socket_3d.inp");
  const fs::path submitOnly = dir.path() / "submit-only";
  testing::writeProgram(submitOnly / "sbatch", "#!/bin/sh\necho 1\n");
  struct Case {
    std::string searchPath;
    std::vector<std::string> options;
    std::string missing;
  };
  const std::vector<Case> cases = {
      {(dir.path() / "empty").string(), {"--slurm"}, "sbatch"},
      {(dir.path() / "empty").string(), {"--slurm", "--wait"}, "sbatch"},
      {submitOnly.string(), {"--slurm", "--wait"}, "squeue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.searchPath + " " + c.options.back());
    const fs::path out = dir.path() / "out";
    std::vector<std::string> args = {"batch", inputs.string(), "-o", out.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProgramResult r = tavro(dir.path(), c.searchPath, args);
    EXPECT_EQ(r.exitStatus, cli::kExitFiles);
    EXPECT_TRUE(holds(r.errors, "Slurm's " + c.missing + " is not on the search path")) << r.errors;
    // The search for the programs happens before the output folder is made.
    EXPECT_FALSE(fs::exists(out));
  }
}

// Each misplaced or malformed option must be refused before sbatch runs, which the absence of
// sbatch-args shows.
TEST(BatchSlurm, ClusterOptionsOutOfPlaceAreUsageErrors) {
  testing::TempDir dir;
  const fs::path input = dir.path() / "a.inp";
  fs::copy_file(example("rock_socket_3d"), input);
  FakeSlurm slurm(dir.path() / "slurm");
  const fs::path out = dir.path() / "out";
  struct Case {
    std::vector<std::string> options;
    std::string said;
  };
  const std::vector<Case> cases = {
      {{"--partition", "p"}, "--partition is an option of a batch on a Slurm cluster"},
      {{"--max-parallel", "2"}, "--max-parallel is an option of a batch on a Slurm cluster"},
      {{"--wait"}, "--wait is an option of a batch on a Slurm cluster"},
      {{"--slurm", "--jobs", "2"}, "--jobs is for a batch on this machine"},
      {{"--slurm", "--max-parallel", "0"}, "--max-parallel needs a whole number"},
      {{"--slurm", "--max-parallel", "two"}, "--max-parallel needs a whole number"},
      {{"--slurm", "--max-parallel=100001"}, "--max-parallel needs a whole number"},
      {{"--slurm", "--max-parallel"}, "--max-parallel needs a whole number"},
      {{"--slurm", "--partition="}, "--partition needs the name of a partition"},
      {{"--collect", "out", "--slurm"}, "--collect DIR takes no --slurm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.front() + " " + c.options.back());
    std::vector<std::string> args = {"batch"};
    // The --collect case takes a folder alone, so it gets no input or -o.
    if (c.options.front() != "--collect") args = {"batch", input.string(), "-o", out.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProgramResult r = tavro(dir.path(), slurm.bin.string() + ":" + kSystemPath, args);
    EXPECT_EQ(r.exitStatus, cli::kExitUsage);
    EXPECT_TRUE(holds(r.errors, c.said)) << r.errors;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(slurm.dir / "sbatch-args"));
  }
}

}  // namespace
}  // namespace tavro
