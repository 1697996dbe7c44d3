/*
 * Checks Table K for options 0 to 3 in a three-dimensional run and options 1 and 2 in a
 * two-dimensional one. Each case reopens the report, sets the option and analysis type, and echoes
 * with a 24.0 diameter, Y movement -3.0 and Z movement 0.0. The output is compared with expected
 * blocks joined by the local operator+. The factor values set in SetUp are shared by all cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prepare/input_echo.h"
#include "prepare/input_echo_test_fixture.h"

namespace tavro {
namespace {

using Lines = std::vector<std::string>;

// A string of n spaces for spelling out fixed-width columns.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The end of every heading: a line of 33 blanks and the column titles, then an empty line.
const Lines kColumns = {"       " + blanks(33),
                        "            GROUP NO     P-FACTOR     Y-FACTOR        ", ""};

// A row: blanks 12, the group in 5, blanks 5, two reals 12.4 a blank apart, the closing blank.
std::string row(int g, const std::string& p, const std::string& y) {
  // Four blanks plus the digit fill the five-wide group field only for groups 1 to 9, which covers
  // the two groups here.
  return blanks(12) + "    " + std::to_string(g) + blanks(5) + p + " " + y + " ";
}

// Joins two expected blocks. a is taken by value, so the caller's block is left unchanged.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ReductionFactorEchoTest : public testing::EchoFixture {
 protected:
  // Entries not set here are expected to print as 1.0000. Examples are the Y factor of both groups
  // in the Y table and group 1 of the Z table's Y factors.
  void SetUp() override {
    EchoFixture::SetUp();
    piles->NPILES = 2;
    // Y factors in tables 5 and 6, Z factors in 3 and 4, multipliers in 1 and 2.
    m.pileFactors[kPFactorYCopy][1] = 0.7291;
    m.pileFactors[kPFactorYCopy][2] = 0.9173;
    m.pileFactors[kPFactorZ][1] = 0.5;
    m.pileFactors[kPFactorZ][2] = 0.25;
    m.pileFactors[kYFactorZ][2] = 2.0;
    m.pileFactors[kPMultiplierY][1] = 0.8;
    m.pileFactors[kYMultiplierY][2] = 1.5;
  }
  // Starts an empty report.txt so each case compares only its own output.
  void reopen() {
    ASSERT_TRUE(openChannel(kReport, dir.file("report.txt"), OpenMode::TextOutput));
  }
};

// Movement -3.0 gives "(-)" in the Y heading and 0.0 gives "(+)" in the Z heading. Option 2 drops
// both the diameter and the movement lines.
TEST_F(ReductionFactorEchoTest, TableKOfEveryOption) {
  const Lines opening = {"", "", "", "     * TABLE K *   REDUCTION FACTORS        "};
  const Lines diameter = {"", "       PILE DIAMETER =     24.000  IN"};
  const std::string title = "       REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS";
  const Lines yRows = {row(1, "      0.7291", "      1.0000"), row(2, "      0.9173", "      1.0000")};
  const Lines zRows = {row(1, "      0.5000", "      1.0000"), row(2, "      0.2500", "      2.0000")};
  struct Case {
    int option;
    int analysisType;
    Lines expected;
  };
  // The type 2 rows read the multiplier tables: group 1 shows P 0.8 with Y 1.0, and group 2 shows
  // P 1.0 with Y 1.5.
  const Case cases[] = {
      {0, 3, {}},
      {1, 3,
       opening + diameter +
           Lines{"", title + " ALONG Y-DIRECTION",
                 "       ESTIMATED ASSUMING MOVEMENT IN THE DIRECTION OF Y-FORCE (-)"} +
           kColumns + yRows +
           Lines{"", title + " ALONG Z-DIRECTION",
                 "       ESTIMATED ASSUMING MOVEMENT IN THE DIRECTION OF Z-FORCE (+)"} +
           kColumns + zRows},
      {2, 3,
       opening + Lines{"", title + " ALONG Y-DIRECTION"} + kColumns + yRows +
           Lines{"", title + " ALONG Z-DIRECTION"} + kColumns + zRows},
      {3, 3,
       opening + diameter +
           Lines{"", title + " ALONG Y-DIRECTION",
                 "       ESTIMATED BASED ON DEFINED MOVEMENT IN THE Y-DIRECTION OF (-)"} +
           kColumns + yRows +
           Lines{"", title + " ALONG Z-DIRECTION",
                 "       ESTIMATED BASED ON DEFINED MOVEMENT IN THE Z-DIRECTION OF (+)"} +
           kColumns + zRows},
      {1, 2,
       opening + diameter + Lines{"", title} + kColumns +
           Lines{row(1, "      0.8000", "      1.0000"), row(2, "      1.0000", "      1.5000")}},
      {2, 2,
       opening + Lines{"", title} + kColumns +
           Lines{row(1, "      0.8000", "      1.0000"), row(2, "      1.0000", "      1.5000")}},
  };
  for (const Case& c : cases) {
    // Without this, the output of earlier cases would stay in the report and every later
    // comparison would fail.
    reopen();
    m.control.reductionFactorOption = c.option;
    m.control.analysisType = c.analysisType;
    echoReductionFactors(m, *piles, 24.0, -3.0, 0.0);
    EXPECT_EQ(lines(), c.expected) << "option " << c.option << ", type " << c.analysisType;
  }
}

}  // namespace
}  // namespace tavro
