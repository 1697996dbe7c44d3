// The printed p-y curves of a run as CSV (`STEM.py.csv`), taken from the p-y part of the plot
// data file, so that they can be plotted in any tool.
#pragma once

#include <string>
#include <string_view>

namespace tavro::cli {

/// The CSV of the printed p-y curves in a plot data file: the heading "curve,group,depth,y,p",
/// then one row per point of every generated curve, the numbers as the plot data file writes
/// them (depth below the ground surface). False when the file holds no printed p-y curves or
/// their part ends early (`csv` then holds the rows read up to there).
bool pyCurvesCsv(std::string_view plot, std::string& csv);

}  // namespace tavro::cli
