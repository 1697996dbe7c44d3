#include "results/results_csv.h"

#include <gtest/gtest.h>

#include <limits>

namespace tavro::results {
namespace {

/// A pile with values of the given quantities at nodes `spacing` apart; `values[k]` holds the
/// values of node k + 1 in the order of `columns`.
CollectedPile pileWith(int group, std::vector<int> columns, double spacing,
                       std::vector<std::vector<double>> values) {
  CollectedPile p;
  p.group = group;
  p.spacing = spacing;
  for (int c : columns) p.columns[c - 1] = true;
  for (const auto& node : values) {
    AlongPileRow& row = p.nodes.emplace_back();
    row.fill(-999.0);  // a value of a quantity the pile has not must not show
    for (std::size_t i = 0; i < columns.size(); ++i) row[columns[i] - 1] = node[i];
  }
  return p;
}

// Two piles with values of different quantities: the heading takes every quantity that some
// pile has, in column order with its unit, and a pile's row leaves the others empty. A slot of
// a pile that was not reported gives no row.
TEST(ResultsCsv, OneTidyTableOverEveryPileOfEveryAnalysis) {
  CollectedRun run;
  run.lengthUnit = "M";
  run.columnUnits[1] = "M";
  run.columnUnits[10] = "KN-M";
  run.columnUnits[18] = "KN/M**2";
  CollectedAnalysis& a = analysisOf(run, ResultKind::LoadCase, 3);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  a.piles = {pileWith(1, {11, 2}, 1.5, {{250.5, -0.0125}, {nan, 0.1}}), CollectedPile{},
             pileWith(3, {19}, 2.0, {{1e10}})};
  CollectedAnalysis& env = analysisOf(run, ResultKind::CombinationEnvelope, 2);
  env.piles = {pileWith(3, {19}, 2.0, {{1e10}})};

  EXPECT_EQ(resultsCsv(run),
            "analysis,number,pile,node,depth [M],localDeflectionY [M],momentYZ [KN-M],"
            "totalStress [KN/M**2]\n"
            "load case,3,1,1,0,-0.0125,250.5,\n"
            "load case,3,1,2,1.5,0.1,NaN,\n"
            "load case,3,3,1,0,,,1e+10\n"
            "combination envelope,2,3,1,0,,,1e+10\n");
}

TEST(ResultsCsv, RunWithoutPilesHasTheHeadingAlone) {
  CollectedRun run;
  run.lengthUnit = "IN";
  analysisOf(run, ResultKind::LoadCase, 1);
  EXPECT_EQ(resultsCsv(run), "analysis,number,pile,node,depth [IN]\n");
}

}  // namespace
}  // namespace tavro::results
