// Cost of the force of every row of a plane frame on its cap, the evaluation a plane cap
// iteration repeats seven times: 10 rows of 100-element piles in soft clay over sand, evaluated
// one after the other and on two threads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench_pile.h"
#include "io/channels.h"
#include "plane/pile_rows.h"
#include "protocol/unit_labels.h"
#include "soil/curve_store.h"

namespace {

using namespace tavro;

constexpr double kPi = 3.141592653589793;

/// n rows of three 24 in steel pipe piles, 100 ft long, 72 in apart, every third row battered
/// 1 in 6, in 25 ft of soft clay over sand, with a linear input axial curve.
struct Frame {
  std::unique_ptr<AnalysisModel> m = std::make_unique<AnalysisModel>();
  std::unique_ptr<PileTable> piles = std::make_unique<PileTable>();
  std::unique_ptr<SectionProperties> sections = std::make_unique<SectionProperties>();
  std::unique_ptr<SoilProfile> profile = std::make_unique<SoilProfile>();
  std::unique_ptr<CurveStore> curves = std::make_unique<CurveStore>();
  std::unique_ptr<PileLoads> loads = std::make_unique<PileLoads>();
  std::unique_ptr<PileResponseState> response = std::make_unique<PileResponseState>();
  std::unique_ptr<PileEvaluationWork> work = std::make_unique<PileEvaluationWork>();

  explicit Frame(int n) {
    openChannel(kReport, "/dev/null", OpenMode::TextOutput);
    openChannel(kStatusFile, "/dev/null", OpenMode::TextOutput);
    setUnitLabels(1);
    resetRunConstants(*m);
    m->PI = kPi;
    m->control.unitsCode = kEnglishUnits;
    m->control.analysisType = 2;
    CurrentAnalysis& c = m->current;
    c.loadingType = 1;
    c.cycles = 1.0;
    c.pileDeflectionTolerance = 1.0E-5;
    c.maxPileIterations = 100;
    c.bendingReductionFactor = c.shearReductionFactor = 1.0;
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

    piles->NPILES = n;
    for (int g = 1; g <= n; ++g) {
      PileTableRow& r = piles->rows[g];
      r = {};
      r.connectY = kFixedHead;
      r.property = 1;
      r.lsCurve = 1;
      r.axialLoadFactor = 1.0;
      r.multiplicity = 3.0;
      r.planeY = 72.0 * (g - 0.5 * (n + 1));
      r.planeSlope = g % 3 == 0 ? std::atan(1.0 / 6.0) : 0.0;
    }
    piles->rows[n + 1] = {};
    resetPileEvaluationWork(*work);
  }
  ~Frame() { closeAllChannels(); }

  PileEvaluationServices services() {
    return {*m,        *piles, *loads,        {*m, *piles, *curves, *profile, *sections},
            *response, *work,  pyCurveModuli, LateralPrintMode::None};
  }
};

/// One evaluation of every row for a cap displacement that settles, shifts and turns the cap,
/// on the second argument's number of threads.
void BM_EvaluateAllRows(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  setEvaluationThreads(threads);
  Frame f(n);
  PileEvaluationServices s = f.services();
  const Vector3 D = {0.05, 0.4, -2.0E-4};
  Vector3 R{};
  for (auto _ : state) {
    if (evaluateAllRows(s, D, R) != kOk) state.SkipWithError("evaluation failed");
    benchmark::DoNotOptimize(R.data());
  }
  state.counters["rows"] = n;
  state.counters["threads"] = threads;
}
BENCHMARK(BM_EvaluateAllRows)
    ->ArgNames({"rows", "threads"})
    ->Args({10, 1})
    ->Args({10, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
