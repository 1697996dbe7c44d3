#include "cli/run_command.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "cli/check_command.h"
#include "cli/exit_status.h"
#include "cli/progress.h"
#include "cli/py_csv.h"
#include "cli/run_plan.h"
#include "cli/status_message.h"
#include "cli/stop_signal.h"
#include "engine/itavro.h"
#include "group/pile_evaluation.h"
#include "io/channels.h"
#include "results/results_csv.h"
#include "results/results_html.h"
#include "results/results_json.h"
#include "report/result_collector.h"
#include "results/terminal_summary.h"

namespace tavro::cli {
namespace fs = std::filesystem;
namespace {

std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A path as the user would type it from where the command was started: relative when the
// file lies below that directory, else absolute.
std::string shown(const fs::path& file, const fs::path& from) {
  const fs::path relative = file.lexically_relative(from);
  if (relative.empty() || *relative.begin() == "..") return file.string();
  return relative.string();
}

void printFiles(const RunPlan& plan, const fs::path& from, bool withStatus) {
  std::printf("report:  %s\n", shown(plan.fileOf(kReport), from).c_str());
  std::printf("summary: %s\n", shown(plan.fileOf(kSummaryFile), from).c_str());
  if (withStatus) std::printf("status:  %s\n", shown(plan.fileOf(kStatusFile), from).c_str());
}

// The engine runs in the run directory; the command returns to where it was afterwards.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const fs::path& dir) : previous_(fs::current_path()) {
    fs::current_path(dir, error_);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
  }
  const std::error_code& error() const { return error_; }

 private:
  fs::path previous_;
  std::error_code error_;
};

ErrorCode runFollowed(const RunPlan& plan, bool quiet) {
  std::unique_ptr<ProgressFollower> follower;
  if (!quiet) {
    follower = std::make_unique<ProgressFollower>(plan.fileOf(kProgressFile), stderr,
                                                  isatty(STDERR_FILENO) != 0,
                                                  runSizeOf(plan.input.string()));
    const InterruptBlock block;  // the follower never takes the interrupt
    follower->start();
  }
  const ErrorCode code = runItavro();
  if (follower) follower->finish();
  return code;
}

void reportOutcome(ErrorCode code, ExitStatus status, const std::vector<std::string>& message,
                   const RunPlan& plan, const fs::path& from) {
  if (status == kExitCompleted || status == kExitIncomplete || status == kExitStopped) {
    if (status == kExitStopped) {
      if (interruptReceived()) {
        std::fputs("tavro: the run was stopped by Ctrl-C\n", stderr);
      } else {
        std::fprintf(stderr, "tavro: the run was stopped by a request in %s\n",
                     shown(plan.fileOf(kStopRequestFile), from).c_str());
      }
      if (message.empty()) {
        std::puts("the run stopped before the analysis began: the report is empty");
      }
    }
    for (const std::string& line : message) std::puts(line.c_str());
    printFiles(plan, from, false);
    return;
  }
  std::fprintf(stderr, "tavro: %s (result code %d)\n", exitStatusName(status), code);
  if (message.empty() && !errorDetail().empty()) {
    std::fprintf(stderr, "  %s\n", errorDetail().c_str());
  }
  for (const std::string& line : message) std::fprintf(stderr, "  %s\n", line.c_str());
  std::fflush(stderr);
  printFiles(plan, from, true);
}

// The printed p-y curves as CSV beside the plot data file, when the run reached Table N;
// otherwise a file of an earlier run is removed, so that none is taken for this run's.
void writePyCurvesCsv(const RunPlan& plan, const PyCurvesCsv& curves) {
  const fs::path file = plan.outputDir / (plan.stem + ".py.csv");
  if (!curves.started()) {
    std::error_code ignored;
    fs::remove(file, ignored);
    return;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << curves.text();
  if (!out) std::fprintf(stderr, "tavro run: cannot write '%s'\n", file.c_str());
}

// A file for people beside the others of the run; a failure is told but does not change the
// outcome of the analysis.
void writeOutput(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "tavro run: cannot write '%s'\n", file.c_str());
}

// A file written from the results by `write`.
template <class Writer>
void writeResults(const fs::path& file, const CollectedRun& run, Writer write) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  write(run, out);
  out.close();
  if (!out) std::fprintf(stderr, "tavro run: cannot write '%s'\n", file.c_str());
}

// The result collector of one run, installed while it lives.
class CollectedResults {
 public:
  CollectedResults() { setResultCollector(&collector_); }
  ~CollectedResults() { setResultCollector(nullptr); }
  CollectedResults(const CollectedResults&) = delete;
  CollectedResults& operator=(const CollectedResults&) = delete;
  CollectedRun& run() { return collector_.run; }

 private:
  ResultCollector collector_;
};

// A stopped run leaves its request behind; it is withdrawn, so that a rerun of the same files
// (also the bare `tavro` in the run's directory) is not stopped at once.
void withdrawStopRequest(const RunPlan& plan) {
  writeOutput(plan.fileOf(kStopRequestFile), "0\n");
}

}  // namespace

int runCommand(const RunOptions& options) {
  setEvaluationThreads(options.threads >= 1 ? options.threads : machineThreads());
  RunPlan plan;
  std::string problem = planRun(options.input, options.outputDir, plan);
  if (problem.empty()) problem = writeRunFiles(plan);
  if (!problem.empty()) {
    std::fprintf(stderr, "tavro run: %s\n", problem.c_str());
    return kExitFiles;
  }
  const fs::path from = fs::current_path();
  ErrorCode code = kOk;
  PyCurvesCsv curves;
  CollectedResults collected;
  {
    const WorkingDirectory inRunDir(plan.runDir);
    if (inRunDir.error()) {
      std::fprintf(stderr, "tavro run: cannot work in '%s': %s\n", plan.runDir.c_str(),
                   inRunDir.error().message().c_str());
      return kExitFiles;
    }
    if (!installStopOnInterrupt(plan.fileOf(kStopRequestFile).string())) {
      std::fputs("tavro run: Ctrl-C will end the run at once, without a stop request\n", stderr);
    }
    curves.install();
    code = runFollowed(plan, options.quiet);
    curves.uninstall();
    removeStopOnInterrupt();
  }
  if (code == kStoppedByUser) withdrawStopRequest(plan);
  writePyCurvesCsv(plan, curves);
  const std::vector<std::string> message = finalStatusMessage(readWhole(plan.fileOf(kStatusFile)));
  CollectedRun& run = collected.run();
  run.input = options.input;
  run.resultCode = code;
  run.finalMessage = message;
  writeResults(plan.outputDir / (plan.stem + ".json"), run, results::writeResultsJson);
  writeResults(plan.outputDir / (plan.stem + ".csv"), run, results::writeResultsCsv);
  const fs::path page = plan.outputDir / (plan.stem + ".html");
  if (options.html) {
    writeResults(page, run, results::writeResultsHtml);
  } else {
    // A page of an earlier run would be taken for this run's.
    std::error_code ignored;
    fs::remove(page, ignored);
  }
  if (!options.quiet) std::fputs(results::terminalSummary(run).c_str(), stdout);
  const ExitStatus status = exitStatusOfRun(code, results::someAnalysisIncomplete(run));
  reportOutcome(code, status, message, plan, from);
  return status;
}

}  // namespace tavro::cli
