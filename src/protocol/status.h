// The run's protocol with the front end: the progress file, the stop request, commits of the
// runtime status file and the final status message for the result code.
#pragma once

#include <string>

#include "io/channels.h"
#include "io/error_code.h"

namespace tavro {

/// True when the stop-request file of the run holds the integer 1. A missing file, an empty one
/// or anything that does not read as an integer counts as no request.
bool stopRequested();

/// Replaces the stop-request file by a function the checks ask instead, for a program that
/// embeds the engine or a test that must stop a run at a known check; nullptr restores the file.
using StopRequestProbe = bool (*)();
void setStopRequestProbe(StopRequestProbe probe);

/// Rewrites the progress file so that it holds only `records` (complete lines): they are
/// written to a temporary file in the same folder, which then replaces the progress file, so
/// that a reader always finds a whole record. Failures are ignored: the file is optional.
void writeProgressText(const std::string& records);

/// Rewrites the progress file with the records of a layout and its values.
template <class... Args>
void writeProgress(const char* layout, const Args&... values) {
  const LayoutValue list[] = {LayoutValue(values)..., LayoutValue(0)};
  std::string text;
  formatRecords(text, layout, std::span<const LayoutValue>(list, sizeof...(Args)));
  writeProgressText(text);
}

/// Forces the buffered text of the runtime status file to disk.
void commitStatus();

/// Writes the records of the final status message for `code` to `channel`.
void writeStatusMessage(int channel, ErrorCode code);

/// Writes the final status message for `code` to the runtime status file, after a record of
/// four blanks, and commits it.
void writeFinalStatus(ErrorCode code);

}  // namespace tavro
