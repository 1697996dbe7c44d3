// The older echo of a plane frame's input: the whole two-dimensional input once more, in the
// tables C to H of an older layout, to the report and the summary file. A run whose
// printed-curves value is 2 or more gets it once, before its first analysis.
#pragma once

#include <string>

#include "model/analysis_model.h"
#include "model/pile_table.h"

namespace tavro {

/// Whether a run whose input gave `printPyCurvesOn` asks for the older echo.
inline bool wantsLegacyEcho2D(int printPyCurvesOn) { return printPyCurvesOn >= 2; }

/// Writes the echo to the report and then to the summary file: the banner with `version`, the
/// title, and the tables; `printPyCurvesOn` is the value the input gave (the echo's KPYOP).
void writeLegacyEcho2D(const AnalysisModel& m, const PileTable& piles, int printPyCurvesOn,
                       const std::string& version);

}  // namespace tavro
