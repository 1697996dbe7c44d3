/*
 * Runs the `tavro batch` and `tavro batch-task` commands. batchMain reads and checks the command
 * line, then sends a --collect request to batchCollectCommand or a batch to batchCommand.
 * prepareBatch plans the runs, from inputs or from a template and table, and writes the plan into
 * the batch folder. batchCommand skips runs whose results are complete already, then submits the
 * rest to Slurm or runs them in a local pool with progress on stderr, and turns the collected
 * tables into the exit status. batchTaskCommand reads that written plan back and runs the one run
 * named by an index. outcomeOfRunEnd gives each run its outcome and reason.
 */
#include "cli/batch_command.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include <CLI/CLI.hpp>

#include "batch/batch_inputs.h"
#include "batch/batch_plan.h"
#include "batch/batch_record.h"
#include "batch/batch_tables.h"
#include "batch/parametric.h"
#include "cli/count_option.h"
#include "cli/exit_status.h"
#include "cli/progress.h"
#include "cli/usage.h"

namespace tavro::cli {
namespace fs = std::filesystem;
using batch::BatchPlan;
using batch::BatchRecord;
using batch::BatchRun;
using batch::PoolEvent;
using batch::RunEnd;

namespace {

// The time a run is given between its stop request and its kill.
constexpr double kGraceSeconds = 5.0;

// %g gives the shortest form, so 5.0 prints as "5 s" and 2.5 as "2.5 s".
std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", s);
  return text;
}

// The signal's name is added only when strsignal returns one, giving "signal 9 (NAME)" or just
// "signal 9".
std::string signalWords(int sig) {
  const char* name = strsignal(sig);
  return "signal " + std::to_string(sig) + (name ? std::string(" (") + name + ")" : "");
}

// A run whose results are complete already: its record says it ran to its end, its results
// are there, and its input is the one it ran.
bool completeAlready(const BatchRun& run) {
  // A run counts as complete if any check below fails, so the run is redone. An incomplete outcome
  // counts as well as a completed one. The stored input hash must be non-empty and equal the hash
  // of the input now, so an edited input is run again. The error_code form turns a missing results
  // file into false instead of an exception.
  BatchRecord record;
  std::string problem;
  if (!batch::readBatchRecord(run.outdir / batch::kRecordFileName, record, problem)) return false;
  if (record.outcome != batch::kOutcomeCompleted && record.outcome != batch::kOutcomeIncomplete) {
    return false;
  }
  std::error_code ec;
  if (!fs::is_regular_file(batch::resultsFileOf(run), ec)) return false;
  return !record.inputHash.empty() && record.inputHash == batch::hashOfFile(run.input);
}

// The progress of the batch on stderr: on a terminal one line kept up to date; otherwise a
// plain line per event (a run started, ended or asked to stop).
class BatchProgress {
 public:
  explicit BatchProgress(bool terminal) : terminal_(terminal) {}

  // On a terminal, "\r\033[K" moves to the start of the line and clears it before the new text.
  // For an 80-column terminal the line is cut to 79 characters. A run that ended without
  // completing gets a line of its own, followed by the progress line again, so each such run stays
  // visible above the progress line.
  void operator()(const PoolEvent& e) {
    const std::string state = batchProgressText(e);
    if (terminal_) {
      // Cut to the terminal's width, so that the line is rewritten in place and never wraps.
      std::string line = "batch: " + state;
      winsize size{};
      if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 &&
          line.size() >= size.ws_col) {
        line.resize(size.ws_col - 1u);
      }
      std::fprintf(stderr, "\r\033[K%s", line.c_str());
      lineOpen_ = true;
      if (e.kind == PoolEvent::Kind::kEnded && e.record->outcome != batch::kOutcomeCompleted) {
        std::fprintf(stderr, "\r\033[K%s: %s%s%s\n%s", e.run->name.c_str(),
                     e.record->outcome.c_str(), e.record->reason.empty() ? "" : ": ",
                     e.record->reason.c_str(), line.c_str());
      }
      std::fflush(stderr);
      return;
    }
    std::string what;
    switch (e.kind) {
      // Ticks only refresh the terminal line, so the plain output skips them.
      case PoolEvent::Kind::kTick: return;
      case PoolEvent::Kind::kStarted: what = e.run->name + ": started"; break;
      case PoolEvent::Kind::kEnded:
        what = e.run->name + ": " + e.record->outcome +
               (e.record->reason.empty() ? "" : ": " + e.record->reason);
        break;
      case PoolEvent::Kind::kStopping:
        // A stop event with no run is about the whole batch.
        what = (e.run ? e.run->name + ": " : std::string("batch: ")) + e.why +
               ", stop requested";
        break;
    }
    std::fprintf(stderr, "[%s] %s -- %s\n", formatElapsed(e.elapsedSeconds).c_str(),
                 what.c_str(), state.c_str());
    std::fflush(stderr);
  }

  // Ends a progress line left open, so that later output starts on a fresh line.
  void finish() {
    if (lineOpen_) std::fputc('\n', stderr);
    lineOpen_ = false;
    std::fflush(stderr);
  }

 private:
  // lineOpen_ is true once a terminal line has been drawn without its line break.
  bool terminal_;
  bool lineOpen_ = false;
};

int machineCores() {
  const unsigned n = std::thread::hardware_concurrency();
  // hardware_concurrency gives 0 when the count is unknown, so at least one core is assumed.
  return n == 0 ? 1 : static_cast<int>(n);
}

// The reason of a run that the interrupt of the batch kept from starting.
std::string notStartedReason(int sig) {
  return std::string("not run: the batch was stopped by ") +
         (sig == SIGINT ? "Ctrl-C" : "SIGTERM");
}

// Collects the runs' records into tables, with reasons for runs that have no record. A collect
// failure gives kExitFiles. With quiet the table and paths are not printed, but the exit status is
// still worked out from the incomplete and failed counts and from stopped.
int showTables(const fs::path& dir, const std::map<int, std::string>& reasons, bool quiet,
               bool stopped, const char* command) {
  batch::BatchTables tables;
  std::string problem;
  if (!batch::collectBatch(dir, reasons, tables, problem)) {
    std::fprintf(stderr, "%s: %s\n", command, problem.c_str());
    return kExitFiles;
  }
  if (!quiet) {
    std::fputs(batch::batchTerminalTable(tables).c_str(), stdout);
    std::printf("tables:  %s, %s\n", (dir / "batch.csv").c_str(), (dir / "batch.json").c_str());
  }
  return exitStatusOfBatch(tables.incomplete, tables.failed, stopped);
}

// The line of a run's log that tells its error best: the last one of the message under the
// error's class ("  FILE, line 6: expected a real ..."), or a problem the command found before
// the run ("tavro run: ..."). Empty when there is none.
std::string errorDetailOf(const fs::path& log) {
  // The last matching line wins, and its leading blanks are dropped. A detail longer than 300
  // characters is cut and ends in "...". A missing log opens as a failed stream, so the loop reads
  // nothing and the result is empty.
  constexpr std::size_t kLongest = 300;
  std::ifstream in(log, std::ios::binary);
  std::string line, detail;
  while (std::getline(in, line)) {
    if (line.rfind("  ", 0) == 0 || line.rfind("tavro run: ", 0) == 0) detail = line;
  }
  const std::size_t first = detail.find_first_not_of(' ');
  detail = first == std::string::npos ? std::string() : detail.substr(first);
  if (detail.size() > kLongest) detail = detail.substr(0, kLongest) + "...";
  return detail;
}

int usageError(const char* command, const std::string& problem) {
  std::fprintf(stderr, "%s: %s\nRun 'tavro batch --help' for the options.\n", command,
               problem.c_str());
  return kExitUsage;
}

// A number of seconds above zero, as --timeout takes it: digits with an optional fraction.
bool parseSeconds(const std::string& text, double& seconds) {
  // At most 12 characters, all digits apart from one point, with "." alone refused. value > 0 then
  // refuses "0" and "0.00". Examples: ".5" gives 0.5, and "5." gives 5.
  if (text.empty() || text.size() > 12) return false;
  int points = 0;
  for (char c : text) {
    if (c == '.') ++points;
    else if (c < '0' || c > '9') return false;
  }
  if (points > 1 || text == ".") return false;
  const double value = std::strtod(text.c_str(), nullptr);
  if (!(value > 0)) return false;
  seconds = value;
  return true;
}

// What the parser reads of `tavro batch`, before it is checked.
struct BatchLine {
  bool help = false;
  std::string jobs, timeout, collect, maxParallel;
};

// The parser's own help flag is removed so that -h can print both usage texts. allow_extras keeps
// unknown words in remaining() instead of raising an error.
void describeBatch(CLI::App& app, BatchOptions& options, BatchLine& line) {
  app.set_help_flag();
  app.allow_extras();
  app.add_flag("-h,--help", line.help);
  app.add_flag("--force", options.force);
  app.add_flag("-q,--quiet", options.quiet);
  app.add_option("-o,--outdir", options.outputDir);
  app.add_option("-j,--jobs", line.jobs);
  app.add_option("--timeout", line.timeout);
  app.add_option("--template", options.templateFile);
  app.add_option("--table", options.tableFile);
  app.add_option("--collect", line.collect);
  app.add_flag("--slurm", options.cluster.slurm);
  app.add_flag("--wait", options.cluster.wait);
  app.add_option("--partition", options.cluster.partition);
  app.add_option("--max-parallel", line.maxParallel);
  app.add_option("inputs", options.inputs);
}

std::string jobsProblem(const std::string& value) {
  return "--jobs needs a whole number from 1 to 1024, not '" + value + "'";
}
std::string timeoutProblem(const std::string& value) {
  return "--timeout needs a number of seconds above 0, not '" + value + "'";
}

// The parser's complaint about an option without its value, or a flag with one, in the
// command's words.
std::string missingValueProblem(const std::string& what) {
  // The first option whose name begins the parser's message picks the message.
  const std::pair<const char*, std::string> problems[] = {
      {"--outdir", "--outdir needs a directory"},
      {"--jobs", jobsProblem("")},
      {"--timeout", timeoutProblem("")},
      {"--template", "--template needs a file"},
      {"--table", "--table needs a file"},
      {"--collect", "--collect needs a directory"},
      {"--partition", "--partition needs the name of a partition"},
      {"--max-parallel", maxParallelProblem("")},
  };
  for (const auto& [option, problem] : problems) {
    if (what.rfind(option, 0) == 0) return problem;
  }
  // A flag given a value: "Could not convert: --slurm = x".
  const std::string flagValue = "Could not convert: ";
  if (what.rfind(flagValue, 0) == 0) {
    // The flag is the text between the prefix and " =", so "Could not convert: --slurm = x" gives
    // "--slurm takes no value".
    const std::string flag = what.substr(flagValue.size(), what.find(" =") - flagValue.size());
    return flag + " takes no value";
  }
  return what;
}

}  // namespace

int batchMain(const std::vector<std::string>& args) {
  constexpr const char* kCommand = "tavro batch";
  BatchOptions options;
  BatchLine line;
  CLI::App app{kCommand};
  describeBatch(app, options, line);
  // Everything after "--" is an input, whatever it looks like.
  const auto optionsEnd = std::find(args.begin(), args.end(), std::string("--"));
  // Only the words before "--" are reversed and parsed. For {"-j","2","a","--","-x"} the parser
  // gets {"a","2","-j"}, and "-x" is added as an input afterwards.
  std::vector<std::string> reversed(std::make_reverse_iterator(optionsEnd), args.rend());
  try {
    app.parse(reversed);  // the parser takes the words last first
  } catch (const CLI::ParseError& e) {
    return usageError(kCommand, missingValueProblem(e.what()));
  }
  if (optionsEnd != args.end()) {
    options.inputs.insert(options.inputs.end(), optionsEnd + 1, args.end());
  }
  const std::vector<std::string> extras = app.remaining();
  // With --help given, unknown words do not stop the help text from printing.
  if (!extras.empty() && !line.help) {
    return usageError(kCommand, "unknown option '" + extras.front() + "'");
  }
  // Counts whether an option appeared at all, so an option given with an empty value is caught
  // below even though the parse accepted it.
  const auto given = [&](const char* option) { return app.count(option) > 0; };
  if (given("--outdir") && options.outputDir.empty()) {
    return usageError(kCommand, "--outdir needs a directory");
  }
  if (given("--jobs") && !parseCount(line.jobs, 1, 1024, options.jobs)) {
    return usageError(kCommand, jobsProblem(line.jobs));
  }
  if (given("--timeout") && !parseSeconds(line.timeout, options.timeoutSeconds)) {
    return usageError(kCommand, timeoutProblem(line.timeout));
  }
  if (given("--template") && options.templateFile.empty()) {
    return usageError(kCommand, "--template needs a file");
  }
  if (given("--table") && options.tableFile.empty()) {
    return usageError(kCommand, "--table needs a file");
  }
  const bool collecting = given("--collect");
  if (collecting && line.collect.empty()) {
    return usageError(kCommand, "--collect needs a directory");
  }
  options.cluster.partitionGiven = given("--partition");
  if (options.cluster.partitionGiven && options.cluster.partition.empty()) {
    return usageError(kCommand, "--partition needs the name of a partition");
  }
  if (given("--max-parallel") && !parseMaxParallel(line.maxParallel, options.cluster.maxParallel)) {
    return usageError(kCommand, maxParallelProblem(line.maxParallel));
  }
  const bool help = line.help;
  const std::string collect = line.collect;
  // Help is handled only after every value has been checked, so a bad value given with --help
  // still fails with its problem.
  if (help) {
    std::fputs(kBatchUsage, stdout);
    std::fputs(kBatchSlurmUsage, stdout);
    return 0;
  }
  std::string clusterProblem;
  // options.jobs > 0 tells the Slurm check whether a job count was set. That is the same meaning
  // batchCommand gives it when it falls back to the machine's cores.
  if (!checkSlurmOptions(options.cluster, options.jobs > 0, clusterProblem)) {
    return usageError(kCommand, clusterProblem);
  }
  const bool parametric = !options.templateFile.empty() || !options.tableFile.empty();
  // --collect is sent off before anything is planned or written, and it allows no inputs,
  // template, table or --slurm.
  if (collecting) {
    if (!options.inputs.empty() || parametric) {
      return usageError(kCommand, "--collect DIR takes no inputs, template or table");
    }
    if (options.cluster.slurm) {
      return usageError(kCommand, "--collect DIR takes no --slurm: it asks Slurm about a batch "
                                  "submitted to it by itself");
    }
    return batchCollectCommand(collect, options.quiet);
  }
  // A template and a table only work as a pair, and each message names the one that is missing.
  if (parametric) {
    if (options.templateFile.empty()) return usageError(kCommand, "--table needs --template");
    if (options.tableFile.empty()) return usageError(kCommand, "--template needs --table");
    if (!options.inputs.empty()) {
      return usageError(kCommand, "inputs and --template do not go together: the template "
                                  "makes the inputs");
    }
  } else if (options.inputs.empty()) {
    return usageError(kCommand, "no input data file or folder given");
  }
  // Slurm's programs are looked for before anything is planned or written.
  if (options.cluster.slurm && !findSlurmForBatch(options.cluster, clusterProblem)) {
    std::fprintf(stderr, "%s: %s\n", kCommand, clusterProblem.c_str());
    return kExitFiles;
  }
  return batchCommand(options);
}

int batchTaskMain(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fputs("usage: tavro batch-task DIR INDEX\n", stderr);
    return kExitUsage;
  }
  return batchTaskCommand(args[0], args[1]);
}

// The checks run in this order. A run that did not start fails with its start problem. An exit
// with the completed or incomplete status wins over any timeout or stop flag. A kill by the pool
// comes next, then a timeout or interrupt with how the run then ended, then an end that was not
// seen, then a signal, and then exit statuses. The outcome stays failed unless one of the first
// exits matches.
void outcomeOfRunEnd(const RunEnd& end, std::string& outcome, std::string& reason) {
  outcome = batch::kOutcomeFailed;
  reason.clear();
  if (!end.started) {
    reason = "not started: " + end.startProblem;
    return;
  }
  // A run that ended on its own before a stop request took effect keeps its own outcome.
  if (end.exited && end.exitStatus == kExitCompleted) {
    outcome = batch::kOutcomeCompleted;
    return;
  }
  if (end.exited && end.exitStatus == kExitIncomplete) {
    outcome = batch::kOutcomeIncomplete;
    reason = "some analyses did not complete";
    return;
  }
  const std::string interrupt =
      end.interruptSignal == SIGTERM ? "the batch received SIGTERM" : "the batch was stopped by Ctrl-C";
  if (end.killedByPool) {
    if (end.timedOut) {
      reason = "timed out after " + seconds(end.timeoutSeconds) + ": killed " +
               seconds(end.graceSeconds) + " after its stop request";
    } else if (end.interrupted) {
      reason = interrupt + ": killed";
    } else {
      reason = "killed by the batch";
    }
    return;
  }
  if (end.timedOut || end.interrupted) {
    const std::string why =
        end.timedOut ? "timed out after " + seconds(end.timeoutSeconds) : interrupt;
    if (end.exited && end.exitStatus == kExitStopped) {
      reason = why + ": stopped through its stop request";
    } else if (end.exited) {
      reason = why + ", then ended with exit status " + std::to_string(end.exitStatus) + " (" +
               exitStatusName(static_cast<ExitStatus>(end.exitStatus)) + ")";
    } else {
      reason = why + ", then ended by " + signalWords(end.signal);
    }
    return;
  }
  if (!end.exited && end.signal == 0) {
    reason = "the end of the run could not be seen";
    return;
  }
  if (!end.exited) {
    // SIGKILL, SIGTERM and SIGINT count as kills, and any other signal, such as SIGSEGV, counts as
    // a crash.
    const bool killed = end.signal == SIGKILL || end.signal == SIGTERM || end.signal == SIGINT;
    reason = (killed ? "killed by " : "crashed: ") + signalWords(end.signal);
    return;
  }
  // 127 is the status a POSIX shell gives when it cannot find or start the command.
  if (end.exitStatus == 127) {
    reason = "exit status 127: the command could not be started";
    return;
  }
  if (end.exitStatus == kExitStopped) {
    reason = "stopped by a request in its stop-request file (exit status 4)";
    return;
  }
  reason = std::string(exitStatusName(static_cast<ExitStatus>(end.exitStatus))) +
           " (exit status " + std::to_string(end.exitStatus) + ")";
  // Adds the most telling line of the run's log, if the run has a log and that line exists.
  const std::string detail = end.log.empty() ? std::string() : errorDetailOf(end.log);
  if (!detail.empty()) reason += ": " + detail;
}

// Example: 3 ended of 8, 2 running and 1 failed gives "3/8 done, 2 running, 1 failed, ELAPSED". A
// time estimate is added only while 0 < ended < total, taken from shareText's text starting at
// "about" when that word is present.
std::string batchProgressText(const PoolEvent& e) {
  std::string text = std::to_string(e.ended) + "/" + std::to_string(e.total) + " done, " +
                     std::to_string(e.running) + " running, " + std::to_string(e.failed) +
                     " failed, " + formatElapsed(e.elapsedSeconds);
  const double share = e.total > 0 ? static_cast<double>(e.ended) / e.total : -1.0;
  if (e.ended < e.total && e.ended > 0) {
    const std::string left = shareText(share, e.elapsedSeconds);
    const std::size_t about = left.find("about");
    if (about != std::string::npos) text += ", " + left.substr(about);
  }
  return text;
}

// dir is made absolute and normalized. A planning problem gives kExitInputError for a parametric
// batch and kExitUsage for inputs. The folder is created next, then the made inputs are written,
// then the plan, and a failure in any of these gives kExitFiles. The plan is written before
// anything runs because batch-task reads it back from the folder.
int prepareBatch(const BatchOptions& options, fs::path& dir, BatchPlan& plan) {
  dir = fs::absolute(options.outputDir.empty() ? kDefaultBatchFolder : options.outputDir)
            .lexically_normal();
  std::vector<batch::MadeInput> made;
  std::string problem;
  const bool parametric = !options.templateFile.empty();
  if (parametric) {
    problem = batch::planParametric(options.templateFile, options.tableFile, dir, plan, made);
  } else {
    problem = batch::planInputs(options.inputs, dir, plan);
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "tavro batch: %s\n", problem.c_str());
    return parametric ? kExitInputError : kExitUsage;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "tavro batch: cannot create the folder '%s': %s\n", dir.c_str(),
                 ec.message().c_str());
    return kExitFiles;
  }
  problem = batch::writeMadeInputs(made);
  if (problem.empty()) problem = batch::writeBatchPlan(plan, dir / batch::kPlanFileName);
  if (!problem.empty()) {
    std::fprintf(stderr, "tavro batch: %s\n", problem.c_str());
    return kExitFiles;
  }
  return kExitCompleted;
}

int batchCommand(const BatchOptions& options) {
  fs::path dir;
  BatchPlan plan;
  const int prepared = prepareBatch(options, dir, plan);
  if (prepared != kExitCompleted) return prepared;

  std::vector<const BatchRun*> toRun;
  for (const BatchRun& run : plan.runs) {
    // --force runs every run again, whatever its record says.
    if (!options.force && completeAlready(run)) continue;
    toRun.push_back(&run);
  }
  const int skipped = static_cast<int>(plan.runs.size() - toRun.size());
  if (skipped > 0 && !options.quiet) {
    std::fprintf(stderr, "tavro batch: %d of %zu runs complete already, not run again (--force "
                 "runs them)\n", skipped, plan.runs.size());
  }

  if (options.cluster.slurm) {
    std::vector<int> tasks;
    for (const BatchRun* run : toRun) tasks.push_back(run->index);
    // Only the runs still to do become array tasks. The tables are shown through the callback,
    // with the reasons the Slurm path hands it.
    return runSlurmBatch(options.cluster, dir, tasks, options.timeoutSeconds,
                         [&](const std::map<int, std::string>& reasons) {
                           return showTables(dir, reasons, options.quiet, false, "tavro batch");
                         });
  }

  batch::PoolOptions pool;
  pool.jobs = options.jobs > 0 ? options.jobs : machineCores();
  // Each run gets one thread only when several run at once.
  pool.threadsPerRun = pool.jobs > 1 ? 1 : 0;
  pool.timeoutSeconds = options.timeoutSeconds;
  pool.graceSeconds = kGraceSeconds;
  pool.skipped = skipped;
  pool.outcomeOf = outcomeOfRunEnd;
  BatchProgress progress(isatty(STDERR_FILENO) != 0);
  // With quiet, onEvent stays empty, so no progress is printed.
  if (!options.quiet) pool.onEvent = [&progress](const PoolEvent& e) { progress(e); };
  batch::PoolResult result;
  batch::runPool(toRun, pool, result);
  // Called even when quiet, since finish only writes a line break when a line is open.
  progress.finish();

  std::map<int, std::string> reasons;
  // The runs an interrupt kept from starting have no record, so the tables get a reason for each
  // of them.
  for (int index : result.notStarted) reasons[index] = notStartedReason(result.interruptSignal);
  const int status =
      showTables(dir, reasons, options.quiet, result.interruptSignal != 0, "tavro batch");
  if (result.interruptSignal != 0) {
    std::fprintf(stderr, "tavro batch: stopped by %s; %zu runs not started\n",
                 result.interruptSignal == SIGINT ? "Ctrl-C" : "SIGTERM",
                 result.notStarted.size());
  }
  return status;
}

int batchTaskCommand(const std::string& dirText, const std::string& indexText) {
  const fs::path dir = fs::absolute(dirText).lexically_normal();
  BatchPlan plan;
  std::string problem;
  if (!batch::readBatchPlan(dir / batch::kPlanFileName, plan, problem)) {
    std::fprintf(stderr, "tavro batch-task: %s\n", problem.c_str());
    return kExitFiles;
  }
  int index = 0;
  // At most 9 digits keeps std::stoi within int, since 999999999 < 2^31. Empty or non-digit text
  // leaves index 0, which the range check refuses, so "4; touch x" is refused.
  bool digits = !indexText.empty() && indexText.size() <= 9;
  for (char c : indexText) digits = digits && c >= '0' && c <= '9';
  if (digits) index = std::stoi(indexText);
  if (index < 1 || index > static_cast<int>(plan.runs.size())) {
    std::fprintf(stderr, "tavro batch-task: the index '%s' is not a run of the plan (1 to %zu)\n",
                 indexText.c_str(), plan.runs.size());
    return kExitUsage;
  }
  batch::PoolOptions pool;
  pool.jobs = 1;
  pool.threadsPerRun = 1;
  pool.graceSeconds = kGraceSeconds;
  pool.outcomeOf = outcomeOfRunEnd;
  std::string outcome;
  pool.onEvent = [&outcome](const PoolEvent& e) {
    if (e.kind == PoolEvent::Kind::kEnded) outcome = e.record->outcome;
  };
  batch::PoolResult result;
  // Runs just that one run of the plan through the local pool with one job, with the indices
  // counting runs from 1.
  batch::runPool({&plan.runs[static_cast<std::size_t>(index - 1)]}, pool, result);
  // The outcome comes from the run's end event. If none arrived it stays empty, and neither the
  // incomplete count nor the failed count is raised.
  return exitStatusOfBatch(outcome == batch::kOutcomeIncomplete ? 1 : 0,
                           outcome == batch::kOutcomeFailed ? 1 : 0, result.interruptSignal != 0);
}

int batchCollectCommand(const std::string& dirText, bool quiet) {
  const fs::path dir = fs::absolute(dirText).lexically_normal();
  // The reasons for runs without a record come from what slurmReasonsForCollect finds for this
  // folder.
  return showTables(dir, slurmReasonsForCollect(dir), quiet, false, "tavro batch");
}

}  // namespace tavro::cli
