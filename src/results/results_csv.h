// The along-pile results of a run as one tidy table (`STEM.csv`) for spreadsheets: one row per
// node of every pile of every analysis, one column per quantity.
#pragma once

#include <ostream>
#include <string>

#include "results/run_results.h"

namespace tavro::results {

/// The CSV text: the heading "analysis,number,pile,node,depth [L]" and one column per
/// quantity that some pile of the run has values for, "key [unit]", in column order; then one
/// row per node, numbers in their shortest form that reads back to the same value. A quantity
/// the pile has no values for is an empty cell, a value that is not a number is "NaN". `node`
/// counts the nodes of the pile from 1 at its head.
void writeResultsCsv(const CollectedRun& run, std::ostream& out);

/// The same text as a string.
std::string resultsCsv(const CollectedRun& run);

}  // namespace tavro::results
