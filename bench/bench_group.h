// A square group of steel pipe piles in soft clay over sand for the benchmarks of the cap
// solvers: its model, tables and evaluation services.
#pragma once

#include <memory>

#include "bench_pile.h"
#include "group/cap_equilibrium.h"
#include "io/channels.h"
#include "prepare/model_preparation.h"
#include "protocol/unit_labels.h"
#include "soil/curve_store.h"

namespace tavro::bench {

inline constexpr double kPi = 3.141592653589793;

/// The tables of a benchmark model and the evaluation services over them.
struct BenchTables {
  std::unique_ptr<AnalysisModel> m = std::make_unique<AnalysisModel>();
  std::unique_ptr<PileTable> piles = std::make_unique<PileTable>();
  std::unique_ptr<SectionProperties> sections = std::make_unique<SectionProperties>();
  std::unique_ptr<SoilProfile> profile = std::make_unique<SoilProfile>();
  std::unique_ptr<CurveStore> curves = std::make_unique<CurveStore>();
  std::unique_ptr<PileLoads> loads = std::make_unique<PileLoads>();
  std::unique_ptr<PileResponseState> response = std::make_unique<PileResponseState>();
  std::unique_ptr<PileEvaluationWork> work = std::make_unique<PileEvaluationWork>();

  BenchTables() = default;
  BenchTables(const BenchTables&) = delete;
  BenchTables& operator=(const BenchTables&) = delete;
  ~BenchTables() { closeAllChannels(); }

  PileEvaluationServices services() {
    return {*m,        *piles, *loads,        {*m, *piles, *curves, *profile, *sections},
            *response, *work,  pyCurveModuli, LateralPrintMode::None};
  }
};

/// The model the cap benchmarks share (analysisType 3 in space, 2 in the plane): the output
/// channels on /dev/null, one load case of the usual controls, 24 in steel pipe piles 100 ft
/// long in 100 elements, 25 ft of soft clay over sand, a linear input axial curve and, in
/// space, a linear input torque curve.
inline void setUpClayOverSand(BenchTables& t, int analysisType) {
  for (int channel : {kStatusFile, kResultIndex, kReport, kSummaryFile, kCaseStatusLog,
                      kCapIterationTrace, kCaseSummaryWork}) {
    openChannel(channel, "/dev/null", OpenMode::TextOutput);
  }
  AnalysisModel& m = *t.m;
  setUnitLabels(1);
  setAlongPileHeadings(analysisType);
  resetRunConstants(m);
  m.PI = kPi;
  m.control.unitsCode = kEnglishUnits;
  m.control.analysisType = analysisType;
  CurrentAnalysis& c = m.current;
  c.loadingType = 1;
  c.cycles = 1.0;
  c.capTolerance = 1.0E-4;
  c.pileDeflectionTolerance = 1.0E-5;
  c.maxFoundationIterations = 100;
  c.maxPileIterations = 100;
  c.incrementFactor = 1.0;
  c.minimumIncrementFactor = 0.01;
  c.bendingReductionFactor = c.shearReductionFactor = 1.0;
  c.printOption = 1;
  c.printEveryNodes = 10;
  m.nLoadCases = 1;
  for (int k = 1; k <= 25; ++k) m.loadCases[1].outputSelection(k) = 1;

  bench::setUniformPile(m, *t.sections, {1200.0, 29.0E6, 24.0, 36.9, 2549.0});

  m.nSoilLayers = 2;
  SoilLayer& clay = m.soilLayers[1];
  clay.type = kSoftClay;
  clay.xTop = 0.0;
  clay.xBottom = 300.0;
  SoilLayer& sand = m.soilLayers[2];
  sand.type = kSand;
  sand.xTop = 300.0;
  sand.xBottom = 1500.0;
  for (int line = 1; line <= 2; ++line) {
    clay.points[line][1] = 0.0318;
    clay.points[line][2] = line == 1 ? 3.5 : 7.0;
    clay.points[line][6] = 0.02;
    sand.points[line][1] = 0.0365;
    sand.points[line][3] = line == 1 ? 34.0 : 37.0;
    sand.points[line][4] = 60.0;
  }
  buildSoilProfile(m, kPi, *t.profile);

  CurveStore& curves = *t.curves;
  curves.nInputAxial = 1;
  MovementCurve& a = curves.inputAxial[1];
  a.nPoints = 3;
  const double axial[3][2] = {{-5.0, -1.0E6}, {0.0, 0.0}, {5.0, 2.0E6}};
  for (int i = 1; i <= 3; ++i) {
    a.movement[i] = axial[i - 1][0];
    a.force[i] = axial[i - 1][1];
  }
  if (analysisType == 2) return;
  curves.nInputTorque = 1;
  MovementCurve& tr = curves.inputTorque[1];
  tr.nPoints = 3;
  const double torque[3][2] = {{-1.0, -1.0E7}, {0.0, 0.0}, {1.0, 1.0E7}};
  for (int i = 1; i <= 3; ++i) {
    tr.movement[i] = torque[i - 1][0];
    tr.force[i] = torque[i - 1][1];
  }
}

/// A group of n × n vertical 24 in steel pipe piles, 100 ft long in 100 elements, at 72 in
/// centres, in 25 ft of soft clay over sand, with linear input axial and torque curves, its
/// piles evaluated on `threads` threads.
struct Group : BenchTables {
  explicit Group(int n, int threads = 1) {
    setEvaluationThreads(threads);
    setUpClayOverSand(*this, 3);

    piles->NPILES = n * n;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        PileTableRow& r = piles->rows[i * n + j + 1];
        r = {};
        r.connectY = r.connectZ = kFixedHead;
        r.property = 1;
        r.lsCurve = r.trCurve = 1;
        r.axialLoadFactor = 1.0;
        r.y = 72.0 * (i - 0.5 * (n - 1));
        r.z = 72.0 * (j - 0.5 * (n - 1));
        r.beta = 0.5 * kPi;
        r.multiplicity = 1.0;
      }
    }
    piles->rows[n * n + 1] = {};
    piles->rows[n * n + 1].x = -48.0;
    resetPileEvaluationWork(*work);
  }
};

}  // namespace tavro::bench
