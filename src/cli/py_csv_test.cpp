#include "cli/py_csv.h"

#include <gtest/gtest.h>

namespace tavro::cli {
namespace {

// A plot data file laid out by hand: a load-transfer section before, then two printed curves,
// the first not generated (0 points), the second with two points.
TEST(PyCurvesCsv, OneRowPerPointOfEveryGeneratedCurve) {
  const std::string plot =
      "     * AXIAL LOAD-DISPLACEMENT CURVES *\n"
      "   1.0   2.0\n"
      "     * GENERATED P-Y CURVES *\n"
      "         2\n"
      "    1    3    0\n"
      "    2    1    2\n"
      "   6.000000000000000E+01\n"
      "   0.0000000       0.0000000    \n"
      "  6.40000030E-03   32.932922    \n";
  std::string csv;
  ASSERT_TRUE(pyCurvesCsv(plot, csv));
  EXPECT_EQ(csv,
            "curve,group,depth,y,p\n"
            "2,1,6.000000000000000E+01,0.0000000,0.0000000\n"
            "2,1,6.000000000000000E+01,6.40000030E-03,32.932922\n");
}

TEST(PyCurvesCsv, AFileWithoutPrintedCurvesOrCutShortIsRefused) {
  std::string csv;
  EXPECT_FALSE(pyCurvesCsv("     * AXIAL LOAD-DISPLACEMENT CURVES *\n", csv));
  EXPECT_FALSE(pyCurvesCsv("     * GENERATED P-Y CURVES *\n         1\n    1    1    2\n   5.0\n"
                           "   0.1   2.0\n",
                           csv));
  EXPECT_EQ(csv, "curve,group,depth,y,p\n1,1,5.0,0.1,2.0\n");
  EXPECT_FALSE(pyCurvesCsv("     * GENERATED P-Y CURVES *\n    **\n", csv));
}

}  // namespace
}  // namespace tavro::cli
