/*
 * Owns the process-wide model in constinit static storage and provides the setters called at
 * entry: fixed settings once, then run constants that also refill every pile factor table with
 * 1.0. Load type codes map to blank-padded names.
 */
#include "model/analysis_model.h"

#include <iterator>

namespace tavro {
namespace {
// Load type names, each blank-padded to 32 characters.
constexpr std::string_view kLoadTypeNames[] = {
    "Dead, DL                        ", "Live, LL                        ",
    "Seismic, EQ                     ", "Impact, IM                      ",
    "Wind, WN                        ", "Water, WT                       ",
    "Ice, IC                         ", "Soils, Hsl                      ",
    "Roof Live, Lr                   ", "Rain, Rn                        ",
    "Snow, Sn                        ", "Temperature, Tm                 ",
};
constexpr std::string_view kSpecialLoadType = "Special, Sp                     ";

// Static storage, zero-initialised at load: the model is far too large for any stack.
constinit AnalysisModel theModel{};
}  // namespace

AnalysisModel& model() { return theModel; }

std::string_view loadTypeName(int code) {
  constexpr int kNamed = static_cast<int>(std::size(kLoadTypeNames));
  // Both bounds are checked, so negative codes also fall back to the special name; code 4, for
  // example, gives the Wind entry.
  return code >= 0 && code < kNamed ? kLoadTypeNames[code] : kSpecialLoadType;
}

void setFixedSettings(AnalysisModel& m) {
  m.METHOD = kMethod;
  m.capSolverOption = kCapSolverOption;
}

void resetRunConstants(AnalysisModel& m) {
  m.PI = kEntryPi;
  m.EPS14 = kEps14;
  m.EPS6 = kEps6;
  m.EPS5 = kEps5;
  // All six tables are filled across all 2001 rows, so factors left by a previous run never carry
  // over.
  for (auto& table : m.pileFactors) table.fill(1.0);
}

}  // namespace tavro
