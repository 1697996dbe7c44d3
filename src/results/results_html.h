// The results of a run as one self-contained page (`STEM.html`) that a person opens in a browser
// and prints: the summary, drawings of the group with the loads, the values along the piles as
// plots, the pile-head forces and the run's curves. No script and no network: inline SVG and CSS,
// written as HTML5 that an XML parser also reads.
#pragma once

#include <ostream>
#include <string>

#include "results/run_results.h"

namespace tavro::results {

/// Groups with more piles than this draw every pile's curve in one grey and bring out, in each
/// plot, the two piles that hold the largest and the smallest value.
inline constexpr int kPilesDrawnApart = 30;

/// Writes the page of `run`. Every text from the input is escaped; the analyses are formed and
/// written one at a time.
void writeResultsHtml(const CollectedRun& run, std::ostream& out);

/// The same page as a string.
std::string resultsHtml(const CollectedRun& run);

}  // namespace tavro::results
