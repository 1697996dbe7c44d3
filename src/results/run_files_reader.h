// Reads the results of a run back from the files the run wrote: the case status log (how each
// analysis ended), the result index file (Table L and the pile-top values), the summary file
// (names, load types and the extremes along the piles) and the report (run facts, warnings and
// the printed along-pile tables).
#pragma once

#include <string>
#include <vector>

#include "results/run_results.h"

namespace tavro::results {

/// Outcome of every analysis, in the order of the log; creates the analyses.
void readCaseLog(const std::string& text, RunResults& run);
/// Title, Table L and the pile-top values of every analysis that reported them.
void readResultIndex(const std::string& text, RunResults& run);
/// Names, load types and the maximum and minimum values along the piles.
void readSummaryFile(const std::string& text, RunResults& run);
/// Version, analysis type and units from the banner and the echo; the warnings of each
/// analysis; the along-pile tables the report printed.
void readReport(const std::string& text, RunResults& run);

/// The files of one run, by role; a name that does not open reads as an empty file.
struct RunFilePaths {
  std::string report, summary, caseLog, resultIndex;
};

/// Every piece above, from the files of a run whose engine returned `resultCode` with the final
/// status message `finalMessage`.
RunResults readRunResults(const RunFilePaths& files, const std::string& input, int resultCode,
                          const std::vector<std::string>& finalMessage);

}  // namespace tavro::results
