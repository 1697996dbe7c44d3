// Cost of the flexible cap: one plate iteration of a 10 × 10 mesh cap on 25 piles, split into
// the piles' terms (fourteen evaluations per pile) and the plate's frontal solution, and one
// whole load case, on one and on two threads.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_group.h"
#include "plate/flexible_cap.h"
#include "plate/plate_cap.h"
#include "plate/plate_piles.h"
#include "plate/plate_solution.h"

namespace {

using namespace tavro;
using bench::Group;

/// The 25 piles under a cap 360 in square, 48 in of concrete, meshed 10 × 10, with 150 kips
/// per pile vertical and 15 kips per pile along Y at the origin.
struct FlexibleCap {
  Group g;
  Vector6 load{};
  PlateModel plate;

  explicit FlexibleCap(int threads) : g(5, threads) {
    PileCap& cap = g.m->cap;
    cap.capLength = 360.0;
    cap.capWidth = 360.0;
    cap.capThickness = 48.0;
    cap.meshDivisionsY = cap.meshDivisionsZ = 10;
    cap.capModulus = 3.6e6;
    cap.capPoissonRatio = 0.2;
    load = {150.0e3 * 25, 15.0e3 * 25, 0.0, 0.0, 0.0, 0.0};
    plate = capPlateModel(*g.m, *g.piles, 360.0, load);
  }
};

/// A displacement of the plate near the solution: the cap settled and moved along Y.
std::vector<double> settled(const PlateModel& p) {
  std::vector<double> u(static_cast<std::size_t>(6 * p.control.NPOIN), 0.0);
  for (int n = 0; n < p.control.NPOIN; ++n) {
    u[static_cast<std::size_t>(6 * n + 1)] = 0.3;  // plate y = global Y
    u[static_cast<std::size_t>(6 * n + 2)] = -0.2;  // plate z = -X: settled
  }
  return u;
}

void BM_PlatePileTerms(benchmark::State& state) {
  FlexibleCap c(static_cast<int>(state.range(0)));
  PileEvaluationServices s = c.g.services();
  const std::vector<double> u = settled(c.plate);
  PlatePileTerms terms;
  for (auto _ : state) {
    if (evaluatePlatePiles(s, c.plate, u, terms) != kOk) state.SkipWithError("piles failed");
  }
  state.counters["threads"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PlatePileTerms)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PlateSolution(benchmark::State& state) {
  FlexibleCap c(1);
  PileEvaluationServices s = c.g.services();
  PlateState st;
  resetPlateState(c.plate, st);
  st.ASDIS = settled(c.plate);
  PlatePileTerms terms;
  if (evaluatePlatePiles(s, c.plate, st.ASDIS, terms) != kOk) state.SkipWithError("piles failed");
  const ElementTerms piles = [&terms](int e, const double*, ElementSystem& sys) {
    addPlatePileTerms(terms, e, sys);
    return kOk;
  };
  FrontalWork frontal;
  PlateIterationNorms norms;
  for (auto _ : state) {
    std::fill(st.TSDIS.begin(), st.TSDIS.end(), 0.0);
    if (plateIteration(c.plate, {}, 1.0, piles, st, frontal, norms) != kOk) {
      state.SkipWithError("plate failed");
    }
  }
  state.counters["front width"] = c.plate.maxFrontWidth;
}
BENCHMARK(BM_PlateSolution)->Unit(benchmark::kMillisecond);

void BM_FlexibleCapCase(benchmark::State& state) {
  FlexibleCap c(static_cast<int>(state.range(0)));
  int iterations = 0;
  for (auto _ : state) {
    resetPileEvaluationWork(*c.g.work);
    PileEvaluationServices s = c.g.services();
    CapSolution out;
    PlateCapResult result;
    if (solvePlateCap(s, c.plate, {}, {false, 1, 1, c.load}, out, result) != kOk ||
        out.outcome != CapOutcome::Completed) {
      state.SkipWithError("load case failed");
    }
    iterations = out.iterations;
  }
  state.counters["iterations"] = iterations;
}
BENCHMARK(BM_FlexibleCapCase)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
