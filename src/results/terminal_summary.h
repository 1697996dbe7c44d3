// The short block per analysis that `tavro run` prints at its end: how the analysis ended, how
// far the cap moved and which piles carry the most.
#pragma once

#include <string>

#include "results/run_results.h"

namespace tavro::results {

/// The extremes over the piles of one analysis that the summary shows.
struct PileExtremes {
  double compression = 0.0;  // largest axial compression at a pile head (0: none)
  int compressionGroup = 0;
  double tension = 0.0;      // largest axial tension at a pile head (0: none)
  int tensionGroup = 0;
  double shear = 0.0;        // largest lateral shear at a pile head, resultant of y and z
  int shearGroup = 0;
  double moment = 0.0;       // largest resultant bending moment at a node of a pile
  int momentGroup = 0;
  double momentDepth = 0.0;  // its depth below the pile head
};

/// The extremes of an analysis's pile-top forces (local axes: a negative axial force on the
/// cap is a pile in compression) and of its along-pile moments.
PileExtremes pileExtremesOf(const CollectedAnalysis& a);

/// Five significant digits; forces and moments of 100000 and more in whole units, as an
/// engineer reads them, rather than with an exponent.
std::string summaryNumber(double v);

/// The count of `warnings` by kind with the piles they name: "bearing 2 (piles 1 4), other 1",
/// or "none".
std::string warningCounts(const std::vector<ResultWarning>& warnings);

/// The summary of every load case and combination of the run (envelopes are left to the
/// files), one short block each, and a closing line when some did not complete.
std::string terminalSummary(const CollectedRun& run);

}  // namespace tavro::results
