// Cost of the force of every row of a plane frame on its cap, the evaluation a plane cap
// iteration repeats seven times: 10 rows of 100-element piles in soft clay over sand, evaluated
// one after the other and on two threads.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_group.h"
#include "plane/pile_rows.h"

namespace {

using namespace tavro;


/// n rows of three 24 in steel pipe piles, 100 ft long, 72 in apart, every third row battered
/// 1 in 6, in 25 ft of soft clay over sand, with a linear input axial curve.
struct Frame : bench::BenchTables {
  explicit Frame(int n) {
    bench::setUpClayOverSand(*this, 2);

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
