#include "prepare/model_preparation.h"

#include <algorithm>
#include <cmath>

#include "group/pile_geometry.h"
#include "group/reduction_factors.h"
#include "io/numeric.h"
#include "model/node_table.h"
#include "pile/axial_torsional.h"
#include "plane/pile_rows.h"
#include "prepare/input_echo.h"
#include "report/result_collector.h"
#include "soil/load_transfer.h"
#include "soil/torque_curve.h"

namespace tavro {
namespace {

constexpr int kDefaultStiffnessLevels = 10;
/// Stiffness modes from this on estimate by levels, with 12 control values after the levels.
constexpr int kLevelSchemeMode = 11;
constexpr int kLevelSchemeControls = 12;

double degreesToRadians(double degrees, double pi) { return degrees * pi / 180.0; }

bool isThreeDimensional(const AnalysisModel& m) { return m.control.analysisType != 2; }

/// The axial load factor a pile row carries into the analysis: the row's own only with the
/// switch on; otherwise 1.0, whatever a front end left in the unused field.
double axialLoadFactorOf(const AnalysisModel& m, double rowFactor) {
  return m.control.axialLoadFactorOn != 0 ? rowFactor : 1.0;
}

void copyPileGroup(AnalysisModel& m, int i, PileTableRow& row) {
  const PileGroup& g = m.pileGroups[i];
  row = PileTableRow{};
  row.connectY = g.connectY;
  row.connectZ = g.connectZ;
  row.property = g.property;
  row.pyCurveSet = g.pyCurveSet;
  row.lsCurve = g.lsCurve;
  row.trCurve = g.trCurve;
  row.depthFactorSet = g.depthFactorSet;
  row.unusedGroupValue = g.unusedGroupValue;
  row.springY = g.springY;
  row.springZ = g.springZ;
  row.axialLoadFactor = axialLoadFactorOf(m, g.axialLoadFactor);
  row.x = g.x;
  row.xCopy = g.x;
  row.y = g.y;
  row.z = g.z;
  row.alpha = g.alpha;
  row.beta = g.beta;
  row.ground = g.ground;
  row.multiplicity = 1.0;
  // Only the user factors option reads the factor columns; the other options leave the
  // multipliers at 1 or estimate them.
  if (m.control.reductionFactorOption != 2) return;
  m.pileFactors[kPMultiplierY][i] = g.pFactorY;
  m.pileFactors[kPFactorYCopy][i] = g.pFactorY;
  m.pileFactors[kYMultiplierY][i] = g.yFactorY;
  m.pileFactors[kYFactorYCopy][i] = g.yFactorY;
  m.pileFactors[kPFactorZ][i] = g.pFactorZ;
  m.pileFactors[kYFactorZ][i] = g.yFactorZ;
}

void copyPileRow(AnalysisModel& m, int i, PileTableRow& row) {
  const PileRow& r = m.pileRows[i];
  row = PileTableRow{};
  row.connectY = r.connection;
  row.multiplicity = static_cast<double>(r.pileCount);
  row.property = r.property;
  row.pyCurveSet = r.pyCurveSet;
  row.lsCurve = r.axialCurve;
  row.depthFactorSet = r.depthFactorSet;
  row.springY = r.spring;
  row.pileSpacing = r.pileSpacing;
  row.axialLoadFactor = axialLoadFactorOf(m, r.axialLoadFactor);
  row.x = r.vertical;
  row.xCopy = r.vertical;
  row.y = r.horizontal;
  row.alpha = r.slope;
  row.ground = r.ground;
  if (m.control.reductionFactorOption != 2) return;
  m.pileFactors[kPMultiplierY][i] = r.pFactor;
  m.pileFactors[kYMultiplierY][i] = r.yFactor;
}

}  // namespace

ErrorCode checkPileTips(const AnalysisModel& m, const PileTable& piles, const SoilProfile& soil) {
  const ErrorCode fatalCode =
      isThreeDimensional(m) ? kPileBelowDeepestLayer : kRowBelowDeepestLayer;
  NodeTable nodes{};
  for (int g = 1; g <= piles.NPILES; ++g) {
    if (ErrorCode rc = checkPileLength(m, piles, soil, g, nodes, fatalCode); rc != kOk) return rc;
  }
  return kOk;
}

double groundSurfaceOf(const AnalysisModel& m) {
  return m.nSoilLayers >= 1 ? m.soilLayers[1].xTop : 0.0;
}

void prepareCap(AnalysisModel& m, PileTable& piles) {
  if (isThreeDimensional(m)) {
    m.cap.capWidth = std::sqrt(m.cap.capLength * m.cap.capLength +
                               m.cap.capWidth * m.cap.capWidth);
  }
  piles.capThickness = m.cap.capThickness;
  piles.capWidth = m.cap.capWidth;
}

void prepareLoadCase(LoadCase& loadCase) {
  if (loadCase.stiffnessMode() < 1 || loadCase.nStiffnessValues() != 0) return;
  loadCase.stiffnessValues[1] = single(0.1f);
  for (int k = 2; k <= kDefaultStiffnessLevels; ++k) {
    loadCase.stiffnessValues[k] = std::log10(static_cast<double>(k));
  }
  loadCase.nStiffnessValues() = kDefaultStiffnessLevels;
  // Estimation by levels reads its control values after the levels: here the total-load basis
  // on the whole load vector, without axial loads in the piles, every value 0.
  if (loadCase.stiffnessMode() < kLevelSchemeMode) return;
  for (int k = 1; k <= kLevelSchemeControls; ++k) {
    loadCase.stiffnessValues[kDefaultStiffnessLevels + k] = 0.0;
  }
  loadCase.nStiffnessValues() = kDefaultStiffnessLevels + kLevelSchemeControls;
}

void buildPileTable(AnalysisModel& m, PileTable& piles) {
  // The reader refuses a count outside the table; a model set up otherwise still gets a
  // table whose cap element lies inside it.
  piles.NPILES = std::clamp(m.nPileGroups, 0, kMaxPileGroups);
  for (int i = 1; i <= piles.NPILES; ++i) {
    if (isThreeDimensional(m)) {
      copyPileGroup(m, i, piles[i]);
    } else {
      copyPileRow(m, i, piles[i]);
    }
  }
}

void addCapElement(AnalysisModel& m, PileTable& piles, double groundSurface) {
  // Without piles the cap top is taken from a head level of 0.
  double smallestX = piles.NPILES >= 1 ? piles[1].x : 0.0;
  for (int i = 2; i <= piles.NPILES; ++i) smallestX = std::min(smallestX, piles[i].x);
  piles.capTop = smallestX - piles.capThickness;

  if (piles.NPILES >= 1) m.PI = 2.0 * std::asin(1.0);
  PileTableRow& cap = piles.capElement();
  cap = PileTableRow{};
  cap.x = piles.capTop;
  cap.xCopy = piles.capTop;
  cap.multiplicity = 1.0;
  // The cap's ground is relative to the cap top; it is this run's own ground surface, so that
  // two runs in one process give the same results.
  cap.ground = groundSurface - piles.capTop;
  if (isThreeDimensional(m)) cap.beta = degreesToRadians(90.0, m.PI);
}

void keepPlaneGeometry(const AnalysisModel& m, PileTable& piles) {
  if (isThreeDimensional(m)) return;
  for (int i = 1; i <= piles.NPILES; ++i) {
    PileTableRow& row = piles[i];
    row.planeX = row.x;
    row.planeY = row.y;
    row.planeSlope = degreesToRadians(row.alpha, m.PI);
  }
}

void convertPileAngles(const AnalysisModel& m, PileTable& piles) {
  if (!isThreeDimensional(m)) return;
  for (int i = 1; i <= piles.NPILES; ++i) {
    piles[i].alpha = degreesToRadians(piles[i].alpha, m.PI);
    piles[i].beta = degreesToRadians(piles[i].beta, m.PI);
  }
}

ErrorCode prepareModel(AnalysisModel& m, const PreparedTables& tables) {
  PileTable& piles = tables.piles;
  echoOpening(m);

  // Table B, echoed with the dimensions as read.
  echoPileCap(m);
  prepareCap(m, piles);

  // Table C: each case is echoed with the default stiffness levels it receives.
  echoLoadHeading(m);
  for (int i = 1; i <= m.nLoadCases; ++i) {
    prepareLoadCase(m.loadCases[i]);
    echoLoadCase(m, i);
  }
  echoCombinations(m);
  echoDistributedLoadSets(m);

  // Table D: the pile rows, the cap element with `PI`, then (after the rows are echoed in
  // degrees) the angles in radians.
  buildPileTable(m, piles);
  addCapElement(m, piles, groundSurfaceOf(m));
  keepPlaneGeometry(m, piles);
  echoPileArrangement(m, piles);
  convertPileAngles(m, piles);

  // Table E.
  echoPileProperties(m);
  buildSectionProperties(m, tables.sections);

  // Table F: the soil profile, with the `PI` of the pile arrangement; the echo shows the
  // estimates that the profile gives beside zero input values.
  buildSoilProfile(m, m.PI, tables.soil);
  if (ErrorCode rc = echoSoil(m, piles, tables.soil); rc != kOk) return rc;
  echoPyCurveTables(m);
  // A pile reaching below the layers stops the run here: the curves generated next would look
  // for soil values below the layers and end it with an error about the missing value instead.
  if (ErrorCode rc = checkPileTips(m, piles, tables.soil); rc != kOk) return rc;

  // Table H: the heading and the user curves, the load-settlement curves generated for the
  // pile properties, then those curves. A generation error ends the echo after the user curves.
  echoAxialCurves(m);
  if (ErrorCode rc = prepareLoadSettlementCurves(m, piles, tables.soil, tables.sections,
                                                 curveStore(), loadTransferWork());
      rc != kOk) {
    return rc;
  }
  echoGeneratedAxialCurves(m, curveStore());
  collectStoreCurves(CurveKind::LoadSettlement, m, curveStore());

  // Table I: likewise with the torque-rotation curves.
  echoTorqueCurves(m);
  if (ErrorCode rc = prepareTorqueRotationCurves(m, piles, tables.soil, tables.sections,
                                                 curveStore(), loadTransferWork());
      rc != kOk) {
    return rc;
  }
  echoGeneratedTorqueCurves(m, curveStore());
  if (isThreeDimensional(m)) collectStoreCurves(CurveKind::TorqueRotation, m, curveStore());
  echoBendingDepthAndMovementTables(m);

  // Table K: the factors the run starts with, then their echo. Option 1 estimates them for
  // the equivalent load at the origin of load case 1.
  Vector6 load{};
  if (m.control.reductionFactorOption == 1 && m.nLoadCases >= 1) {
    load = buildCaseLoads(m, piles, 1, pileLoads());
  }
  FactorBasis basis{};
  if (ErrorCode rc = prepareReductionFactors(m, piles, tables.sections, load, basis); rc != kOk) {
    return rc;
  }
  echoReductionFactors(m, piles, basis.diameter, basis.movementY, basis.movementZ);
  return kOk;
}

int handOverToDriver(AnalysisModel& m) {
  const int printPyCurvesOn = m.control.printPyCurvesOn;
  m.control.printPyCurvesOn = 0;
  return printPyCurvesOn;
}

}  // namespace tavro
