// Cost of the plane cap: one row evaluation and one complete load case of a 10-row abutment,
// rows of five 24 in steel pipe piles, 100 ft long in 100 elements, in 25 ft of soft clay over
// sand. Each cap iteration evaluates every row seven times (the state and six perturbed ones).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_pile.h"
#include "io/channels.h"
#include "plane/cap_equilibrium_2d.h"
#include "plane/pile_rows.h"
#include "prepare/model_preparation.h"
#include "protocol/unit_labels.h"
#include "soil/curve_store.h"

namespace {

using namespace tavro;

constexpr double kPi = 3.141592653589793;
constexpr int kRows = 10;
constexpr double kPilesPerRow = 5.0;

/// Ten rows at 72 in along Y, the three in front battered 1:4 toward +Y, the others vertical,
/// with linear input axial curves.
struct Abutment {
  std::unique_ptr<AnalysisModel> m = std::make_unique<AnalysisModel>();
  std::unique_ptr<PileTable> piles = std::make_unique<PileTable>();
  std::unique_ptr<SectionProperties> sections = std::make_unique<SectionProperties>();
  std::unique_ptr<SoilProfile> profile = std::make_unique<SoilProfile>();
  std::unique_ptr<CurveStore> curves = std::make_unique<CurveStore>();
  std::unique_ptr<PileLoads> loads = std::make_unique<PileLoads>();
  std::unique_ptr<PileResponseState> response = std::make_unique<PileResponseState>();
  std::unique_ptr<PileEvaluationWork> work = std::make_unique<PileEvaluationWork>();

  Abutment() {
    for (int channel : {kStatusFile, kResultIndex, kReport, kSummaryFile, kCaseStatusLog,
                        kCapIterationTrace, kCaseSummaryWork}) {
      openChannel(channel, "/dev/null", OpenMode::TextOutput);
    }
    setUnitLabels(1);
    setAlongPileHeadings(2);
    resetRunConstants(*m);
    m->PI = kPi;
    m->control.unitsCode = kEnglishUnits;
    m->control.analysisType = 2;
    CurrentAnalysis& c = m->current;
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
    m->nLoadCases = 1;
    for (int k = 1; k <= 25; ++k) m->loadCases[1].outputSelection(k) = 1;

    bench::setUniformPile(*m, *sections, {1200.0, 29.0E6, 24.0, 36.9, 2549.0});

    m->nSoilLayers = 2;
    SoilLayer& clay = m->soilLayers[1];
    clay.type = kSoftClay;
    clay.xTop = 0.0;
    clay.xBottom = 300.0;
    SoilLayer& sand = m->soilLayers[2];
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
    buildSoilProfile(*m, kPi, *profile);

    curves->nInputAxial = 1;
    MovementCurve& a = curves->inputAxial[1];
    a.nPoints = 3;
    const double axial[3][2] = {{-5.0, -1.0E6}, {0.0, 0.0}, {5.0, 2.0E6}};
    for (int i = 1; i <= 3; ++i) {
      a.movement[i] = axial[i - 1][0];
      a.force[i] = axial[i - 1][1];
    }

    piles->NPILES = kRows;
    for (int i = 1; i <= kRows; ++i) {
      PileTableRow& r = piles->rows[i];
      r = {};
      r.connectY = r.connectZ = kFixedHead;
      r.property = 1;
      r.lsCurve = 1;
      r.axialLoadFactor = 1.0;
      r.multiplicity = kPilesPerRow;
      r.pileSpacing = 72.0;
      r.planeY = 72.0 * (i - 0.5 * (kRows + 1));
      r.y = r.planeY;
      r.planeSlope = i > kRows - 3 ? 0.24497866312686414 : 0.0;  // atan(1/4)
      r.beta = 0.5 * kPi;
    }
    piles->rows[kRows + 1] = {};
    piles->rows[kRows + 1].x = -48.0;
    resetPileEvaluationWork(*work);
  }
  ~Abutment() { closeAllChannels(); }

  PileEvaluationServices services() {
    return {*m,        *piles, *loads,        {*m, *piles, *curves, *profile, *sections},
            *response, *work,  pyCurveModuli, LateralPrintMode::None};
  }
};

void BM_EvaluateRow(benchmark::State& state) {
  Abutment a;
  PileEvaluationServices s = a.services();
  RowHeadState head{};
  int flag = 0;
  for (auto _ : state) {
    if (evaluateRow(s, kRows, {0.05, 0.4, -5.0E-4}, head, flag) != kOk) {
      state.SkipWithError("evaluation failed");
    }
    benchmark::DoNotOptimize(head.fOrigin.data());
  }
  state.counters["iterations"] = a.work->lateral.iterations;
}
BENCHMARK(BM_EvaluateRow)->Unit(benchmark::kMicrosecond);

/// A load case: 150 kips per pile down, 15 kips per pile across at the top of the cap (48 in
/// above the pile heads), in one increment, with the reporting pass.
void BM_PlaneLoadCase(benchmark::State& state) {
  Abutment a;
  const double count = kRows * kPilesPerRow;
  const Vector6 load = {150.0E3 * count, 15.0E3 * count, 0.0, 0.0, 0.0, -48.0 * 15.0E3 * count};
  int iterations = 0;
  for (auto _ : state) {
    resetPileEvaluationWork(*a.work);
    PileEvaluationServices s = a.services();
    CapSolution out;
    if (solveCapEquilibrium2D(s, {false, 1, 1, load}, out) != kOk ||
        out.outcome != CapOutcome::Completed) {
      state.SkipWithError("load case failed");
    }
    iterations = out.iterations;
  }
  state.counters["global iterations"] = iterations;
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_PlaneLoadCase)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
