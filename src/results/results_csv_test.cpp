#include "results/results_csv.h"

#include <gtest/gtest.h>

#include <limits>

namespace tavro::results {
namespace {

// Two piles whose tables printed different columns: the heading takes every column printed
// anywhere, in column order, and a pile's row leaves the others empty.
TEST(ResultsCsv, OneTidyTableOverEveryPrintedTable) {
  RunResults run;
  run.lengthUnit = "M";
  AnalysisResults& a = analysisOf(run, AnalysisKind::LoadCase, 3);
  AlongPile first;
  first.group = 1;
  first.columns = {11, 2};
  first.units = {"KN-M", "M"};
  first.depth = {0.0, 1.5};
  first.values = {{250.5, -0.0125}, {std::numeric_limits<double>::quiet_NaN(), 0.1}};
  AlongPile second;
  second.group = 2;
  second.columns = {19};
  second.units = {"KN/M**2"};
  second.depth = {0.0};
  second.values = {{1e10}};
  a.along = {first, second};
  AnalysisResults& env = analysisOf(run, AnalysisKind::CombinationEnvelope, 2);
  env.along = {second};

  EXPECT_EQ(resultsCsv(run),
            "analysis,number,pile,node,depth [M],localDeflectionY [M],momentYZ [KN-M],"
            "totalStress [KN/M**2]\n"
            "load case,3,1,1,0,-0.0125,250.5,\n"
            "load case,3,1,2,1.5,0.1,NaN,\n"
            "load case,3,2,1,0,,,1e+10\n"
            "combination envelope,2,2,1,0,,,1e+10\n");
}

TEST(ResultsCsv, RunWithoutPrintedTablesHasTheHeadingAlone) {
  RunResults run;
  run.lengthUnit = "IN";
  analysisOf(run, AnalysisKind::LoadCase, 1);
  EXPECT_EQ(resultsCsv(run), "analysis,number,pile,node,depth [IN]\n");
}

}  // namespace
}  // namespace tavro::results
