// The record of one run of a batch, DIR/NAME/batch-record.json: how the run ended, written
// last, so that its presence means the run ended; and the hash of the input it ran, so that a
// rerun of the batch can skip a run whose input has not changed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavro::batch {

/// The record's file name in a run's folder.
inline constexpr const char* kRecordFileName = "batch-record.json";
/// The file in a run's folder that receives the run's stdout and stderr.
inline constexpr const char* kRunLogFileName = "batch-run.log";

/// The outcomes of a run.
inline constexpr const char* kOutcomeCompleted = "completed";    // every analysis completed
inline constexpr const char* kOutcomeIncomplete = "incomplete";  // the run ended; some did not
inline constexpr const char* kOutcomeFailed = "failed";          // any other end

struct BatchRecord {
  std::optional<int> exitStatus;  // none when the run did not exit (a signal ended it)
  double seconds = 0.0;           // wall time
  std::string outcome;            // one of the kOutcome texts
  std::string reason;             // empty when completed
  std::string inputHash;          // of the input's bytes; empty when it could not be read
};

/// Writes the record through a temporary file and a rename. Returns an empty text or why not.
std::string writeBatchRecord(const BatchRecord& record, const std::filesystem::path& file);

/// Reads a record; false, with the reason, when it is missing or not a record.
bool readBatchRecord(const std::filesystem::path& file, BatchRecord& record,
                     std::string& problem);

/// The hash of the file's bytes as "fnv1a64:" and 16 hexadecimal digits, or an empty text
/// when it cannot be read.
std::string hashOfFile(const std::filesystem::path& file);

}  // namespace tavro::batch
