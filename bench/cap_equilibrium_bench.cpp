// Cost of the cap iteration: one pile evaluation and one pile-head stiffness of a 100-element
// pile in soft clay over sand, and one complete load case on square groups of such piles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench_group.h"
#include "group/cap_equilibrium.h"
#include "io/channels.h"
#include "prepare/model_preparation.h"
#include "protocol/unit_labels.h"
#include "soil/curve_store.h"

namespace {

using namespace tavro;

using bench::Group;

/// A head displacement that bends the pile in both directions and settles it.
constexpr Vector6 kHead = {0.05, 0.4, 0.2, 1.0E-4, 2.0E-4, -5.0E-4};

/// With `kept` 1 the node values of the pile's previous analysis serve again, as in the twelve
/// perturbed evaluations of a pile-head stiffness; with 0 the first secant evaluation computes
/// them, as in the first evaluation of a pile in a cap iteration.
void BM_EvaluatePile(benchmark::State& state) {
  const bool kept = state.range(0) == 1;
  Group g(1);
  PileEvaluationServices s = g.services();
  formPileTransformation(*g.piles, 1, g.work->transformation);
  PileHeadState head;
  int flag = 0;
  long long nodes = 0;
  for (auto _ : state) {
    if (!kept) g.work->pyContext.cache.kept = false;
    if (evaluatePile(s, 1, kHead, head, flag) != kOk) state.SkipWithError("evaluation failed");
    nodes += static_cast<long long>(g.work->lateral.iterations) * g.work->nodes.nNodes();
    benchmark::DoNotOptimize(head.fGlobal.data());
  }
  state.counters["node evaluations/s"] =
      benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
  state.counters["iterations"] = g.work->lateral.iterations;
}
BENCHMARK(BM_EvaluatePile)->ArgName("kept")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_PileHeadStiffness(benchmark::State& state) {
  Group g(1);
  PileEvaluationServices s = g.services();
  formPileTransformation(*g.piles, 1, g.work->transformation);
  Matrix6 K{};
  for (auto _ : state) {
    if (pileHeadStiffness(s, 1, kHead, K) != kOk) state.SkipWithError("stiffness failed");
    benchmark::DoNotOptimize(K.data());
  }
}
BENCHMARK(BM_PileHeadStiffness)->Unit(benchmark::kMicrosecond);

/// A load case: 150 kips per pile vertical, 15 kips per pile along Y and 8 along Z at the top
/// of the cap, in one increment, with the reporting pass; the piles of each cap iteration
/// evaluated on the second argument's number of threads.
void BM_LoadCase(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  Group g(n, threads);
  const double count = n * n;
  const Vector6 load = {150.0E3 * count, 15.0E3 * count, 8.0E3 * count,
                        0.0, 48.0 * 8.0E3 * count, -48.0 * 15.0E3 * count};
  int iterations = 0;
  for (auto _ : state) {
    resetPileEvaluationWork(*g.work);
    PileEvaluationServices s = g.services();
    CapSolution out;
    if (solveCapEquilibrium(s, {false, 1, 1, load}, out) != kOk ||
        out.outcome != CapOutcome::Completed) {
      state.SkipWithError("load case failed");
    }
    iterations = out.iterations;
  }
  state.counters["global iterations"] = iterations;
  state.counters["piles"] = count;
  state.counters["threads"] = threads;
}
BENCHMARK(BM_LoadCase)
    ->ArgNames({"n", "threads"})
    ->Args({5, 1})
    ->Args({5, 2})
    ->Args({10, 1})
    ->Args({10, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
