/*
 * Checks an input data file without running an analysis: it loads the file, runs the engine's
 * reader into the shared model with no curve output, and on success prints a labelled summary
 * followed by warnings about input that is legal but suspicious. Each summary helper turns one
 * part of AnalysisModel into text. The warning helpers (switchWarnings and pileWarnings, with
 * inputTextFacts supplying what the model drops from the raw text) read the model again after the
 * read. model() is shared state, so each entry point calls setFixedSettings and resetRunConstants
 * before readInputFile and closeAllChannels after it; runSizeOf repeats the same read only to
 * count load cases and combinations.
 */
#include "cli/check_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "cli/exit_status.h"
#include "input/input_reader.h"
#include "io/channels.h"
#include "io/free_format_input.h"
#include "pile/axial_torsional.h"
#include "plane/pile_rows.h"

namespace tavro::cli {
namespace {

// The reader opens the curve data file as the run does; a check writes no file.
constexpr const char* kNoCurveDataFile = "/dev/null";

// Drops trailing spaces only, not tabs; an empty or all-blank view gives an empty string because
// find_last_not_of returns npos there.
std::string trimmedRight(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

// Maps soil type codes 1 to 11 to names; any other code returns nullptr, which layersText reports
// as "type N (as soft clay)".
const char* soilTypeName(int type) {
  switch (type) {
    case 1: return "soft clay";
    case 2: return "stiff clay with free water";
    case 3: return "stiff clay without free water";
    case 4: return "sand";
    case 5: return "input p-y curves";
    case 6: return "vuggy limestone";
    case 7: return "silt";
    case 8: return "sand (API)";
    case 9: return "weak rock";
    case 10: return "stiff clay with initial k";
    case 11: return "liquefied sand";
    default: return nullptr;
  }
}

// Codes 1 and 2 name fixed unit systems; every other code, 0 included, is shown as user units.
const char* unitsName(int unitsCode) {
  switch (unitsCode) {
    case 1: return "English (pounds, inches)";
    case 2: return "SI (kilonewtons, metres)";
    default: return "user units (F, L)";
  }
}

// Types 2 and 3 get names and any other number prints as "type N"; each cap option counts as on at
// 1 or above. Example: type 3, flexible 0, embedment 1 gives "three-dimensional, rigid cap,
// embedded".
std::string analysisName(const ControlParameters& c) {
  std::string text = c.analysisType == 2   ? "two-dimensional"
                     : c.analysisType == 3 ? "three-dimensional"
                                           : "type " + std::to_string(c.analysisType);
  text += c.flexibleCapOption >= 1 ? ", flexible cap" : ", rigid cap";
  if (c.capEmbedmentOption >= 1) text += ", embedded";
  return text;
}

std::string pilesText(const AnalysisModel& m) {
  // For any analysis type but 2, the group count is shown as it is; for rows, the pile counts of
  // rows 1..n are summed, so rows of 3 and 4 piles give "7 in 2 rows".
  if (m.control.analysisType != 2) return std::to_string(m.nPileGroups);
  long piles = 0;
  for (int i = 1; i <= m.nPileGroups; ++i) piles += m.pileRows[i].pileCount;
  return std::to_string(piles) + " in " + std::to_string(m.nPileGroups) +
         (m.nPileGroups == 1 ? " row" : " rows");
}

// Gives the count followed by the layer names in input order, e.g. "2: soft clay, sand"; the layer
// array is indexed from 1.
std::string layersText(const AnalysisModel& m) {
  std::string text = std::to_string(m.nSoilLayers);
  for (int i = 1; i <= m.nSoilLayers; ++i) {
    const int type = m.soilLayers[i].type;
    const char* name = soilTypeName(type);
    text += i == 1 ? ": " : ", ";
    text += name != nullptr ? name : "type " + std::to_string(type) + " (as soft clay)";
  }
  return text;
}

// Counts the rows 1..count that the predicate marks and appends the number only when it is
// nonzero, e.g. 5 cases with 2 skipped give "5 (2 skipped)".
template <class Row, class Skip>
std::string countWithSkipped(int count, const Row& rows, Skip skipped) {
  int skips = 0;
  for (int i = 1; i <= count; ++i) skips += skipped(rows[i]) ? 1 : 0;
  std::string text = std::to_string(count);
  if (skips > 0) text += " (" + std::to_string(skips) + " skipped)";
  return text;
}

// Lists a table only when its switch is exactly 1; 2 or any other value counts as off here, as the
// switchWarnings message says. With nothing on, the result is "none".
std::string optionalText(const ControlParameters& c) {
  struct Switch {
    int value;
    const char* name;
  };
  const Switch switches[] = {
      {c.printPyCurvesOn, "p-y curves to print"},
      {c.userPyCurvesOn, "input p-y curves"},
      {c.userAxialCurvesOn, "axial load-displacement curves"},
      {c.userTorqueCurvesOn, "torque-rotation curves"},
      {c.nonlinearBendingOn, "moment-curvature sets"},
      {c.depthFactorsOn, "reduction factors along depth"},
      {c.soilMovementOn, "soil movement"},
      {c.curveDataFileOn, "curve data file"},
  };
  std::string text;
  for (const Switch& s : switches) {
    if (s.value != 1) continue;
    text += (text.empty() ? "" : ", ") + std::string(s.name);
  }
  return text.empty() ? "none" : text;
}


// ---- Warnings -------------------------------------------------------------------------------

constexpr double kDegree = 3.141592653589793 / 180.0;
/// The smallest angle between a pile axis and the horizontal that passes without a warning.
constexpr double kLeastAngleFromHorizontal = 45.0;
/// Fewer elements than this in clay at the ground surface give head deflections more than a
/// few per cent too large.
constexpr int kClayElementsAdvised = 50;
/// Two coordinates closer than this (relative to their size) are the same place.
constexpr double kSamePlace = 1.0E-6;

// Uses %g, so 48.0 prints as "48" and 600.0 as "600", as the warning texts in the tests expect.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

/// The angle in degrees between the horizontal and an axis whose vertical component is `sine`.
double degreesFromHorizontal(double sine) {
  // fabs gives the same angle to axes pointing up and down, and min keeps a value rounded just
  // above 1 inside the domain of asin. Example: sine 0.5 gives 30 degrees.
  return std::asin(std::min(1.0, std::fabs(sine))) / kDegree;
}

bool samePlace(double a, double b) {
  // The tolerance is relative, with a floor of 1: near zero it is an absolute 1e-6, and for large
  // values it is 1e-6 of the larger magnitude, so 1000 and 1000.0005 count as the same place.
  return std::fabs(a - b) <= kSamePlace * std::max({1.0, std::fabs(a), std::fabs(b)});
}

/// One pile (three dimensions) or row of piles (two dimensions) as the warnings see it.
struct PileLook {
  std::string name;       // "pile 3 (line 27)"
  // X grows downward: the ground surface of the pile is at headX plus ground.
  double headX;
  double ground;          // depth of the ground surface below the head
  // A 1-based index into pileProperties; pileWarnings checks its range before using it.
  int property;
  bool ownCurves;         // takes its whole lateral resistance from an input p-y set
  double fromHorizontal;  // angle between the axis and the horizontal, degrees
  std::string angles;     // the input's angles, for the message
};

// Builds one look per group, indexed from 1, so the warnings need not tell rows and groups apart.
std::vector<PileLook> pileLooks(const AnalysisModel& m) {
  const bool plane = m.control.analysisType == 2;
  std::vector<PileLook> looks;
  for (int i = 1; i <= m.nPileGroups; ++i) {
    PileLook p;
    p.name = (plane ? "pile row " : "pile ") + std::to_string(i);
    // The line number is added only when the reader recorded one, that is, when it is above 0.
    if (m.pileRowLines[i] > 0) p.name += " (line " + std::to_string(m.pileRowLines[i]) + ")";
    if (plane) {
      const PileRow& r = m.pileRows[i];
      p.headX = r.vertical;
      p.ground = r.ground;
      p.property = r.property;
      p.ownCurves = m.control.userPyCurvesOn == 1 && r.pyCurveSet > 0;
      // A row's slope is measured from the vertical, so its cosine is the vertical component:
      // slope 60 gives 30 degrees from the horizontal.
      p.fromHorizontal = degreesFromHorizontal(std::cos(r.slope * kDegree));
      p.angles = "slope " + number(r.slope) + "; a vertical row has slope 0";
    } else {
      const PileGroup& g = m.pileGroups[i];
      p.headX = g.x;
      p.ground = g.ground;
      p.property = g.property;
      p.ownCurves = m.control.userPyCurvesOn == 1 && g.pyCurveSet > 0;
      // beta is measured below the horizontal, so its sine is the vertical component: beta 150
      // gives sine 0.5, which is 30 degrees from the horizontal.
      p.fromHorizontal = degreesFromHorizontal(std::sin(g.beta * kDegree));
      p.angles = "alpha " + number(g.alpha) + ", beta " + number(g.beta) +
                 "; beta is the angle below the horizontal, 90 for a vertical pile";
    }
    looks.push_back(p);
  }
  return looks;
}

// Only these four types are taken as clay for the element-count warning; silt and the other types
// are not.
bool isClay(int type) {
  return type == kSoftClay || type == kStiffClayWithFreeWater ||
         type == kStiffClayWithoutFreeWater || type == kStiffClayInitialK;
}

/// The layer holding X (a layer's top belongs to it), 0 when none does.
int layerAt(const AnalysisModel& m, double x) {
  // Intervals are half-open, so a point on the boundary between two layers belongs to the lower
  // one, and a point at the bottom of the deepest layer returns 0.
  for (int l = 1; l <= m.nSoilLayers; ++l) {
    if (x >= m.soilLayers[l].xTop && x < m.soilLayers[l].xBottom) return l;
  }
  return 0;
}

/// The X of the last node of a pile whose head is at `headX`: the nodes step down by the
/// element length along X, whatever the batter, as the analysis lays them out.
double tipNodeX(double headX, const PileProperty& prop) {
  // Adds h once per element instead of multiplying, so the tip follows node-by-node stepping.
  // Example: 60 elements over 600 give h 10 and a tip at headX + 600. The caller ensures
  // increments is at least 1.
  const double h = prop.length / prop.increments;
  double x = headX;
  for (int k = 2; k <= prop.increments + 1; ++k) x += h;
  return x;
}

// Checks each pile in file order, so the messages come pile by pile: axis angle, head height,
// ground mismatch, tip depth, and then clay element count. With no layers, the soil top and bottom
// are 0 and only the first two checks run.
void pileWarnings(const AnalysisModel& m, std::vector<std::string>& out) {
  const bool layers = m.nSoilLayers >= 1;
  const double soilTop = layers ? m.soilLayers[1].xTop : 0.0;
  const double deepest = layers ? m.soilLayers[m.nSoilLayers].xBottom : 0.0;
  // The stop code differs for rows and groups; the tests expect 13 for a row and 3 for a group.
  const ErrorCode lengthCode =
      m.control.analysisType == 2 ? kRowBelowDeepestLayer : kPileBelowDeepestLayer;
  // Holds one flag per pile property (index 0 is unused), so the clay warning is given once per
  // property, on the first pile that meets the condition.
  std::vector<bool> clayWarned(m.nPileProperties + 1, false);
  for (const PileLook& p : pileLooks(m)) {
    if (p.fromHorizontal < kLeastAngleFromHorizontal) {
      char angle[32];
      std::snprintf(angle, sizeof angle, "%.1f", p.fromHorizontal);
      out.push_back(p.name + ": the axis lies " + angle + " degrees from the horizontal (" +
                    p.angles + ")");
    }
    // Warns only when the ground lies deeper below the head than the cap is thick, with samePlace
    // absorbing rounding: ground 36 under a 36 cap passes, and 48 warns.
    if (p.ground > m.cap.capThickness && !samePlace(p.ground, m.cap.capThickness)) {
      out.push_back(p.name + ": the head stands " + number(p.ground) +
                    " above the ground (ground is the depth of the ground surface below the "
                    "head), more than the cap thickness " + number(m.cap.capThickness));
    }
    // Piles that take all their resistance from input curves, and models without layers, skip the
    // soil-based checks that follow.
    if (p.ownCurves || !layers) continue;
    const double groundX = p.headX + p.ground;
    if (!samePlace(groundX, soilTop)) {
      out.push_back(p.name + ": its ground surface, X = " + number(groundX) + " (head X " +
                    number(p.headX) + " plus ground " + number(p.ground) +
                    "), is not the top of the soil layers, X = " + number(soilTop) +
                    "; the p-y curves take their depths from X = " + number(groundX));
    }
    // Property indexes outside 1..nPileProperties and properties with no elements skip the rest,
    // which indexes the property and divides by its increments.
    if (p.property < 1 || p.property > m.nPileProperties) continue;
    const PileProperty& prop = m.pileProperties[p.property];
    if (prop.increments < 1) continue;
    const double tip = tipNodeX(p.headX, prop);
    // The kEps6 margin lets a tip exactly on the bottom pass: a 600 tip over a 600 bottom is
    // quiet, and over a 500 bottom it warns.
    if (tip - deepest > kEps6) {
      out.push_back(p.name + ": the tip, X = " + number(tip) +
                    ", lies below the bottom of the deepest soil layer, X = " + number(deepest) +
                    "; the analysis would stop with result code " + std::to_string(lengthCode));
    }
    // The first soil the pile meets: at its ground surface, or at the top of the layers.
    const double firstSoilX = std::max(groundX, soilTop);
    const int layer = layerAt(m, firstSoilX);
    // Goes on only when a layer holds the first soil, that layer is clay, and this property has
    // not yet been warned about; properties with enough elements are then skipped.
    if (layer == 0 || !isClay(m.soilLayers[layer].type) || clayWarned[p.property]) continue;
    if (prop.increments >= kClayElementsAdvised) continue;
    // Clay without strength at the ground resists like sand, from zero.
    const SoilLayer& s = m.soilLayers[layer];
    const double thickness = s.xBottom - s.xTop;
    // Interpolates linearly between the layer's first and second points at the fraction of its
    // thickness that lies above firstSoilX; a zero-thickness layer uses the first point. Example:
    // a layer from 0 to 800 met at X 0 gives share 0 and the first point's value.
    const double share = thickness > 0.0 ? (firstSoilX - s.xTop) / thickness : 0.0;
    const double cohesion = s.points[1][2] + share * (s.points[2][2] - s.points[1][2]);
    if (cohesion <= 0.0) continue;
    clayWarned[p.property] = true;
    out.push_back("pile property " + std::to_string(p.property) + " has " +
                  std::to_string(prop.increments) + " elements and " + p.name +
                  " meets clay at the ground surface, where the head deflection converges only "
                  "in proportion to the element length: use " +
                  std::to_string(kClayElementsAdvised) + " elements or more");
  }
}

/// Whether some pile refers to rows of an optional table.
struct TableUse {
  bool pyCurves = false;
  bool axialCurves = false;
  bool torqueCurves = false;
  bool bendingSets = false;
  bool depthFactors = false;
};

// Sets a flag when any row, group, layer or section refers to a table. Rows and groups mark p-y
// use for any nonzero set but axial, torque and depth use only for positive ones. Rows have no
// torque field, so torqueCurves stays false for them. A user-curve layer also marks p-y use, and
// bending counts from either the Y or the Z set of any section.
TableUse tableUse(const AnalysisModel& m) {
  TableUse use;
  const bool plane = m.control.analysisType == 2;
  for (int i = 1; i <= m.nPileGroups; ++i) {
    if (plane) {
      const PileRow& r = m.pileRows[i];
      use.pyCurves |= r.pyCurveSet != 0;
      use.axialCurves |= r.axialCurve > 0;
      use.depthFactors |= r.depthFactorSet > 0;
    } else {
      const PileGroup& g = m.pileGroups[i];
      use.pyCurves |= g.pyCurveSet != 0;
      use.axialCurves |= g.lsCurve > 0;
      use.torqueCurves |= g.trCurve > 0;
      use.depthFactors |= g.depthFactorSet > 0;
    }
  }
  for (int l = 1; l <= m.nSoilLayers; ++l) use.pyCurves |= m.soilLayers[l].type == kUserCurves;
  for (int p = 1; p <= m.nPileProperties; ++p) {
    const PileProperty& prop = m.pileProperties[p];
    for (int k = 1; k <= prop.nSections; ++k) {
      use.bendingSets |= prop.sections[k].nlEISetY > 0 || prop.sections[k].nlEISetZ > 0;
    }
  }
  return use;
}

// For each switch the first matching case wins: on with an empty table, on but unreferenced, or a
// value other than 0 and 1. Tables without per-pile references carry used = true, so they never
// get the "no pile uses" message.
void switchWarnings(const AnalysisModel& m, const InputTextFacts& facts,
                    std::vector<std::string>& out) {
  const ControlParameters& c = m.control;
  const TableUse use = tableUse(m);
  struct Switch {
    const char* name;
    int value;
    const char* table;
    int rows;
    bool used;  // some pile or layer refers to it (true where no reference exists)
  };
  const Switch switches[] = {
      {"printPyCurvesOn", c.printPyCurvesOn, "Table N (p-y curves to print)", m.nPrintedPyCurves,
       true},
      {"userPyCurvesOn", c.userPyCurvesOn, "Table G (input p-y curves)", m.nPyCurveSets,
       use.pyCurves},
      {"userAxialCurvesOn", c.userAxialCurvesOn, "Table H (axial load-displacement curves)",
       m.nAxialCurves, use.axialCurves},
      {"userTorqueCurvesOn", c.userTorqueCurvesOn, "Table I (torque-rotation curves)",
       m.nTorqueCurves, use.torqueCurves},
      {"nonlinearBendingOn", c.nonlinearBendingOn, "Table J (moment-curvature sets)",
       m.nMomentCurvatureSets, use.bendingSets},
      {"depthFactorsOn", c.depthFactorsOn, "Table J1 (reduction factors along depth)",
       m.nDepthFactorSets, use.depthFactors},
      {"soilMovementOn", c.soilMovementOn, "Table J2 (soil movement)", m.soilMovement.nPoints,
       true},
      {"curveDataFileOn", c.curveDataFileOn, "the curve data options", m.curveData.nCurvePoints,
       true},
  };
  // In two-dimensional runs, a printPyCurvesOn value other than 0 and 1 is not reported.
  const bool planeLegacyEcho = c.analysisType == 2;
  for (const Switch& s : switches) {
    const std::string name = std::string(s.name) + " is " + std::to_string(s.value);
    if (s.value == 1 && s.rows <= 0) {
      out.push_back(name + " but " + s.table + " is empty");
    } else if (s.value == 1 && !s.used) {
      out.push_back(name + " but no pile uses " + s.table);
    } else if (s.value != 0 && s.value != 1 &&
               !(planeLegacyEcho && std::string_view(s.name) == "printPyCurvesOn")) {
      out.push_back(name + ": " + s.table + " is read only when it is 1, and is not read");
    }
  }
  // firstUnreadLine is the first non-blank line at or after the line where the reader stopped, as
  // inputTextFacts finds it.
  if (facts.firstUnreadLine > 0) {
    out.push_back("the lines from line " + std::to_string(facts.firstUnreadLine) +
                  " on are not read: the input ends with the last table that record A "
                  "switches on (is a switch 0 that should be 1?)");
  }
}

std::string caseList(const std::vector<int>& cases) {
  // The prefix is singular for a single case: {1} gives "load case 1", and {2, 5} gives "load
  // cases 2, 5".
  std::string text = cases.size() == 1 ? "load case " : "load cases ";
  for (std::size_t k = 0; k < cases.size(); ++k) text += (k ? ", " : "") + std::to_string(cases[k]);
  return text;
}

}  // namespace

// Collects the features in a fixed order. Options 1 and 3 both show as estimated factors and 2 as
// given; 0 and any other value add nothing. The case flags hold when any case or combination sets
// them, and loadingType 0 counts as cyclic.
std::string analysisPieces(const AnalysisModel& m) {
  const ControlParameters& c = m.control;
  std::vector<std::string> pieces;
  const int option = c.reductionFactorOption;
  if (option == 1 || option == 3) pieces.push_back("group reduction factors (estimated)");
  if (option == 2) pieces.push_back("group reduction factors (given)");
  if (m.caseEnvelope.enabled >= 1) pieces.push_back("load case envelopes");
  if (m.combinationEnvelope.enabled >= 1) pieces.push_back("combination envelopes");
  std::vector<int> stiffness;
  bool cyclic = false, distributed = false, axialAlong = false;
  for (int i = 1; i <= m.nLoadCases; ++i) {
    const LoadCase& lc = m.loadCases[i];
    // A case is listed when its stiffness mode is 1 or more or computeStiffness is 1.
    if (lc.stiffnessMode() >= 1 || lc.computeStiffness() == 1) stiffness.push_back(i);
    cyclic |= lc.loadingType() == 0;
    distributed |= lc.nDistributedLoads() > 0;
    axialAlong |= lc.axialLoadVariation() >= 1;
  }
  for (int i = 1; i <= m.nCombinations; ++i) {
    cyclic |= m.combinations[i].loadingType() == 0;
    axialAlong |= m.combinations[i].axialLoadVariation() >= 1;
  }
  if (!stiffness.empty()) pieces.push_back("stiffness estimation (" + caseList(stiffness) + ")");
  if (c.capEmbedmentOption >= 1) pieces.push_back("embedded cap");
  if (c.flexibleCapOption >= 1) pieces.push_back("flexible cap");
  // Printed curves need the switch at 1 and at least one row to print; the other switches below
  // need only the switch.
  if (c.printPyCurvesOn == 1 && m.nPrintedPyCurves > 0) pieces.push_back("printed p-y curves");
  if (c.curveDataFileOn == 1) pieces.push_back("curve data file");
  if (c.nonlinearBendingOn == 1) pieces.push_back("nonlinear bending");
  if (c.depthFactorsOn == 1) pieces.push_back("reduction factors along depth");
  if (c.soilMovementOn == 1) pieces.push_back("soil movement");
  if (cyclic) pieces.push_back("cyclic loading");
  if (distributed) pieces.push_back("distributed loads");
  if (axialAlong) pieces.push_back("axial load along the piles");
  std::string text;
  for (const std::string& p : pieces) text += (text.empty() ? "" : ", ") + p;
  return text.empty() ? "plain analysis" : text;
}

InputTextFacts inputTextFacts(std::string_view text, int nextLine) {
  InputTextFacts facts;
  // Drops the three-byte prefix when present so it does not count toward the title length.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int line = 1;
  std::size_t from = 0;
  // The <= test and the break at text.size() measure a last line that has no newline; text ending
  // in a newline yields one extra empty line, which changes nothing.
  while (from <= text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = text.substr(from, end - from);
    if (content.ends_with('\r')) content.remove_suffix(1);
    const std::size_t last = content.find_last_not_of(" \t");
    const std::size_t length = last == std::string_view::npos ? 0 : last + 1;
    if (line == 1) facts.titleLength = length;
    // Only the first such line is kept; lines holding only blanks or tabs never set it.
    if (line >= nextLine && length > 0 && facts.firstUnreadLine == 0) facts.firstUnreadLine = line;
    if (end == text.size()) break;
    from = end + 1;
    ++line;
  }
  return facts;
}

// Messages come in this order: title, then switches, then piles.
std::vector<std::string> inputWarnings(const AnalysisModel& m, const InputTextFacts& facts) {
  std::vector<std::string> out;
  // The title length is measured after trailing blanks are dropped, so 80 characters followed by
  // spaces pass and 81 warn; the tests expect 80 as kTitleWidth.
  if (facts.titleLength > static_cast<std::size_t>(kTitleWidth)) {
    out.push_back("the title has " + std::to_string(facts.titleLength) +
                  " characters: only the first " + std::to_string(kTitleWidth) + " are kept");
  }
  switchWarnings(m, facts, out);
  pileWarnings(m, out);
  return out;
}

// Each label is padded with spaces to 16 columns, so a label must stay within 16 characters.
std::string describeModel(const AnalysisModel& m) {
  const char* groupFactors[] = {"none", "estimated in the direction of the load", "user factors",
                                "estimated for the defined movement"};
  const int option = m.control.reductionFactorOption;
  // Options 0 to 3 index the table; any other option prints as "option N".
  const std::string factors =
      option >= 0 && option <= 3 ? groupFactors[option] : "option " + std::to_string(option);
  std::string text;
  auto line = [&text](const char* label, const std::string& value) {
    text += "  " + std::string(label) + std::string(16 - std::string_view(label).size(), ' ') +
            value + "\n";
  };
  line("title", trimmedRight(m.title.view()));
  line("analysis", analysisName(m.control));
  line("units", unitsName(m.control.unitsCode));
  line("piles", pilesText(m));
  line("soil layers", layersText(m));
  line("group factors", factors);
  line("load cases", countWithSkipped(m.nLoadCases, m.loadCases,
                                      [](const LoadCase& c) { return c.skipCase() == 1; }));
  line("combinations", countWithSkipped(m.nCombinations, m.combinations,
                                        [](const LoadCombination& c) {
                                          return c.skipCombination() == 1;
                                        }));
  line("optional data", optionalText(m.control));
  line("analysis uses", analysisPieces(m));
  return text;
}

// Uses the same setup and read as checkCommand but collects no error list. A load or read failure
// gives the zero RunSize, and after a read the channels and the error detail are cleared before
// returning.
RunSize runSizeOf(const std::string& input) {
  FreeFormatInput in;
  if (!in.load(input)) return {};
  AnalysisModel& m = model();
  setFixedSettings(m);
  resetRunConstants(m);
  const ErrorCode code = readInputFile(in, m, kNoCurveDataFile, nullptr);
  closeAllChannels();
  clearErrorDetail();
  if (code != kOk) return {};
  return {m.nLoadCases, m.nCombinations};
}

int checkCommand(const std::string& input) {
  std::error_code ec;
  // Rejects a directory before loading. Passing ec makes is_directory report failure without
  // throwing, so a missing path goes on to the load and its error.
  if (std::filesystem::is_directory(input, ec)) {
    std::fprintf(stderr, "tavro check: '%s' is a directory, not an input data file\n",
                 input.c_str());
    return kExitFiles;
  }
  FreeFormatInput in;
  if (!in.load(input)) {
    std::fprintf(stderr, "tavro check: cannot read '%s': %s\n", input.c_str(),
                 in.error().found.c_str());
    return kExitFiles;
  }
  AnalysisModel& m = model();
  setFixedSettings(m);
  resetRunConstants(m);
  // Clears the error detail before the read so errorDetail holds only what this file produced.
  clearErrorDetail();
  std::vector<std::string> errors;
  const ErrorCode code = readInputFile(in, m, kNoCurveDataFile, &errors);
  closeAllChannels();
  if (code != kOk) {
    // Every error but the last was a value out of its range or a missing row, which a run
    // meets first: the code shown is the one a run of the file ends with.
    const ErrorCode runCode = errors.size() > 1 ? kRangeError : code;
    // When the reader collected no message, the stored detail becomes the only one printed.
    if (errors.empty()) errors.push_back(errorDetail());
    const ExitStatus status = exitStatusOf(runCode);
    std::fprintf(stderr, "tavro check: %s (result code %d)\n", exitStatusName(status), runCode);
    for (const std::string& error : errors) std::fprintf(stderr, "  %s\n", error.c_str());
    return status;
  }
  std::printf("%s: the input is valid\n%s", input.c_str(), describeModel(m).c_str());
  // Legal but very likely a mistake: said, and the check still passes.
  std::ifstream file(input, std::ios::binary);
  // Reads the file again as raw bytes, because the model keeps neither the full title length nor
  // the lines after the last section read; in.currentLine() tells inputTextFacts where the reader
  // stopped.
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  for (const std::string& warning : inputWarnings(m, inputTextFacts(text, in.currentLine()))) {
    std::printf("  warning: %s\n", warning.c_str());
  }
  // Warnings never change the exit status.
  return kExitCompleted;
}

}  // namespace tavro::cli
