// A planned batch on a Slurm cluster: the job array submitted with sbatch, followed with squeue
// and scontrol until every task has ended, and Slurm's word on each task for the result table.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "batch/slurm_queue.h"
#include "batch/slurm_script.h"

namespace tavro::batch {

/// Slurm's client programs, where this machine has them.
struct SlurmPrograms {
  std::filesystem::path sbatch;
  std::filesystem::path squeue;
  std::filesystem::path scontrol;
};

/// Finds sbatch, and squeue and scontrol when `follow`, in the folders of `searchPath` (a PATH
/// value). False, with `problem` naming the missing program, when one is not there.
bool findSlurmPrograms(std::string_view searchPath, bool follow, SlurmPrograms& programs,
                       std::string& problem);

/// Submits the batch planned in `submission.dir`: writes the job script DIR/batch.sbatch and
/// the folder DIR/slurm-logs/, runs sbatch, and keeps the job id in DIR/batch-slurm.json.
/// `tavro` is the absolute path of the executable the tasks run. False, with `problem`, when a
/// file cannot be written or sbatch refuses the job.
bool submitSlurmArray(const SlurmPrograms& programs, const std::filesystem::path& tavro,
                      const SlurmSubmission& submission, std::string& jobId, std::string& problem);

/// The job of a submitted batch, as DIR/batch-slurm.json keeps it.
struct SlurmJob {
  std::string jobId;
  std::vector<int> tasks;  // the array's task indices, ascending
};

/// Reads DIR/batch-slurm.json. False, with `problem`, when it is missing or not one.
bool readSlurmJob(const std::filesystem::path& dir, SlurmJob& job, std::string& problem);

/// Writes DIR/batch-slurm.json.
bool writeSlurmJob(const std::filesystem::path& dir, const SlurmJob& job, std::string& problem);

/// How following the array went.
enum class FollowOutcome {
  kEnded,    // every task has ended
  kStopped,  // stopRequested said so; the tasks go on
  kFailed,   // Slurm could not be asked (problem says why)
};

/// The seams of following: the clock's pauses, the stop request, and the progress notes.
struct FollowHooks {
  double firstPause = 1.0;  // seconds before the first look, growing by half each look
  double longestPause = 15.0;
  int failuresAllowed = 10;  // squeue failures in a row before following gives up
  std::function<bool()> stopRequested;                // may be empty
  std::function<void(const SlurmArrayCount&)> progress;  // called when the counts change
};

/// Follows the array `job` until none of its tasks is in the queue, then asks scontrol for the
/// state each task ended in. `reasons` receives Slurm's words for every task (see slurmReasons).
FollowOutcome followSlurmArray(const SlurmPrograms& programs, const SlurmJob& job,
                               const FollowHooks& hooks, std::map<int, std::string>& reasons,
                               std::string& problem);

/// Slurm's words for the tasks of a batch collected later: the states scontrol still knows.
/// Empty when scontrol cannot tell (the job is forgotten, or scontrol is not at hand).
std::map<int, std::string> slurmReasonsNow(const std::filesystem::path& scontrol,
                                           const SlurmJob& job);

}  // namespace tavro::batch
