/*
 * Checks, line by line, the report text that the load-echo functions write for load cases, load
 * combinations, envelopes and distributed load sets. LoadEchoTest fills the model m from the
 * fixture, calls one echo function, and reads the report back through the fixture's helpers. It
 * compares either the whole output or a block that starts at a section heading. Arrays in the
 * model are indexed from 1, so counts are raised before a slot is written, and echoLoadCase(m, 1)
 * names the first case. Tests with several sub-cases call reopen and reset m.nLoadCases before
 * each pass, so every pass sees only its own output and rebuilds case 1 from scratch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prepare/input_echo.h"
#include "prepare/input_echo_test_fixture.h"
#include "prepare/model_preparation.h"

namespace tavro {
namespace {

using testing::padded;
using Lines = std::vector<std::string>;

// Returns n spaces; the expectations use it to spell out the fixed-width gaps between columns.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Adds helpers that build load cases in the fixture's model and restart the report between
// sub-cases.
class LoadEchoTest : public testing::EchoFixture {
 protected:
  // Appends a case whose defaults the echo tests rely on. The control block later shows 0.001,
  // 1.00000E-05, 100, 50, 0.25 and 1.00000E-02, and loading type 1 gives the static loading line.
  LoadCase& addCase(const char* name) {
    // The count is raised first, so the first case lands in slot 1; once a test resets the count
    // to 0, the next call reuses slot 1.
    LoadCase& c = m.loadCases[++m.nLoadCases];
    // Clears whatever an earlier sub-case left in a reused slot before the defaults are set.
    c = LoadCase{};
    c.name.assign(name);
    c.scaleFactor() = 1.0;
    c.loadingType() = 1;
    c.capTolerance() = 0.001;
    c.pileDeflectionTolerance() = 1.0E-5;
    c.maxFoundationIterations() = 100;
    c.maxPileIterations() = 50;
    c.incrementFactor() = 0.25;
    c.minimumIncrementFactor() = 0.01;
    return c;
  }
  // Appends after the current count, so values fill slots 1..n in order; the stiffness mode later
  // decides which of them are levels and which are control values.
  void addStiffnessValues(LoadCase& c, std::initializer_list<double> values) {
    for (double v : values) c.stiffnessValues[++c.nStiffnessValues()] = v;
  }
  // Opens the report again; HeadingCountsTheCases shows that the output read afterwards holds only
  // what was written after the reopen.
  void reopen() { ASSERT_TRUE(openChannel(kReport, dir.file("report.txt"), OpenMode::TextOutput)); }
};

// The control block lines: text in 48 columns, 4 blanks, " = ", the value.
std::string controlLine(const std::string& text, const std::string& value) {
  return blanks(9) + padded(text, 48) + blanks(4) + " = " + value;
}

// With no cases the heading stops at the table title; one case adds the LOAD CASES section and the
// count, right-aligned in four columns.
TEST_F(LoadEchoTest, HeadingCountsTheCases) {
  echoLoadHeading(m);
  EXPECT_EQ(lines(), (Lines{"", "", "", "     * TABLE C *  LOAD AND CONTROL PARAMETERS"}));
  // Clears the first heading before the case is added, so lines() holds only the second echo.
  reopen();
  addCase("ONE");
  echoLoadHeading(m);
  EXPECT_EQ(lines(), (Lines{"", "", "", "     * TABLE C *  LOAD AND CONTROL PARAMETERS", "", "",
                            "     ** LOAD CASES **", "", "", "     NUMBER OF LOAD CASES :    1"}));
}

// Load type 4 prints as "Wind, WN" and the name is padded to 80 columns. skipCase puts the note
// straight after the scale factor, while the rest of the case is still echoed.
TEST_F(LoadEchoTest, SkippedCaseIsEchoedInFullWithTheNoteAfterItsScaleFactor) {
  LoadCase& c = addCase("WIND FROM THE NORTH");
  c.loadType() = 4;
  c.scaleFactor() = 1.5;
  c.skipCase() = 1;
  c.nConcentratedLoads() = 1;
  c.concentratedLoads[1] = ConcentratedLoad{1000.0, 0, 0, 0, 0, 0, 0, 0, 0};
  echoLoadCase(m, 1);
  EXPECT_EQ(block("LOAD CASE    :", 6),
            (Lines{"     LOAD CASE    :     1",
                   "     CASE NAME    : " + padded("WIND FROM THE NORTH", 80),
                   "     LOAD TYPE    : " + padded("Wind, WN", 32),
                   "     SCALE FACTOR :       1.5000 ", "     NOTE: LOAD CASE WILL NOT BE ANALYZED",
                   ""}));
  // The skipped case still reaches its load tables and its loading line; the loading line comes
  // from the default loading type 1.
  EXPECT_TRUE(hasLine("     * CONCENTRATED LOADS *"));
  EXPECT_TRUE(hasLine("     * THE LOADING IS STATIC *"));
}

// The echo reorders the struct's Fx, Fy, Mz, Fz, My, Mx into X, Y, Z columns. The row shows 1000,
// 500 and -200, then Mx 10, My 20 and Mz 30, then the coordinates. The origin equivalent is scaled
// by 2, so Mz -6970 prints as -13940.
TEST_F(LoadEchoTest, ConcentratedLoadsAndTheirEquivalentAtTheOriginInThreeDimensions) {
  LoadCase& c = addCase("THREE D");
  c.scaleFactor() = 2.0;
  c.nConcentratedLoads() = 1;
  // Fx, Fy, Mz, Fz, My, Mx at the point (-10, 2, 3).
  c.concentratedLoads[1] = ConcentratedLoad{1000.0, 500.0, 30.0, -200.0, 20.0, 10.0,
                                            -10.0,  2.0,   3.0};
  echoLoadCase(m, 1);
  // Mx = 10 + (2·-200 - 3·500) = -1890, My = 20 + (3·1000 - -10·-200) = 1020,
  // Mz = 30 + (-10·500 - 2·1000) = -6970; everything twice over.
  const Lines expected = {
      "     * CONCENTRATED LOADS *",
      "",
      "    NL  VERT.LOAD HR.LOAD Y HR.LOAD Z  MOMENT X  MOMENT Y  MOMENT Z   COORD X   COORD Y"
      "   COORD Z",
      blanks(11) + "LBS" + blanks(7) + "LBS" + blanks(7) + "LBS" + blanks(6) + "LBS-IN" +
          blanks(4) + "LBS-IN" + blanks(4) + "LBS-IN" + blanks(1) + blanks(5) + "IN" + blanks(3) +
          blanks(5) + "IN" + blanks(3) + blanks(5) + "IN" + blanks(3),
      "  " "   1" " " "  1.00E+03" "  5.00E+02" " -2.00E+02" "  1.00E+01" "      20.0"
      "      30.0" " -1.00E+01" "  2.00E+00" "  3.00E+00" " ",
      "",
      "",
      "     * EQUIVALENT CONC. LOAD AT ORIGIN *",
      "",
      blanks(11) + " VER.LOAD X,LBS" + blanks(5) + "HOR.LOAD Y,LBS" + blanks(5) + "HOR.LOAD Z,LBS",
      blanks(8) + "           2000.00" "           1000.00" "          -400.000" " ",
      "",
      blanks(11) + " MOMENT X,LBS-IN" + blanks(3) + " MOMENT Y,LBS-IN" + blanks(3) +
          " MOMENT Z,LBS-IN",
      blanks(8) + "          -3780.00" "           2040.00" "          -13940.0" " ",
  };
  // block takes as many lines as the expectation holds, starting at the section heading, so an
  // extra or missing row shows up as a mismatch.
  EXPECT_EQ(block("* CONCENTRATED LOADS *", expected.size()), expected);
}

// With analysis type 2, only the vertical load, the Y load, Mz and the X and Y coordinates are
// printed. The default scale factor of 1 leaves the origin equivalent at 1000, 500 and -6970.
TEST_F(LoadEchoTest, ConcentratedLoadsAndTheirEquivalentAtTheOriginInTwoDimensions) {
  m.control.analysisType = 2;
  LoadCase& c = addCase("TWO D");
  c.nConcentratedLoads() = 1;
  // The out-of-plane values take no part.
  c.concentratedLoads[1] = ConcentratedLoad{1000.0, 500.0, 30.0, -200.0, 20.0, 10.0,
                                            -10.0,  2.0,   3.0};
  echoLoadCase(m, 1);
  // Mz = 30 + (-10·500 - 2·1000) = -6970.
  const Lines expected = {
      "     * CONCENTRATED LOADS *",
      "",
      "       NL     VERT.LOAD     HOR.LOAD      MOMENT      COORD X      COORD Y",
      blanks(17) + "LBS" + blanks(10) + "LBS" + blanks(9) + "LBS-IN" + blanks(10) + "IN" +
          blanks(10) + "IN",
      "     " "   1" " " "      1000.00" "      500.000" "      30.0000" "     -10.0000"
      "      2.00000" " ",
      "",
      "",
      "     * EQUIVALENT CONC. LOAD AT ORIGIN *",
      "",
      blanks(13) + " VER.LOAD X,LBS" + blanks(3) + " HOR.LOAD Y,LBS" + blanks(3) +
          " MOMENT,LBS-IN",
      blanks(8) + "           1000.00" "           500.000" "          -6970.00" " ",
  };
  EXPECT_EQ(block("* CONCENTRATED LOADS *", expected.size()), expected);
}

// Axis 1 prints as GLOBAL and axis 0 as LOCAL. The Z set and factor columns appear only with
// analysis type 3. The head-load note follows only when globalAxialAsHeadLoad is 1 and a global
// entry exists.
TEST_F(LoadEchoTest, DistributedLoadsAndTheGlobalLoadingNote) {
  // The row shows NL 1, initial pile 1, end pile 6, increment 1, Y set 2 and Y factor 1.5 from the
  // first DistributedLoad; its leading 11 is not printed.
  const std::string global = "     " "   1" "   " "GLOBAL" "       1  " "       6  " "       1  "
                             "    " "  " "       2" "        1.5000";
  // From {12, 0, 2, 4, 2, 1, 0, 1.0, 0.0}: initial pile 2, end pile 4, increment 2, Y set 1 and
  // factor 1.0; in three dimensions its Z set and factor print as 0.
  const std::string local = "     " "   2" "   " " LOCAL" "       2  " "       4  " "       2  "
                            "    " "  " "       1" "        1.0000";
  const std::string note =
      "     NOTE: FOR GLOBAL LOADING, AXIAL COMPONENT IS CONSIDERED AS CONCENTRATED LOAD AT PILE "
      "HEAD";
  struct Case {
    const char* name;
    int analysisType, firstAxis, headLoad;
    Lines expected;
  };
  const Case cases[] = {
      {"global with head load, three dimensions", 3, 1, 1,
       {"     * DISTRIBUTED LOADS *", "",
        "       NL    AXIS    INI_PILE  END_PILE  INC_PILE    SET_Y    FACTOR_Y     SET_Z    "
        "FACTOR_Z",
        global + "       3" "       -0.5000" " ", local + "       0" "        0.0000" " ", "",
        note}},
      {"global with head load, two dimensions", 2, 1, 1,
       {"     * DISTRIBUTED LOADS *", "",
        "       NL    AXIS    INI_PILE  END_PILE  INC_PILE    SET_Y    FACTOR_Y", global + " ",
        local + " ", "", note}},
      {"global without head load", 2, 1, 0,
       {"     * DISTRIBUTED LOADS *", "",
        "       NL    AXIS    INI_PILE  END_PILE  INC_PILE    SET_Y    FACTOR_Y", global + " ",
        local + " "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass starts from an empty report and rebuilds case 1, because addCase reuses slot 1
    // once the count is back to 0.
    reopen();
    m.nLoadCases = 0;
    m.control.analysisType = c.analysisType;
    LoadCase& lc = addCase("DISTRIBUTED");
    lc.globalAxialAsHeadLoad() = c.headLoad;
    lc.nDistributedLoads() = 2;
    lc.distributedLoads[1] = DistributedLoad{11, c.firstAxis, 1, 6, 1, 2, 3, 1.5, -0.5};
    lc.distributedLoads[2] = DistributedLoad{12, 0, 2, 4, 2, 1, 0, 1.0, 0.0};
    echoLoadCase(m, 1);
    // resize pads with empty strings when output is short, so a missing trailing line fails the
    // comparison instead of being skipped.
    Lines got = linesFrom("* DISTRIBUTED LOADS *");
    got.resize(c.expected.size());
    EXPECT_EQ(got, c.expected);
    // Checked over the whole report, so the note is caught even in the third pass, where the
    // compared block ends before it.
    EXPECT_EQ(hasLine(note), c.headLoad == 1);
  }

  // Only local entries: no note.
  reopen();
  m.nLoadCases = 0;
  LoadCase& lc = addCase("LOCAL ONLY");
  // The head-load flag is set here, so the missing note shows that a global entry is also
  // required.
  lc.globalAxialAsHeadLoad() = 1;
  lc.nDistributedLoads() = 1;
  lc.distributedLoads[1] = DistributedLoad{12, 0, 2, 4, 2, 1, 0, 1.0, 0.0};
  echoLoadCase(m, 1);
  EXPECT_FALSE(hasLine(note));
}

// Mode 2 treats all three values as load levels and adds the line saying the stiffness is computed
// for the equivalent load at the origin.
TEST_F(LoadEchoTest, FoundationStiffnessByLoadLevels) {
  LoadCase& c = addCase("FLEXIBILITY");
  c.stiffnessMode() = 2;
  addStiffnessValues(c, {0.2, 0.5, 1.0});
  echoLoadCase(m, 1);
  EXPECT_EQ(block("* DATA FOR FOUNDATION STIFFNESS *", 11),
            (Lines{"     * DATA FOR FOUNDATION STIFFNESS *",
                   "     COMPUTED FOR EQUIVALENT CONC. LOAD AT ORIGIN", "", "",
                   "     * FOUNDATION STIFFNESS LOAD LEVELS *", "", "       NL       LOAD LEVEL",
                   "     " "   1" "    " "      0.20000" " ", "     " "   2" "    " "      0.50000" " ",
                   "     " "   3" "    " "      1.00000" " ", ""}));
}

// With 14 values, the twelve control values follow two levels. Basis 0 gives the total-load line
// and axial flag 1 gives the axial line, and only the two levels are listed.
TEST_F(LoadEchoTest, FoundationStiffnessOnTheTotalLoadWithControlValues) {
  LoadCase& c = addCase("TOTAL LOAD");
  c.stiffnessMode() = 12;
  // Two levels, then basis 0, degree of freedom 2, six targets, tolerance, iterations, axial
  // loads 1, component switch.
  addStiffnessValues(c, {0.5, 1.0, 0.0, 2.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 5.0, 20.0, 1.0, 0.0});
  echoLoadCase(m, 1);
  EXPECT_EQ(block("* DATA FOR FOUNDATION STIFFNESS *", 13),
            (Lines{"     * DATA FOR FOUNDATION STIFFNESS *", "",
                   "     - CONSIDER AXIAL LOADS IN PILES", "",
                   "     - BASED ON TOTAL APPLIED LOAD  ", "",
                   "     * FOUNDATION STIFFNESS LOAD LEVELS *", "", "       NL       LOAD LEVEL",
                   "     " "   1" "    " "      0.50000" " ", "     " "   2" "    " "      1.00000" " ",
                   "", ""}));
}

// Basis 1 switches to target deflection. The degree of freedom is truncated, so 2.9 reads as Y. In
// two dimensions, 3 means rotation Z with the sixth target, 0.16. A value of 9 matches nothing and
// drops the target line. 20.7 iterations print as 20, and axial flag 0 drops the axial line.
TEST_F(LoadEchoTest, FoundationStiffnessOnATargetOfEachDegreeOfFreedom) {
  struct Case {
    int analysisType;
    double dof;
    std::string target;  // the target line, empty for none
  };
  // Targets n+3 .. n+8 are 0.11 .. 0.16.
  const Case cases[] = {
      {3, 1.0, "       DISPLACEMENT X =       0.11000 IN "},
      {3, 2.9, "       DISPLACEMENT Y =       0.12000 IN "},
      {3, 3.0, "       DISPLACEMENT Z =       0.13000 IN "},
      {2, 3.0, "       ROTATION Z     =       0.16000 "},
      {3, 4.0, "       ROTATION X     =       0.14000 "},
      {3, 5.0, "       ROTATION Y     =       0.15000 "},
      {3, 6.0, "       ROTATION Z     =       0.16000 "},
      {3, 9.0, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dof);
    reopen();
    m.nLoadCases = 0;
    m.control.analysisType = k.analysisType;
    LoadCase& c = addCase("TARGET");
    c.stiffnessMode() = 11;
    addStiffnessValues(c, {0.25, 0.75, 1.0, k.dof, 0.11, 0.12, 0.13, 0.14, 0.15, 0.16, 5.0, 20.7,
                           0.0, 1.0});
    echoLoadCase(m, 1);
    Lines expected = {"     * DATA FOR FOUNDATION STIFFNESS *", "",
                      "     - BASED ON TARGET DEFLECTION   "};
    // The blank line and the target line appear only for a recognized degree of freedom.
    if (!k.target.empty()) expected.insert(expected.end(), {"", k.target});
    expected.insert(expected.end(),
                    {"       TOLERANCE (%)  =       5.0000 ", "       ITERATIONS     =    20 ", "",
                     "     * FOUNDATION STIFFNESS DISPLACEMENT LEVELS *", "",
                     "       NL       DISP. LEVEL", "     " "   1" "    " "      0.25000" " ",
                     "     " "   2" "    " "      0.75000" " "});
    EXPECT_EQ(block("* DATA FOR FOUNDATION STIFFNESS *", expected.size()), expected);
  }
}

// Mode 5 with 14 values still lists every value as a level, so the last row is level 14 at 0.05 ·
// 14 = 0.70.
TEST_F(LoadEchoTest, TheModeNotTheCountDecidesWhetherTheListHoldsControlValues) {
  // Fourteen levels of the flexibility scheme: room for control values after two levels, yet
  // every value is a level.
  struct Case {
    int mode, count;
  };
  for (const Case& k : {Case{5, 14}}) {
    SCOPED_TRACE(k.mode);
    reopen();
    m.nLoadCases = 0;
    LoadCase& c = addCase("LEVELS");
    c.stiffnessMode() = k.mode;
    for (int i = 1; i <= k.count; ++i) c.stiffnessValues[i] = 0.05 * i;
    c.nStiffnessValues() = k.count;
    echoLoadCase(m, 1);
    EXPECT_TRUE(hasLine("     COMPUTED FOR EQUIVALENT CONC. LOAD AT ORIGIN"));
    // The header row plus one row per value gives 15 lines, the last being level 14.
    const Lines rows = block("NL       LOAD LEVEL", static_cast<std::size_t>(k.count) + 1);
    EXPECT_EQ(rows.back(), "     " "  " + std::to_string(k.count) + "    " +
                               (k.count == 14 ? "      0.70000" : "      0.60000") + " ");
  }
}

TEST_F(LoadEchoTest, DefaultLevelsOfTheLevelSchemeAreShownOnTheTotalLoad) {
  // No values: the ten default levels, then the control values of the total-load basis on
  // the whole load vector. The first level is 0.1, the last log10 10.
  LoadCase& c = addCase("DEFAULT LEVELS");
  c.stiffnessMode() = 11;
  // prepareLoadCase fills the ten default levels. The second shows 0.30103, which matches log10 2
  // in the series the note describes, and the tenth is 1.0.
  prepareLoadCase(c);
  echoLoadCase(m, 1);
  EXPECT_EQ(block("* DATA FOR FOUNDATION STIFFNESS *", 9),
            (Lines{"     * DATA FOR FOUNDATION STIFFNESS *", "",
                   "     - BASED ON TOTAL APPLIED LOAD  ", "",
                   "     * FOUNDATION STIFFNESS LOAD LEVELS *", "", "       NL       LOAD LEVEL",
                   "     " "   1" "    " "      0.10000" " ",
                   "     " "   2" "    " "      0.30103" " "}));
  EXPECT_TRUE(hasLine("     " "  10" "    " "      1.00000" " "));
  // No equivalent-load line appears here, unlike the level-only modes 2 and 5.
  EXPECT_FALSE(hasLine("     COMPUTED FOR EQUIVALENT CONC. LOAD AT ORIGIN"));
}

// Loading type 0 prints the cyclic section with the cycle count, and addCase's defaults fill the
// control block. Axial load variation 1 adds the axial line and its note.
TEST_F(LoadEchoTest, LoadingAndControlParametersInBothToleranceForms) {
  LoadCase& c = addCase("CONTROLS");
  c.loadingType() = 0;
  c.cycles() = 100;
  c.axialLoadVariation() = 1;
  echoLoadCase(m, 1);
  EXPECT_EQ(linesFrom("* THE LOADING IS CYCLIC *"),
            (Lines{"     * THE LOADING IS CYCLIC *", "", "     NO. OF CYCLES =      100.", "",
                   "", "     * CONTROL PARAMETERS *",
                   controlLine("TOLERANCE ON CONVERGENCE OF PILE CAP MOVEMENT", " 1.00000E-03"),
                   controlLine("TOLERANCE ON DETERMINATION OF PILE DEFLECTIONS", " 1.00000E-05 IN"),
                   "         MAX NO OF ITERATIONS ALLOWED FOR FOUNDATION ANALYSIS =      100",
                   "         MAXIMUM NO OF ITERATIONS ALLOWED FOR PILE ANALYSIS   =       50",
                   blanks(9) + "FACTOR TO APPLY THE LOAD IN INCREMENTS" + blanks(14) + " = " +
                       " 0.25000    ",
                   blanks(9) + "MINIMUM FACTOR FOR LOAD INCREMENTS    " + blanks(14) + " = " +
                       " 1.00000E-02",
                   "         INCLUDE VARIATION OF AXIAL LOAD AT PILES",
                   "         * NOT FOR USER DEFINED LOAD SETTL. CURVE",
                   "         PRINT RESULTS ONLY AT PILE CAP"}));

  // Reuses the same case with a fresh report. Loading type 2 prints no loading section, and
  // separate cap tolerances add the deflection and rotation lines right after the general
  // tolerance.
  reopen();
  c.loadingType() = 2;  // neither cyclic nor static: no loading line
  c.axialLoadVariation() = 0;
  c.separateCapTolerances() = 1;
  c.capDeflectionTolerance() = 0.002;
  c.capRotationTolerance() = 1.0E-4;
  echoLoadCase(m, 1);
  EXPECT_FALSE(hasLine("     * THE LOADING IS STATIC *"));
  EXPECT_EQ(block("* CONTROL PARAMETERS *", 4),
            (Lines{"     * CONTROL PARAMETERS *",
                   controlLine("TOLERANCE ON CONVERGENCE OF PILE CAP MOVEMENT", " 1.00000E-03"),
                   controlLine("ALTER. TOLERANCE CONVERGENCE PILE CAP DEFLECTION",
                               " 2.00000E-03 IN"),
                   controlLine("ALTER. TOLERANCE CONVERGENCE PILE CAP ROTATION", " 1.00000E-04")}));
  EXPECT_FALSE(hasLine("         INCLUDE VARIATION OF AXIAL LOAD AT PILES"));
}

// Print option 0 shows only the cap and 1 the cap and heads; 2 and 3 show results along the piles,
// and only 2 adds the every-n-nodes line. The expectations pin a blank before NODE(S) in the
// case-envelope text but none in the combination text.
TEST_F(LoadEchoTest, PrintOptionTextsOfTheEnvelopes) {
  const std::string cap = "         PRINT RESULTS ONLY AT PILE CAP";
  const std::string heads = "         PRINT RESULTS AT PILE CAP AND PILE HEADS";
  const std::string along = "         PRINT RESULTS AT PILE CAP, PILE HEADS AND ALONG PILES";
  struct Case {
    int option;
    Lines cases, combinations;
  };
  const Case cases[] = {
      {0, {cap}, {cap}},
      {1, {heads}, {heads}},
      {2,
       {along, "         PRINT RESULTS EVERY     5 NODE(S)"},
       {along, "         PRINT RESULTS EVERY     5NODE(S)"}},
      {3, {along}, {along}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    reopen();
    m.caseEnvelope.enabled = 1;
    m.caseEnvelope.printOption = c.option;
    m.caseEnvelope.printEveryNodes = 5;
    // Copying the settings makes both envelope sections come from the same values.
    m.combinationEnvelope = m.caseEnvelope;
    echoCombinations(m);
    Lines expected = {"", "", "     ** LOAD CASES ENVELOPES **", ""};
    expected.insert(expected.end(), c.cases.begin(), c.cases.end());
    expected.insert(expected.end(), {"", "", "     ** LOAD COMBINATION ENVELOPES **", ""});
    expected.insert(expected.end(), c.combinations.begin(), c.combinations.end());
    EXPECT_EQ(lines(), expected);
  }
}

// Term names come from the load cases, cut to 26 columns, so the first shows as "DEAD LOAD ON THE
// CAP AND T". Term 3 names case 7, beyond the two cases, and gets a blank name column.
TEST_F(LoadEchoTest, CombinationNameNoteFactorsThenTerms) {
  addCase("DEAD LOAD ON THE CAP AND THE PIER ABOVE");
  addCase("WIND");
  m.nCombinations = 1;
  LoadCombination& c = m.combinations[1];
  c.name.assign("ULTIMATE");
  // skipCombination puts the note after the name, ahead of the reduction factors.
  c.skipCombination() = 1;
  c.bendingReductionFactor() = 0.9;
  c.shearReductionFactor() = 0.75;
  c.loadingType() = 1;
  c.capTolerance() = 0.001;
  c.printOption() = 2;
  c.printEveryNodes() = 10;
  c.nTerms() = 3;
  c.terms[1] = {1, 1.25};
  c.terms[2] = {2, -0.5};
  c.terms[3] = {7, 1.0};  // no such case: no name
  echoCombinations(m);
  const Lines expected = {
      "", "", "", "     ** LOAD COMBINATIONS **", "", "", "     NUMBER OF LOAD COMB. :    1", "",
      "     LOAD COMB. :     1", "     COMB. NAME : " + padded("ULTIMATE", 80),
      "     NOTE: LOAD COMB. WILL NOT BE ANALYZED", "     BENDING RF :  0.90000    ",
      "     SHEAR RF   :  0.75000    ", "",
      "       NL     LOAD NUMBER         LOAD NAME                  LOAD FACTOR",
      "     " "   1" "         1" + blanks(10) + "DEAD LOAD ON THE CAP AND T" + blanks(5) +
          "     1.25000" + " ",
      "     " "   2" "         2" + blanks(10) + padded("WIND", 26) + blanks(5) + "    -0.50000" +
          " ",
      "     " "   3" "         7" + blanks(10) + blanks(26) + blanks(5) + "     1.00000" + " ",
      "", "", "     * THE LOADING IS STATIC *"};
  // The output goes on past the expected lines into the print-option lines, so it is cut to size
  // before comparing.
  Lines got = lines();
  got.resize(expected.size());
  EXPECT_EQ(got, expected);
  // printOption 2 with 10 nodes ends the combination with the every-n-nodes line.
  EXPECT_EQ(lines().back(), "         PRINT RESULTS EVERY    10NODE(S)");
}

// Each point is {depth, load}, printed in that column order. setUnitLabels(1) gives English labels
// and -1 gives SI labels, and only the label row changes between passes.
TEST_F(LoadEchoTest, DistributedLoadSetsInEnglishAndSIUnits) {
  m.nDistributedLoadSets = 1;
  m.distributedLoadSets[1].nPoints = 2;
  m.distributedLoadSets[1].points[1] = {0.0, 20.0};
  m.distributedLoadSets[1].points[2] = {120.5, 0.0};
  struct Case {
    int mode;
    std::string labels;
  };
  for (const Case& c : {Case{1, "(IN)          (LBS)"}, Case{-1, "( M)          ( KN)"}}) {
    SCOPED_TRACE(c.mode);
    reopen();
    // Set before the echo so the header picks up this pass's labels.
    setUnitLabels(c.mode);
    echoDistributedLoadSets(m);
    EXPECT_EQ(lines(), (Lines{"", "", "", "     ** SETS OF DISTRIBUTED LOAD **", "", "",
                              "     NUMBER OF SETS :    1", "", "     DIST. LOAD SET :     1",
                              "       NL           DEPTH         LOAD ", blanks(20) + c.labels,
                              "     " "   1" "    " "      0.0000" "  " "      20.000" " ",
                              "     " "   2" "    " "      120.50" "  " "      0.0000" " "}));
  }
}

}  // namespace
}  // namespace tavro
