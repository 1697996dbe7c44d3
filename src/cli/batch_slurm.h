// `tavro batch --slurm`: the batch planned as on one machine, run as a Slurm job array, followed
// to its end with --wait and collected into the same result tables.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "batch/slurm_batch.h"

namespace CLI {
class App;
}

namespace tavro::cli {

/// The cluster options of `tavro batch`, as the command line gives them.
struct SlurmBatchOptions {
  bool slurm = false;
  std::string partition;
  std::string maxParallel;  // as given: checkSlurmOptions reads it
  bool wait = false;
  bool partitionGiven = false;
  bool maxParallelGiven = false;
};

/// Adds --slurm, --partition P, --max-parallel M and --wait to the parser of `tavro batch`.
/// After parsing, noteSlurmOptionsGiven() records which of the valued options were given.
void describeSlurmOptions(CLI::App& batch, SlurmBatchOptions& options);
void noteSlurmOptionsGiven(const CLI::App& batch, SlurmBatchOptions& options);

/// The cluster options checked before anything is planned: --partition, --max-parallel and
/// --wait need --slurm, a partition is not empty, and M is a whole number from 1 to
/// kMaxParallelTasks. False with the problem, for a usage error.
bool checkSlurmOptions(const SlurmBatchOptions& options, int& maxParallel, std::string& problem);

/// The largest --max-parallel.
inline constexpr int kMaxParallelTasks = 100000;

/// Finds Slurm's client programs on the search path (PATH) before anything is written. False
/// with the problem when one is missing: the command then exits with the file-problem status.
bool findSlurmForBatch(const SlurmBatchOptions& options, batch::SlurmPrograms& programs,
                       std::string& problem);

/// What collects a batch's results: given Slurm's words for runs that left no record, it
/// writes batch.csv and batch.json, shows the table and returns the batch's exit status.
using CollectBatch = std::function<int(const std::map<int, std::string>& reasonsOfMissing)>;

/// Submits the batch of `runCount` runs planned in `dir` (absolute) as a job array and prints
/// the job id on stdout. With --wait, follows the array until every task has ended (progress
/// on stderr; Ctrl-C stops following and leaves the job running), then collects. Returns the
/// exit status: 0 once submitted without --wait, else that of `collect`.
int runSlurmBatch(const SlurmBatchOptions& options, const batch::SlurmPrograms& programs,
                  const std::filesystem::path& dir, int runCount, int maxParallel,
                  const CollectBatch& collect);

/// Slurm's words on the runs of a batch in `dir` that was submitted to Slurm, for
/// `tavro batch --collect DIR`: the task states scontrol still knows. Empty when the batch was
/// not submitted to Slurm, scontrol is not at hand, or Slurm has forgotten the job.
std::map<int, std::string> slurmReasonsForCollect(const std::filesystem::path& dir);

}  // namespace tavro::cli
