// `tavro batch --slurm`: the batch planned as on one machine, run as a Slurm job array, followed
// to its end with --wait and collected into the same result tables.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "batch/slurm_batch.h"

namespace tavro::cli {

/// The cluster options of `tavro batch`, as the command line gives them, and Slurm's programs
/// once found.
struct SlurmBatchOptions {
  bool slurm = false;
  std::string partition;
  int maxParallel = 0;  // 0: not given
  bool wait = false;
  bool partitionGiven = false;
  batch::SlurmPrograms programs;
};

/// The largest --max-parallel.
inline constexpr int kMaxParallelTasks = 100000;

/// The help of the cluster options, shown after that of `tavro batch`.
extern const char* const kBatchSlurmUsage;

/// Reads the value of --max-parallel: a whole number from 1 to kMaxParallelTasks.
bool parseMaxParallel(const std::string& text, int& tasks);
/// The usage problem of a --max-parallel of `text`.
std::string maxParallelProblem(const std::string& text);

/// What the command line asks, checked before anything is planned: --partition,
/// --max-parallel and --wait need --slurm; --jobs (`jobsGiven`) does not go with it.
bool checkSlurmOptions(const SlurmBatchOptions& options, bool jobsGiven, std::string& problem);

/// Finds Slurm's client programs on the search path (PATH) before anything is written. False
/// with the problem when one is missing: the command then exits with the file-problem status.
bool findSlurmForBatch(SlurmBatchOptions& options, std::string& problem);

/// What collects a batch's results: given Slurm's words for runs that left no record, it
/// writes batch.csv and batch.json, shows the table and returns the batch's exit status.
using CollectBatch = std::function<int(const std::map<int, std::string>& reasonsOfMissing)>;

/// Submits the runs `tasks` (plan indices, ascending) of the batch planned in `dir`
/// (absolute) as a job array and prints the job id. With --wait, follows the array until
/// every task has ended (progress on stderr; Ctrl-C stops following and leaves the job
/// running), then collects. `timeoutSeconds` > 0 becomes each task's time limit, in whole
/// minutes. Returns the exit status: 0 once submitted without --wait, else that of `collect`.
int runSlurmBatch(const SlurmBatchOptions& options, const std::filesystem::path& dir,
                  const std::vector<int>& tasks, double timeoutSeconds,
                  const CollectBatch& collect);

/// Slurm's words on the runs of a batch in `dir` that was submitted to Slurm, for
/// `tavro batch --collect DIR`: the task states scontrol still knows. Empty when the batch was
/// not submitted to Slurm, scontrol is not at hand, or Slurm has forgotten the job.
std::map<int, std::string> slurmReasonsForCollect(const std::filesystem::path& dir);

}  // namespace tavro::cli
