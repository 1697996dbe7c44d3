// One pile on an input load-settlement curve that ends at 100 kips, under 200 kips, run through
// the entry: the load stops where the pile reaches the end of its curve, and the report holds
// the state it carried there, with the bearing warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/itavro.h"
#include "test_support.h"

namespace tavro {
namespace {

const char* const kNames =
    "  2026.1.0\n"
    "TAVRO example\n"
    "TAVRO example\n"
    "1\n"
    "bearing.inp\n"
    "bearing.out\n"
    "bearing.sum\n"
    "bearing.plt\n"
    "bearing.sta\n"
    "bearing.log\n"
    "bearing.idx\n"
    "bearing.prg\n"
    "bearing.tzl\n"
    "bearing.wka\n"
    "bearing.wkb\n"
    "bearing.ext\n"
    "bearing.stp\n"
    "bearing.eqk\n"
    "bearing.cpk\n"
    "bearing.pfw\n"
    "bearing.cit\n"
    "bearing.tzt\n"
    "bearing.crv\n"
    "bearing.flx\n"
    "bearing.lcs\n";

const char* const kInput =
    "ONE PILE ON A LOAD-SETTLEMENT CURVE THAT ENDS AT 100 KIPS, UNDER 200 KIPS (LB, IN)\n"
    "One vertical pipe pile, fixed head, on the input curve 1\n"
    "A - CONTROL PARAMETERS\n"
    "1 3 0 0 0 1 0 0 0 0 0 0 0 0 0 0\n"
    "B - PILE CAP: LENGTH ALONG Y, WIDTH ALONG Z, THICKNESS\n"
    "48.0 48.0 48.0\n"
    "C1 - LOAD CASES\n"
    "1 0 2 5 0\n"
    "0 0 0 1 0 100 100\n"
    "0.00001 0.00001 0.5 0.05\n"
    "VERTICAL\n"
    "0 0 0 0 0 0 0\n"
    "2 5 1.0 0 0.0 0.0 0 0\n"
    "0\n"
    "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
    "1\n"
    "200000.0 0.0 0.0 0.0 0.0 0.0 -48.0 0.0 0.0\n"
    "0\n"
    "0\n"
    "C2 - LOAD COMBINATIONS\n"
    "0 0 0 0 0\n"
    "C3 - SETS OF DISTRIBUTED LOAD\n"
    "0\n"
    "D - PILE GROUPS\n"
    "1\n"
    "2 2 1 0 1 0 0 0\n"
    "0.0 0.0 1.0 1.0 1.0 1.0 1.0\n"
    "0.0 0.0 0.0 0.0 90.0 0.0\n"
    "E1 - PILE PROPERTIES\n"
    "1\n"
    "1 1\n"
    "70 840.0 1\n"
    "0.0 840.0 1 29000000.0 0 0\n"
    "E2 - CROSS SECTIONS\n"
    "1\n"
    "1 1 1\n"
    "'PIPE 16 X 0.5'\n"
    "16.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
    "11200000.0 24.347 731.94 731.94 0.0 1.6396E10 6.008E6 3.652E5 0.0 0\n"
    "F - SOIL LAYERS\n"
    "2\n"
    "1 1\n"
    "0.0 180.0\n"
    "2 9\n"
    "0.0318 3.47 0.0 0.0 0.0 0.02 0.0 0.0 0.0\n"
    "0.0318 5.56 0.0 0.0 0.0 0.02 0.0 0.0 0.0\n"
    "2 4\n"
    "180.0 1200.0\n"
    "2 9\n"
    "0.0365 0.0 34.0 60.0 0.0 0.0 0.0 0.0 0.0\n"
    "0.0365 0.0 36.0 60.0 0.0 0.0 0.0 0.0 0.0\n"
    "H - AXIAL LOAD VS DISPLACEMENT\n"
    "1\n"
    "1 3\n"
    "-0.5 -100000.0\n"
    "0.0 0.0\n"
    "0.5 100000.0\n";

using testing::numbers;

TEST(CapSolutionExample, PileBeyondTheEndOfItsCurveGivesThePartialSolutionOfItsLastLoad) {
  testing::TempDir dir(true);
  testing::writeFile(dir.file("Names.dat"), kNames);
  testing::writeFile(dir.file("bearing.inp"), kInput);
  ASSERT_EQ(runItavro(), 0);

  // Half the load brings the pile to the end of its curve; every larger share passes it.
  const std::vector<std::string> log = testing::readLines(dir.file("bearing.log"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "    2 SOLUTION AT    50.00 % OF THE TOTAL LOAD");
  const std::string report = testing::readFile(dir.file("bearing.out"));
  EXPECT_NE(report.find("* TABLE L *   COMPUTATION ON PILE CAP"), std::string::npos);
  EXPECT_NE(report.find("RESULTS ARE FOR    50.00% OF THE TOTAL LOAD"), std::string::npos);
  EXPECT_NE(report.find("SOME PILES, MAY FAIL IN BEARING!"), std::string::npos);

  // Table L holds 100 kips and the pile carries them (its head force on the cap is -100 kips).
  const std::vector<std::string> index = testing::readLines(dir.file("bearing.idx"));
  std::vector<double> load, pile;
  for (std::size_t i = 0; i + 1 < index.size(); ++i) {
    if (index[i] == "* EQUIVALENT CONC. LOAD AT ORIGIN *") load = numbers(index[i + 1]);
    if (index[i] == "       * PILE TOP DISP. AND REACT. GLOBAL") pile = numbers(index[i + 1]);
  }
  ASSERT_EQ(load.size(), 6u);
  ASSERT_EQ(pile.size(), 13u);
  EXPECT_NEAR(load[0], 100000.0, 1.0E-3);
  EXPECT_NEAR(pile[6], -100000.0, 1.0);
  EXPECT_NEAR(pile[0], 0.5, 1.0E-5);  // the last point of the curve
}

}  // namespace
}  // namespace tavro
