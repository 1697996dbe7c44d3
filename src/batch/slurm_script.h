// The job array that runs a planned batch on a Slurm cluster: the script each array task runs,
// and the arguments that submit it. Every path and name is passed as data: quoted in the script,
// one argument each on sbatch's command line, never read by a shell as code.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::batch {

/// `text` as one word of a POSIX shell: in single quotes, each `'` written as `'\''`.
std::string shellQuote(std::string_view text);

/// The job script of a batch in `dir` (absolute): its only command hands the array task's
/// index to `tavro batch-task`, the executable given by `tavro` (absolute).
std::string slurmJobScript(const std::filesystem::path& tavro, const std::filesystem::path& dir);

/// The file names Slurm uses under a batch folder.
inline constexpr char kSlurmScriptName[] = "batch.sbatch";
inline constexpr char kSlurmLogFolder[] = "slurm-logs";
inline constexpr char kSlurmJobFileName[] = "batch-slurm.json";

/// What a submission asks of Slurm.
struct SlurmSubmission {
  std::filesystem::path dir;  // the batch folder, absolute; also the tasks' working directory
  std::vector<int> tasks;     // the array's task indices: the plan's runs to run, ascending
  int maxParallel = 0;        // at most this many tasks at once; 0: as many as Slurm allows
  int timeLimitMinutes = 0;   // each task's time limit; 0: the partition's
  std::string partition;      // empty: the cluster's default partition
};

/// The task indices `tasks` (ascending) as sbatch's --array value: runs of consecutive
/// indices as ranges ("1-3,5,7-8"), then "%M" when `maxParallel` > 0.
std::string arrayField(const std::vector<int>& tasks, int maxParallel);

/// A job name for the batch in `dir`: "tavro-" and the folder's name, with every character
/// other than a letter, digit, '.', '_' or '-' written as '_', at most 64 characters.
std::string slurmJobName(const std::filesystem::path& dir);

/// The arguments of `sbatch` (without the program) that submit the array of `submission`,
/// the job script DIR/batch.sbatch last. Each task's output goes to DIR/slurm-logs/.
std::vector<std::string> sbatchArguments(const SlurmSubmission& submission);

/// The job id in what `sbatch --parsable` printed ("ID" or "ID;CLUSTER" and a newline).
/// False when the text holds no job id.
bool parseSbatchJobId(std::string_view printed, std::string& jobId);

}  // namespace tavro::batch
