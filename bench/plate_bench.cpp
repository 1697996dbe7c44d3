// Cost of one plate iteration on a cap mesh of n × n 8-node elements under 2 × 2 points, with
// 25 pile points as linear concentrated springs (the piles' own evaluations are not counted):
// the element systems alone, and the whole iteration with the frontal solution.
#include <benchmark/benchmark.h>

#include "plate/plate_solution.h"
#include "plate/plate_test_fixture.h"

namespace {

using namespace tavro;

PlateModel capMesh(int n) {
  PlateModel m = testing::gridModel({8, n, n, 10.0, 10.0, 0.0, 0.0, 2, {3.0e7, 0.2, 1.5}});
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      m.concentratedStiffnesses.push_back(
          {1.0 + 2.0 * i, 1.0 + 2.0 * j, {1e5, 1e5, 1e6, 1e4, 1e4, 1e4}});
    }
  }
  locatePoints(m, m.concentratedStiffnesses);
  for (int e = 1; e <= m.control.NELEM; ++e) {
    m.distributedLoads.push_back({e, {0, 0, -50, 0, 0, 0}});
  }
  return m;
}

void BM_ElementSystems(benchmark::State& state) {
  const PlateModel m = capMesh(static_cast<int>(state.range(0)));
  ElementSystem s;
  for (auto _ : state) {
    for (int e = 1; e <= m.control.NELEM; ++e) {
      elementStiffness(m, e, 0, s);
      benchmark::DoNotOptimize(s.K.data());
    }
  }
}
BENCHMARK(BM_ElementSystems)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_PlateIteration(benchmark::State& state) {
  const PlateModel m = capMesh(static_cast<int>(state.range(0)));
  PlateState s;
  FrontalWork work;
  PlateIterationNorms norms;
  for (auto _ : state) {
    resetPlateState(m, s);
    if (plateIteration(m, {}, 1.0, {}, s, work, norms) != 0) state.SkipWithError("singular");
    benchmark::DoNotOptimize(s.TSDIS.data());
  }
  state.counters["freedoms"] = static_cast<double>(s.TSDIS.size());
  state.counters["front"] = m.maxFrontWidth;
}
BENCHMARK(BM_PlateIteration)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
