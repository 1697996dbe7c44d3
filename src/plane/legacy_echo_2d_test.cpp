#include "plane/legacy_echo_2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "io/channels.h"
#include "protocol/unit_labels.h"
#include "test_support.h"

namespace tavro {
namespace {

/// Two rows of a plane frame (the first battered 1:4) on one property, one layer of vuggy
/// limestone over a sand, one load case, the report and the summary file in a temporary
/// directory.
class LegacyEcho2DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int channel : {kReport, kSummaryFile}) {
      ASSERT_TRUE(openChannel(channel, dir.file(std::to_string(channel)), OpenMode::TextOutput));
    }
    setUnitLabels(1);
    m.control.unitsCode = kEnglishUnits;
    m.control.analysisType = 2;
    m.title.assign("ECHO CHECK");
    m.nLoadCases = 1;
    LoadCase& c = m.loadCases[1];
    c.name.assign("ONE");
    c.loadingType() = 1;
    c.nConcentratedLoads() = 1;
    c.concentratedLoads[1] = {1000.0, 200.0, -3000.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    m.nPileGroups = piles.NPILES = 2;
    m.pileRows[1] = {2, 5, 1, 0, 0, 0, 0.0, 72.0, 1.0, 1.0, 1.0, 0.0, -36.0, 14.04, 0.0};
    m.pileRows[2] = {1, 3, 1, 0, 0, 0, 0.0, 72.0, 1.0, 1.0, 1.0, 0.0, 36.0, 0.0, 0.0};
    piles.rows[1].planeSlope = 0.24497866312686414;  // atan(1/4)
    m.nSoilLayers = 2;
    m.soilLayers[1].type = kVuggyLimestone;
    m.soilLayers[1].xBottom = 120.0;
    m.soilLayers[2].type = kSand;
    m.soilLayers[2].xTop = 120.0;
    m.soilLayers[2].xBottom = 720.0;
  }
  void TearDown() override { closeAllChannels(); }

  std::vector<std::string> echo(int printPyCurvesOn) {
    writeLegacyEcho2D(m, piles, printPyCurvesOn, "  2026.1.0  ");
    closeChannel(kSummaryFile);
    summary = testing::readLines(dir.file(std::to_string(kSummaryFile)));
    closeChannel(kReport);
    return testing::readLines(dir.file(std::to_string(kReport)));
  }
  static bool holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::unique_ptr<AnalysisModel> model_ = std::make_unique<AnalysisModel>();
  std::unique_ptr<PileTable> piles_ = std::make_unique<PileTable>();
  testing::TempDir dir;
  AnalysisModel& m = *model_;
  PileTable& piles = *piles_;
  std::vector<std::string> summary;
};

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST_F(LegacyEcho2DTest, ChosenLinesAreLaidOutFromTheirLayouts) {
  const std::vector<std::string> report = echo(2);
  const std::vector<std::string> expected = {
      // (/,/,/,16X,'*****',5X,'INPUT INFORMATION',5X,'*****',/)
      blanks(16) + "*****" + blanks(5) + "INPUT INFORMATION" + blanks(5) + "*****",
      "     * TABLE C *  LOAD AND CONTROL PARAMETERS",
      // (/,10X,'V LOAD,',A3,5X,'H LOAD,',A3,4X,'MOMENT,',A3,A1,A2,/)
      blanks(10) + "V LOAD,LBS" + blanks(5) + "H LOAD,LBS" + blanks(4) + "MOMENT,LBS-IN",
      // The load under its headings: F15, F15 and F17 with five significant digits.
      blanks(5) + blanks(8) + "1000.00" + blanks(8) + "200.000" + blanks(9) + "-3000.00 ",
      "          STATIC LOADING",
      // (/,/,9X,'KPYOP = ',I2,5X,'(CODE TO GENERATE P-Y CURVES)',/,/,9X,'( KPYOP = 1 ...')
      blanks(9) + "KPYOP =  2" + blanks(5) + "(CODE TO GENERATE P-Y CURVES)",
      blanks(9) + "( KPYOP = 1 IF P-Y YES; = 0 IF P-Y NO; = -1 IF P-Y ONLY )",
      "     * TABLE D *   ARRANGEMENT OF PILE GROUPS",
      "       GROUP  CONNECT  NO OF PILE PILE NO  L-S CURVE  P-Y CURVE",
      // (7X,I5,4X,A3,2X,I12,1X,I7,2X,I9,2X,I9): row, connection, count, property, curves
      blanks(7) + "    1" + blanks(4) + "FIX" + blanks(2) + blanks(11) + "5" + blanks(1) +
          blanks(6) + "1" + blanks(2) + blanks(8) + "0" + blanks(2) + blanks(8) + "0",
      blanks(7) + "    2" + blanks(4) + "PIN" + blanks(2) + blanks(11) + "3" + blanks(1) +
          blanks(6) + "1" + blanks(2) + blanks(8) + "0" + blanks(2) + blanks(8) + "0",
      // (/,7X,'GROUP',9X,'VERT,',A2,5X,'HOR,',A2,4X,'SLOPE,',A2,A1,A2,2X,'GROUND,',A2,1X,
      //  'SPRING,',A3,A1,A2)
      blanks(7) + "GROUP" + blanks(9) + "VERT,IN" + blanks(5) + "HOR,IN" + blanks(4) +
          "SLOPE,IN/IN" + blanks(2) + "GROUND,IN" + blanks(1) + "SPRING,LBS-IN",
      // (7X,I5,F16.3,F11.3,F15.5,F11.3,1P,E14.4): the slope as the tangent of the batter
      blanks(7) + "    1" + blanks(11) + "0.000" + blanks(4) + "-36.000" + blanks(8) +
          "0.25000" + blanks(6) + "0.000" + blanks(4) + "0.0000E+00",
      "     * TABLE E *   PILE GEOMETRY AND PROPERTIES",
      "     * TABLE F *   AXIAL LOAD VS SETTLEMENT",
      "     (THE LOAD-SETTLEMENT CURVE OF SINGLE PILE IS GENERATED INTERNALLY)",
      "     * TABLE H *   SOIL DATA FOR AUTO P-Y CURVES",
      // (/,7X,'LAYER',I3,2X,A): a vuggy limestone is named a rock here
      "       LAYER  1  THE LAYER IS A ROCK",
      "       LAYER  2  THE SOIL IS A SAND",
  };
  // In this order, on the report and the same on the summary file.
  auto at = report.begin();
  for (const std::string& line : expected) {
    const auto found = std::find(at, report.end(), line);
    EXPECT_NE(found, report.end()) << "missing or out of order: [" << line << "]";
    if (found != report.end()) at = found + 1;
  }
  EXPECT_EQ(summary, report);
  EXPECT_FALSE(holds(report, "     * TABLE G *   INPUT P-Y CURVES"));
}

TEST_F(LegacyEcho2DTest, SwitchesOfTheReaderChooseTheOptionalTables) {
  // Table F shows the input curves instead of the note, Table G appears: each by its switch.
  m.nAxialCurves = 1;
  m.axialCurves[1].nPoints = 2;
  m.axialCurves[1].points[2] = {1.0, 5000.0};
  m.nPyCurveSets = 1;
  m.pyCurveSets[1].nCurves = 1;
  m.pyCurveSets[1].curves[1].x = 12.0;
  struct Case {
    int axialSwitch, pySwitch;
    bool note, curve, tableG;
  };
  const Case cases[] = {
      {0, 0, true, false, false},
      {1, 0, false, true, false},
      {0, 1, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.axialSwitch) + " " + std::to_string(c.pySwitch));
    for (int channel : {kReport, kSummaryFile}) {
      ASSERT_TRUE(openChannel(channel, dir.file(std::to_string(channel)), OpenMode::TextOutput));
    }
    m.planeEchoSwitches[kPlaneEchoAxialCurves] = c.axialSwitch;
    m.planeEchoSwitches[kPlaneEchoInputPyCurves] = c.pySwitch;
    const std::vector<std::string> report = echo(3);
    EXPECT_EQ(holds(report, "     (THE LOAD-SETTLEMENT CURVE OF SINGLE PILE IS GENERATED "
                            "INTERNALLY)"),
              c.note);
    // (12X,1P,E18.4,E18.4): the second point of the curve
    EXPECT_EQ(holds(report, blanks(12) + blanks(8) + "1.0000E+00" + blanks(8) + "5.0000E+03"),
              c.curve);
    EXPECT_EQ(holds(report, "     * TABLE G *   INPUT P-Y CURVES"), c.tableG);
    EXPECT_TRUE(holds(report, blanks(9) + "KPYOP =  3" + blanks(5) +
                                  "(CODE TO GENERATE P-Y CURVES)"));
  }
}

}  // namespace
}  // namespace tavro
