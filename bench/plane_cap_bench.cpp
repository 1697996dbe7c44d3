// Cost of the plane cap: one row evaluation and one complete load case of a 10-row abutment,
// rows of five 24 in steel pipe piles, 100 ft long in 100 elements, in 25 ft of soft clay over
// sand. Each cap iteration evaluates every row seven times (the state and six perturbed ones).
#include <benchmark/benchmark.h>


#include "bench_group.h"
#include "plane/cap_equilibrium_2d.h"
#include "plane/pile_rows.h"

namespace {

using namespace tavro;

constexpr int kRows = 10;
constexpr double kPilesPerRow = 5.0;

/// Ten rows at 72 in along Y, the three in front battered 1:4 toward +Y, the others vertical,
/// with linear input axial curves.
struct Abutment : bench::BenchTables {
  Abutment() {
    bench::setUpClayOverSand(*this, 2);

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
      r.beta = 0.5 * bench::kPi;
    }
    piles->rows[kRows + 1] = {};
    piles->rows[kRows + 1].x = -48.0;
    resetPileEvaluationWork(*work);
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
