#include "cli/py_csv.h"

#include <gtest/gtest.h>

#include "results/run_results.h"

namespace tavro::cli {
namespace {

// What the sink hands over, laid out as rows by hand: a curve of two points, one of none.
TEST(PyCurvesCsv, OneRowPerPointOfEveryGeneratedCurve) {
  PyCurvesCsv csv;
  csv.install();
  EXPECT_FALSE(csv.started());
  PyCurvesCsv::begin(&csv, 3);
  CurvePointBuffer points{};
  points.nPoints = 2;
  points.y[1] = 0.0;
  points.p[1] = 0.0;
  points.y[2] = 0.2;
  points.p[2] = 4.3;
  PyCurvesCsv::curve(&csv, 2, 1, 60.0, points);
  points.nPoints = 0;
  PyCurvesCsv::curve(&csv, 3, 2, 1.5, points);
  EXPECT_TRUE(csv.started());
  EXPECT_EQ(csv.text(),
            "curve,group,depth,y,p\n"
            "2,1,60,0,0\n"
            "2,1,60,0.2,4.3\n");
  // A new run starts afresh.
  csv.install();
  EXPECT_FALSE(csv.started());
  EXPECT_EQ(csv.text(), "");
}

TEST(PyCurvesCsv, NumbersReadBackToTheSameValue) {
  for (double v : {0.1, 1.0 / 3.0, -2.5E-17, 329.32921, 6.40000030E-03}) {
    EXPECT_EQ(std::stod(tavro::results::shortestNumber(v)), v) << tavro::results::shortestNumber(v);
  }
}

}  // namespace
}  // namespace tavro::cli
