#include "engine/case_summary.h"

#include <filesystem>
#include <system_error>

#include "io/channels.h"
#include "io/free_format_input.h"

namespace tavro {
namespace {
constexpr std::size_t kSummaryLineWidth = 120;
}  // namespace

void copyCaseSummary(const std::string& workPath) {
  // A work file whose text did not all reach it is not copied (the run ends with a failed
  // write), nor one that is not a regular file: a device may never end.
  const bool written = closeChannel(kCaseSummaryWork);
  writeRecord(kSummaryFile,
              "(/,/,/,17X,'*****',5X,'SUMMARY FOR LOAD CASES AND COMBINATIONS ',5X,'*****')");
  std::error_code ec;
  if (!written || !std::filesystem::is_regular_file(workPath, ec)) return;
  FreeFormatInput work;
  if (!work.load(workPath)) return;
  std::string line;
  while (work.readTextLine(line, kSummaryLineWidth, "a summary line")) {
    const std::size_t end = line.find_last_not_of(' ');
    line.erase(end == std::string::npos ? 1 : end + 1);
    writeRecord(kSummaryFile, "(A)", line);
  }
}

}  // namespace tavro
