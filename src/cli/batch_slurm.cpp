#include "cli/batch_slurm.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "batch/slurm_process.h"
#include "cli/exit_status.h"

namespace tavro::cli {

namespace fs = std::filesystem;

void describeSlurmOptions(CLI::App& batch, SlurmBatchOptions& options) {
  batch.add_flag("--slurm", options.slurm);
  batch.add_option("--partition", options.partition);
  batch.add_option("--max-parallel", options.maxParallel);
  batch.add_flag("--wait", options.wait);
}

void noteSlurmOptionsGiven(const CLI::App& batch, SlurmBatchOptions& options) {
  options.partitionGiven = batch.count("--partition") > 0;
  options.maxParallelGiven = batch.count("--max-parallel") > 0;
}

bool checkSlurmOptions(const SlurmBatchOptions& options, int& maxParallel, std::string& problem) {
  maxParallel = 0;
  if (!options.slurm) {
    const char* stray = options.partitionGiven     ? "--partition"
                        : options.maxParallelGiven ? "--max-parallel"
                        : options.wait             ? "--wait"
                                                   : nullptr;
    if (stray == nullptr) return true;
    problem = std::string(stray) + " is an option of a batch on a Slurm cluster: add --slurm";
    return false;
  }
  if (options.partitionGiven && options.partition.empty()) {
    problem = "--partition needs the name of a partition";
    return false;
  }
  if (options.maxParallelGiven) {
    const std::string& text = options.maxParallel;
    const std::string range = "a whole number from 1 to " + std::to_string(kMaxParallelTasks);
    int value = 0;
    bool digits = !text.empty() && text.size() <= 6;
    for (char c : text) {
      if (c < '0' || c > '9') digits = false;
      if (digits) value = value * 10 + (c - '0');
    }
    if (!digits || value < 1 || value > kMaxParallelTasks) {
      problem = "--max-parallel needs " + range + ", not '" + text + "'";
      return false;
    }
    maxParallel = value;
  }
  return true;
}

bool findSlurmForBatch(const SlurmBatchOptions& options, batch::SlurmPrograms& programs,
                       std::string& problem) {
  const char* path = std::getenv("PATH");
  return batch::findSlurmPrograms(path == nullptr ? "" : path, options.wait, programs, problem);
}

namespace {

// Ctrl-C while following: the flag ends the following, the job goes on.
volatile std::sig_atomic_t gStopFollowing = 0;

void onInterrupt(int) { gStopFollowing = 1; }

// Installs the handler for as long as it lives, and puts the previous action back.
class FollowInterrupt {
 public:
  FollowInterrupt() {
    gStopFollowing = 0;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed_ = sigaction(SIGINT, &action, &previous_) == 0;
  }
  ~FollowInterrupt() {
    if (installed_) sigaction(SIGINT, &previous_, nullptr);
  }
  FollowInterrupt(const FollowInterrupt&) = delete;
  FollowInterrupt& operator=(const FollowInterrupt&) = delete;

 private:
  struct sigaction previous_ {};
  bool installed_ = false;
};

// The executable of this process: the array tasks run the same one, so it must lie on a
// folder the cluster's nodes share, as DIR does.
bool thisExecutable(fs::path& tavro, std::string& problem) {
  std::error_code ec;
  tavro = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    problem = "cannot find the path of this tavro executable: " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

int runSlurmBatch(const SlurmBatchOptions& options, const batch::SlurmPrograms& programs,
                  const fs::path& dir, int runCount, int maxParallel, const CollectBatch& collect) {
  fs::path tavro;
  std::string problem;
  if (!thisExecutable(tavro, problem)) {
    std::fprintf(stderr, "tavro batch: %s\n", problem.c_str());
    return kExitFiles;
  }
  batch::SlurmSubmission submission;
  submission.dir = dir;
  submission.runCount = runCount;
  submission.maxParallel = maxParallel;
  submission.partition = options.partition;
  std::string jobId;
  if (!batch::submitSlurmArray(programs, tavro, submission, jobId, problem)) {
    std::fprintf(stderr, "tavro batch: %s\n", problem.c_str());
    return kExitAnalysisError;
  }
  std::printf("Slurm job %s: %d run%s, results in %s\n", jobId.c_str(), runCount,
              runCount == 1 ? "" : "s", dir.c_str());
  std::fflush(stdout);
  if (!options.wait) {
    std::printf("When the job has ended: tavro batch --collect %s\n",
                batch::shellQuote(dir.native()).c_str());
    return kExitCompleted;
  }

  const FollowInterrupt interrupt;
  batch::FollowHooks hooks;
  hooks.stopRequested = [] { return gStopFollowing != 0; };
  hooks.progress = [&jobId, runCount](const batch::SlurmArrayCount& n) {
    std::fprintf(stderr, "tavro batch: Slurm job %s: %d of %d ended, %d running, %d pending\n",
                 jobId.c_str(), n.ended, runCount, n.running, n.pending);
  };
  std::map<int, std::string> reasons;
  const batch::FollowOutcome outcome =
      batch::followSlurmArray(programs, batch::SlurmJob{jobId, runCount}, hooks, reasons, problem);
  const std::string later = "tavro batch --collect " + batch::shellQuote(dir.native());
  if (outcome == batch::FollowOutcome::kStopped) {
    std::fprintf(stderr,
                 "\ntavro batch: stopped following Slurm job %s; its tasks go on. Collect the "
                 "results when it has ended with: %s (or cancel it with: scancel %s)\n",
                 jobId.c_str(), later.c_str(), jobId.c_str());
    return kExitStopped;
  }
  if (outcome == batch::FollowOutcome::kFailed) {
    std::fprintf(stderr, "tavro batch: %s\nCollect the results when the job has ended with: %s\n",
                 problem.c_str(), later.c_str());
    return kExitAnalysisError;
  }
  return collect(reasons);
}

std::map<int, std::string> slurmReasonsForCollect(const fs::path& dir) {
  batch::SlurmJob job;
  std::string problem;
  if (!batch::readSlurmJob(dir, job, problem)) return {};
  const char* path = std::getenv("PATH");
  return batch::slurmReasonsNow(batch::findOnPath("scontrol", path == nullptr ? "" : path), job);
}

}  // namespace tavro::cli
