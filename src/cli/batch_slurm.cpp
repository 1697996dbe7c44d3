/*
 * Carries the --slurm form of `tavro batch`: checks the cluster options against the others, finds
 * Slurm's programs on PATH, and, once the batch is planned, submits the runs still to do as one
 * job array whose tasks run this same executable. Without --wait it prints the job id and the
 * command that collects later; with --wait it follows the array to its end, then passes Slurm's
 * states for runs that left no record to the caller's collect function. While following, a SIGINT
 * handler only sets a flag that the follow hooks poll, so Ctrl-C ends the following and leaves the
 * job running.
 */
#include "cli/batch_slurm.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "batch/slurm_process.h"
#include "cli/count_option.h"
#include "cli/exit_status.h"

namespace tavro::cli {

namespace fs = std::filesystem;

const char* const kBatchSlurmUsage =
    "\n"
    "On a Slurm cluster (DIR and this tavro executable on a folder the nodes share):\n"
    "  tavro batch INPUT... --slurm [--partition P] [--max-parallel M] [--wait]\n"
    "  --slurm           plan the batch as above, write the job script\n"
    "                    DIR/batch.sbatch and submit it with sbatch as a job array,\n"
    "                    one 'tavro batch-task DIR INDEX' per run; prints the job id\n"
    "  --partition P     the partition of the job (default: the cluster's)\n"
    "  --max-parallel M  at most M array tasks at once (sbatch --array=...%M)\n"
    "  --wait            follow the array with squeue until every task has ended,\n"
    "                    then write the tables; a run that left no record shows\n"
    "                    Slurm's state (slurm: TIMEOUT, ...). Ctrl-C stops following,\n"
    "                    not the job. Without --wait: tavro batch --collect DIR\n"
    "                    later\n"
    "  --timeout SECONDS becomes each task's time limit, in whole minutes\n"
    "Runs complete already are not submitted again (--force submits them).\n"
    "Without sbatch on PATH the command exits with status 9 before writing anything.\n";

bool parseMaxParallel(const std::string& text, int& tasks) {
  // The lower bound of 1 keeps 0 free to mean "not given" in SlurmBatchOptions::maxParallel.
  return parseCount(text, 1, kMaxParallelTasks, tasks);
}

std::string maxParallelProblem(const std::string& text) {
  return "--max-parallel needs a whole number from 1 to " + std::to_string(kMaxParallelTasks) +
         ", not '" + text + "'";
}

bool checkSlurmOptions(const SlurmBatchOptions& options, bool jobsGiven, std::string& problem) {
  if (!options.slurm) {
    // Without --slurm, only the first stray cluster option in this order is reported; a
    // maxParallel above 0 counts as given.
    const char* stray = options.partitionGiven      ? "--partition"
                        : options.maxParallel > 0 ? "--max-parallel"
                        : options.wait            ? "--wait"
                                                  : nullptr;
    if (stray == nullptr) return true;
    problem = std::string(stray) + " is an option of a batch on a Slurm cluster: add --slurm";
    return false;
  }
  // With --slurm, the tasks at a time are Slurm's to schedule, so --jobs is refused rather than
  // ignored.
  if (jobsGiven) {
    problem = "--jobs is for a batch on this machine: on a cluster, --max-parallel M sets "
              "the tasks at a time";
    return false;
  }
  return true;
}

bool findSlurmForBatch(SlurmBatchOptions& options, std::string& problem) {
  // An unset PATH becomes an empty search path; --wait goes along because following also needs
  // squeue.
  const char* path = std::getenv("PATH");
  return batch::findSlurmPrograms(path == nullptr ? "" : path, options.wait, options.programs,
                                  problem);
}

namespace {

// Ctrl-C while following: the flag ends the following, the job goes on.
volatile std::sig_atomic_t gStopFollowing = 0;

void onInterrupt(int) { gStopFollowing = 1; }

// Installs the handler for as long as it lives, and puts the previous action back.
class FollowInterrupt {
 public:
  FollowInterrupt() {
    // Cleared on each install, so a Ctrl-C from an earlier following does not end this one at
    // once.
    gStopFollowing = 0;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Calls cut short by Ctrl-C resume instead of failing with EINTR; the loop sees the flag
    // through the hooks instead.
    action.sa_flags = SA_RESTART;
    // The destructor restores the previous action only when this one was put in place.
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
  // Linux's link to the running executable; the array tasks are started with this path.
  tavro = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    problem = "cannot find the path of this tavro executable: " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

int runSlurmBatch(const SlurmBatchOptions& options, const fs::path& dir,
                  const std::vector<int>& tasks, double timeoutSeconds,
                  const CollectBatch& collect) {
  if (tasks.empty()) {
    std::printf("Every run of the batch is complete already: nothing submitted (--force "
                "submits them again)\n");
    // Nothing to submit still writes the tables, with no Slurm states to add.
    return collect({});
  }
  fs::path tavro;
  std::string problem;
  if (!thisExecutable(tavro, problem)) {
    std::fprintf(stderr, "tavro batch: %s\n", problem.c_str());
    return kExitFiles;
  }
  batch::SlurmSubmission submission;
  submission.dir = dir;
  submission.tasks = tasks;
  submission.maxParallel = options.maxParallel;
  submission.partition = options.partition;
  if (timeoutSeconds > 0) {
    // Rounded up, so a task never gets less than asked: 90 s gives 1.5, so 2 minutes, and 60 s
    // gives exactly 1.
    submission.timeLimitMinutes = static_cast<int>(std::ceil(timeoutSeconds / 60.0));
  }
  std::string jobId;
  if (!batch::submitSlurmArray(options.programs, tavro, submission, jobId, problem)) {
    std::fprintf(stderr, "tavro batch: %s\n", problem.c_str());
    return kExitAnalysisError;
  }
  const int count = static_cast<int>(tasks.size());
  std::printf("Slurm job %s: %d run%s, results in %s\n", jobId.c_str(), count,
              count == 1 ? "" : "s", dir.c_str());
  std::fflush(stdout);
  // Quoted, so the printed command works when pasted even if DIR holds spaces.
  const std::string later = "tavro batch --collect " + batch::shellQuote(dir.native());
  if (!options.wait) {
    std::printf("When the job has ended: %s\n", later.c_str());
    return kExitCompleted;
  }

  // Lives until the function returns, so the previous SIGINT action is back on every path out.
  const FollowInterrupt interrupt;
  batch::FollowHooks hooks;
  hooks.stopRequested = [] { return gStopFollowing != 0; };
  // count is the number of tasks submitted, the total each progress line measures against.
  hooks.progress = [&jobId, count](const batch::SlurmArrayCount& n) {
    std::fprintf(stderr, "tavro batch: Slurm job %s: %d of %d ended, %d running, %d pending\n",
                 jobId.c_str(), n.ended, count, n.running, n.pending);
  };
  // Filled by the follow with Slurm's state of each task that left no record, keyed by plan index.
  std::map<int, std::string> reasons;
  const batch::FollowOutcome outcome = batch::followSlurmArray(
      options.programs, batch::SlurmJob{jobId, tasks}, hooks, reasons, problem);
  if (outcome == batch::FollowOutcome::kStopped) {
    std::fprintf(stderr,
                 "\ntavro batch: stopped following Slurm job %s; its tasks go on. When it has "
                 "ended: %s (or cancel it: scancel %s)\n",
                 jobId.c_str(), later.c_str(), jobId.c_str());
    // No collect here: the tasks may still be running, so their records are not final.
    return kExitStopped;
  }
  if (outcome == batch::FollowOutcome::kFailed) {
    std::fprintf(stderr, "tavro batch: %s\nWhen the job has ended: %s\n", problem.c_str(),
                 later.c_str());
    return kExitAnalysisError;
  }
  return collect(reasons);
}

std::map<int, std::string> slurmReasonsForCollect(const fs::path& dir) {
  batch::SlurmJob job;
  std::string problem;
  // A batch never submitted to Slurm has no job to read, so --collect of a local batch gets no
  // states.
  if (!batch::readSlurmJob(dir, job, problem)) return {};
  const char* path = std::getenv("PATH");
  return batch::slurmReasonsNow(batch::findOnPath("scontrol", path == nullptr ? "" : path), job);
}

}  // namespace tavro::cli
