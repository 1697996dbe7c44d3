/*
 * Saves and loads the record of one run, and computes the content hash of the input.
 * writeBatchRecord goes through writeFileAtomically as the plan does. readBatchRecord checks each
 * field into a local record and assigns it to the caller only on success. hashOfFile is 64-bit
 * FNV-1a over the raw bytes.
 */
#include "batch/batch_record.h"

#include <cstdint>
#include <cstdio>

#include "batch/batch_json.h"
#include "batch/batch_plan.h"

namespace tavro::batch {
namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

std::string writeBatchRecord(const BatchRecord& record, const fs::path& file) {
  ordered_json whole = {{"format", kBatchFormat}};
  // An absent exit status is written as null, which readBatchRecord reads back as no status.
  whole["exit_status"] = record.exitStatus ? ordered_json(*record.exitStatus) : ordered_json();
  whole["seconds"] = record.seconds;
  whole["outcome"] = record.outcome;
  whole["reason"] = jsonOfBytes(record.reason);
  whole["input_hash"] = record.inputHash;
  return writeFileAtomically(file, whole.dump(2) + "\n");
}

bool readBatchRecord(const fs::path& file, BatchRecord& record, std::string& problem) {
  std::string text;
  if (!readWholeFile(file, text)) {
    // gatherBatch compares against this exact text, so changing it changes the reason shown for
    // runs that have no record.
    problem = "no record";
    return false;
  }
  const json whole = json::parse(text, nullptr, false);
  if (whole.is_discarded() || !whole.is_object() || !whole.contains("format") ||
      whole["format"] != kBatchFormat) {
    problem = "the record is not of format " + std::to_string(kBatchFormat);
    return false;
  }
  BatchRecord read;
  // A missing key and a null both leave exitStatus empty. Any value that is not an integer, such
  // as the text "0", is refused.
  const json& status = whole.value("exit_status", json());
  if (status.is_number_integer()) {
    read.exitStatus = status.get<int>();
  } else if (!status.is_null()) {
    problem = "the record's exit_status is not a whole number";
    return false;
  }
  const json& seconds = whole.value("seconds", json());
  const json& outcome = whole.value("outcome", json());
  if (!seconds.is_number() || !outcome.is_string()) {
    problem = "the record lacks its seconds or outcome";
    return false;
  }
  read.seconds = seconds.get<double>();
  read.outcome = outcome.get<std::string>();
  if (read.outcome != kOutcomeCompleted && read.outcome != kOutcomeIncomplete &&
      read.outcome != kOutcomeFailed) {
    problem = "the record's outcome '" + read.outcome + "' is not known";
    return false;
  }
  if (whole.contains("reason") && !bytesOfJson(whole["reason"], read.reason)) {
    problem = "the record's reason is not a text";
    return false;
  }
  // A missing hash, or one that is not a string, leaves inputHash empty instead of failing the
  // read.
  const json& hash = whole.value("input_hash", json(""));
  if (hash.is_string()) read.inputHash = hash.get<std::string>();
  record = read;
  return true;
}

std::string hashOfFile(const fs::path& file) {
  std::string bytes;
  if (!readWholeFile(file, bytes)) return {};
  // The 64-bit FNV offset basis, which hashing an empty file leaves unchanged.
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a, 64 bits
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  char text[32];
  std::snprintf(text, sizeof text, "fnv1a64:%016llx", static_cast<unsigned long long>(h));
  return text;
}

}  // namespace tavro::batch
