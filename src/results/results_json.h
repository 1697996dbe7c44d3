// The results of a run as JSON (`STEM.json`), for scripts and other programs: forces and
// displacements in the signs and axes of the result index file, every text escaped.
#pragma once

#include <ostream>
#include <string>

#include "results/run_results.h"

namespace tavro::results {

/// The version of the file's layout, its "formatVersion": a reader refuses a newer one.
inline constexpr int kResultsJsonFormat = 1;

/// Writes the JSON text of the run, indented by two, ending with a newline. Text from the input
/// that is not valid UTF-8 is written with replacement characters, so the file always parses.
/// The analyses, and within one its piles' values along them, are formed and written one at a
/// time, so that the document of a large group is never held whole in memory.
void writeResultsJson(const CollectedRun& run, std::ostream& out);

/// The same text as a string.
std::string resultsJson(const CollectedRun& run);

}  // namespace tavro::results
