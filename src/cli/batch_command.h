// `tavro batch`: many runs at once on one machine, each its own `tavro run` process; the
// parametric form that makes the inputs from a template and a table; `tavro batch --collect`
// that writes the result tables of a batch folder; and `tavro batch-task`, one run of a batch
// folder's plan as its own process.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "batch/run_pool.h"
#include "cli/batch_slurm.h"

namespace tavro::cli {

/// The batch folder without --outdir, in the current directory.
inline constexpr const char* kDefaultBatchFolder = "batch.results";

struct BatchOptions {
  std::vector<std::string> inputs;  // files, or folders searched for *.inp
  std::string templateFile;         // the parametric form: a template and a table
  std::string tableFile;
  std::string outputDir;            // empty: kDefaultBatchFolder
  int jobs = 0;                     // runs at a time; 0 the machine's cores
  double timeoutSeconds = 0;        // 0 none
  bool force = false;               // rerun the runs whose results are complete
  bool quiet = false;               // no progress and no table
  SlurmBatchOptions cluster;        // --slurm: the runs as a Slurm job array
};

/// `tavro batch ARGS...` (ARGS after the word batch): reads the options and runs the batch or
/// the collection, or shows the help. Returns the exit status.
int batchMain(const std::vector<std::string>& args);

/// `tavro batch-task DIR INDEX` (ARGS after the word batch-task). Returns the exit status.
int batchTaskMain(const std::vector<std::string>& args);

/// Plans the batch of `options` (its inputs, or the template and the table), makes the inputs
/// of a parametric study and writes DIR/batch-runs.json, before anything runs. Returns
/// kExitCompleted with the absolute batch folder in `dir` and the plan, or the exit status of
/// the problem, which it tells on stderr.
int prepareBatch(const BatchOptions& options, std::filesystem::path& dir, batch::BatchPlan& plan);

/// Plans the batch (prepareBatch), writes DIR/batch-runs.json (and the inputs of a parametric study), runs
/// every run that is not complete already in the pool, writes DIR/batch.csv and
/// DIR/batch.json and shows the table. Returns the exit status (exit_status.h).
int batchCommand(const BatchOptions& options);

/// Runs run `index` (1-based, as text) of DIR/batch-runs.json and writes its record.
int batchTaskCommand(const std::string& dir, const std::string& index);

/// Writes DIR/batch.csv and DIR/batch.json from the plan and the records, and shows the table.
int batchCollectCommand(const std::string& dir, bool quiet);

/// The outcome and reason of a run's record from how it ended.
void outcomeOfRunEnd(const batch::RunEnd& end, std::string& outcome, std::string& reason);

/// The progress of a batch in words: "3/10 done, 2 running, 1 failed" and the time left.
std::string batchProgressText(const batch::PoolEvent& event);

}  // namespace tavro::cli
