// The plan of a batch: every run it makes, written to DIR/batch-runs.json before anything runs,
// so that a run can be started on its own (`tavro batch-task DIR INDEX`, one task of a cluster
// job array) and the results gathered later from the same list.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tavro::batch {

/// The plan's file name in the batch folder.
inline constexpr const char* kPlanFileName = "batch-runs.json";
/// The format number written in the plan and in each run's record.
inline constexpr int kBatchFormat = 1;

/// One run of a batch.
struct BatchRun {
  int index = 0;                  // 1-based, the order of the plan
  std::string name;               // the input's stem, or the zero-padded row number
  std::filesystem::path input;    // absolute: the input data file to run
  std::filesystem::path outdir;   // absolute: DIR/name, where the run's files go
  std::map<std::string, std::string> parameters;  // a parametric run: column -> value
};

/// Every run of a batch, and the columns of a parametric study's table in their order.
struct BatchPlan {
  std::vector<BatchRun> runs;
  std::vector<std::string> parameterNames;
};

/// Writes `plan` to `file` (through a temporary file and a rename, so that a reader never sees
/// half a plan). Returns an empty text or the reason of the failure.
std::string writeBatchPlan(const BatchPlan& plan, const std::filesystem::path& file);

/// Reads a plan written by writeBatchPlan. False, with the reason in `problem`, when the file
/// cannot be read, is not JSON, has another format or lacks a field.
bool readBatchPlan(const std::filesystem::path& file, BatchPlan& plan, std::string& problem);

/// Writes `text` to `file` through a temporary file beside it and a rename: the file either
/// holds the whole text or is left as it was. Returns an empty text or the reason.
std::string writeFileAtomically(const std::filesystem::path& file, const std::string& text);

}  // namespace tavro::batch
