// The results of a run as JSON (`STEM.json`), for scripts and other programs: forces and
// displacements in the signs and axes of the result index file, every text escaped.
#pragma once

#include <ostream>
#include <string>

#include "results/run_results.h"

namespace tavro::results {

/// Writes the JSON text of the run, indented by two, ending with a newline. Text from the input
/// that is not valid UTF-8 is written with replacement characters, so the file always parses.
/// The analyses are formed and written one at a time, so that a large group does not hold its
/// whole document in memory.
void writeResultsJson(const RunResults& run, std::ostream& out);

/// The same text as a string.
std::string resultsJson(const RunResults& run);

}  // namespace tavro::results
