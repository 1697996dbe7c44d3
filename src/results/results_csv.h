// The along-pile results of a run as one tidy table (`STEM.csv`) for spreadsheets: one row per
// printed node of every pile of every analysis, one column per quantity.
#pragma once

#include <ostream>
#include <string>

#include "results/run_results.h"

namespace tavro::results {

/// The CSV text: the heading "analysis,number,pile,node,depth [L]" and one column per
/// quantity that some table of the run printed, "key [unit]", in column order; then one row
/// per printed node. A quantity the pile's table did not print is an empty cell, a value the
/// report could not print as a number is "NaN". `node` counts the printed nodes of the pile
/// from 1 at its head.
void writeResultsCsv(const RunResults& run, std::ostream& out);

/// The same text as a string.
std::string resultsCsv(const RunResults& run);

}  // namespace tavro::results
