/*
 * Tests the four readers of a run's files by giving each a hand-built text shaped like the file it
 * reads and checking the analyses, units, warnings and tables it fills. indexLine and envelopeLine
 * build the fixed-column cap and pile-top lines, with optional fields of asterisks, using the same
 * widths the reader cuts. Each test calls one reader on a fresh RunResults and expects the
 * analyses in the order their headings occur in that text.
 */
#include "results/run_files_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace tavro::results {
namespace {

// Values as the result index file writes them: `lead` blanks, then each value right aligned in
// `width` characters followed by `gap` blanks; `stars` names a field written as asterisks.
std::string indexLine(const std::vector<double>& values, int stars = -1, int lead = 3,
                      int width = 17, int gap = 0) {
  std::string line(lead, ' ');
  for (std::size_t i = 0; i < values.size(); ++i) {
    char field[32];
    // Right aligned with at most eight significant digits, so a value such as 0.18697664 prints
    // whole and reads back as the same double.
    std::snprintf(field, sizeof field, "%*.8g", width, values[i]);
    // The asterisks fill the whole field with no blank on either side, which is why the reader
    // cuts columns instead of splitting on blanks.
    line += static_cast<int>(i) == stars ? std::string(width, '*') : std::string(field);
    line += std::string(gap, ' ');
  }
  return line + "\n";
}

// A pile-top line of an envelope: 5 blanks, six values of 15 columns and 2 blanks, 5 blanks,
// six more, the stress in 15 columns.
std::string envelopeLine(const std::vector<double>& values, int stars) {
  // With lead 5, width 15 and gap 2, each value takes 17 columns, so the first half ends at column
  // 107.
  std::string first = indexLine({values.begin(), values.begin() + 6}, stars, 5, 15, 2);
  // stars - 6 maps a star index of 7 to the second force value; for -1 it becomes -7, which
  // matches no field. The 5 leading blanks put this half at column 112, where pileTopOf starts its
  // forces (5 + 6*17 + 5).
  std::string second = indexLine({values.begin() + 6, values.begin() + 12}, stars - 6, 5, 15, 2);
  // The stress lands at column 214 = 112 + 6*17, the seventh 17-column field the reader cuts from
  // the force half.
  std::string stress = indexLine({values[12]}, -1, 0, 15, 0);
  // Dropping the newlines joins the three pieces into one line, because the reader takes each
  // pile-top record from the single line after its heading.
  first.pop_back();
  second.pop_back();
  return first + second + stress;
}

TEST(RunFilesReader, CaseLogGivesTheOutcomeOfEveryAnalysis) {
  // The title line also has the form of an outcome line (digits, a blank, an upper-case letter);
  // it is ignored only because no analysis heading comes before it.
  const std::string log =
      "     COMPUTATION RESULTS\n\n\n"
      "     12 PILES UNDER A CAP\n"  // a title that starts like an outcome line
      "     LOAD CASES RESULTS \n"
      "     LOAD CASE :     1\n      ANALYSIS DUE TO TOTAL LOAD\n    1 ANALYSIS COMPLETED\n"
      "     LOAD CASE :     2\n      ANALYSIS DUE TO TOTAL LOAD\n"
      "    2 SOLUTION AT    62.50 % OF THE TOTAL LOAD\n"
      "     LOAD CASE :     3\n       ANALYSIS TO NOT RUN   \n     9 ANALYSIS NOT PERFORMED\n"
      // A stiffness estimation: a level that failed, then the total load, which decides.
      "     LOAD CASE :     4\n    3 NO CONVERGENCE ON PILE CAP\n"
      "      ANALYSIS DUE TO TOTAL LOAD\n    1 ANALYSIS COMPLETED\n"
      "LOAD CASE ENV : 1\n      MINIMUM ENVELOPE\n    1 CALCULATED AND PRINTED\n"
      "     LOAD COMBINATIONS RESULTS \n"
      "     LOAD COMB. :     1\n      ANALYSIS DUE TO TOTAL LOAD\n    6 NO CONVERGENCE ON PILES   \n"
      "     LOAD COMB. :     2\n      ANALYSIS DUE TO TOTAL LOAD\n    7 SINGULAR STIFFNESS MATRIX \n"
      "     LOAD COMB. :     3\n      ANALYSIS DUE TO TOTAL LOAD\n";
  RunResults run;
  readCaseLog(log, run);
  struct Case {
    AnalysisKind kind;
    int number;
    Outcome outcome;
    bool incomplete;
  };
  const Case cases[] = {
      {AnalysisKind::LoadCase, 1, Outcome::Completed, false},
      {AnalysisKind::LoadCase, 2, Outcome::Partial, true},
      {AnalysisKind::LoadCase, 3, Outcome::Skipped, false},
      {AnalysisKind::LoadCase, 4, Outcome::Completed, false},
      {AnalysisKind::CaseEnvelope, 1, Outcome::Completed, false},
      {AnalysisKind::Combination, 1, Outcome::NoPileConvergence, true},
      {AnalysisKind::Combination, 2, Outcome::Singular, true},
      {AnalysisKind::Combination, 3, Outcome::NotFinished, false},
  };
  // Load case 4 shows that a later outcome line overwrites an earlier one; combination 3, with no
  // outcome line, is expected as NotFinished.
  ASSERT_EQ(run.analyses.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const AnalysisResults& a = run.analyses[i];
    EXPECT_EQ(a.kind, cases[i].kind) << i;
    EXPECT_EQ(a.number, cases[i].number) << i;
    EXPECT_EQ(a.outcome, cases[i].outcome) << analysisLabel(a);
    EXPECT_EQ(incomplete(a), cases[i].incomplete) << analysisLabel(a);
  }
  // "AT" first occurs right after "SOLUTION ", so the nine characters after it are "    62.50",
  // which numberOf reads as 62.5.
  EXPECT_EQ(run.analyses[1].percentOfLoad, 62.5);
  EXPECT_EQ(outcomeWords(run.analyses[1]), "partial, at 62.50 % of the load");
  EXPECT_EQ(run.analyses[1].outcomeText, "SOLUTION AT    62.50 % OF THE TOTAL LOAD");
  EXPECT_TRUE(someAnalysisIncomplete(run));
  // Removing load case 2 moves the two failed combinations to positions 4 and 5, which the next
  // erase removes; combination 3 stays, and it is expected as not incomplete.
  run.analyses.erase(run.analyses.begin() + 1);
  run.analyses.erase(run.analyses.begin() + 4, run.analyses.begin() + 6);
  EXPECT_FALSE(someAnalysisIncomplete(run));
}

TEST(RunFilesReader, ResultIndexGivesTableLAndThePileTops) {
  // Table L lines use 18-column values followed by 5 blanks, the 23-column fields the reader cuts.
  // This reader does not read the lines after the along-pile heading, and load case 2 has only its
  // heading.
  const std::string index =
      "     ** COMPUTATION RESULTS **\n\n\n     WHARF DOLPHIN\n     LOAD CASES RESULTS \n"
      "     LOAD CASE :     1\n     * TABLE L *   COMPUTATION ON PILE CAP\n"
      "* EQUIVALENT CONC. LOAD AT ORIGIN *\n" +
      indexLine({900000, 60000, 20000, 0, 960000, -2880000}, -1, 0, 18, 5) +
      "* DISPLACEMENT OF PILE CAP AT ORIGIN *\n" +
      indexLine({0.18697664, 0.099, 0.048, -4.2e-5, 2.6e-4, -2.0e-4}, 2, 0, 18, 5) +
      "* TABLE M *   COMPUTATION ON INDIVIDUAL PILE\n* PILE GROUP *     7\n"
      "       * PILE TOP DISP. AND REACT. GLOBAL\n" +
      indexLine({1, 2, 3, 4, 5, 6, -7, 8, 9, 10, 11, 12, 13}, 4) +
      "       * PILE TOP DISP. AND REACT. LOCAL\n" +
      indexLine({21, 22, 23, 24, 25, 26, -27, 28, 29, 30, 31, 32, 33}) +
      "        * EFFECTS FOR LATERALLY LOADED PILE *   \n"
      "         7    0    1    1    1    0    0    0    0    1    1    1    1\n"
      "     LOAD CASE :     2\n"
      "LOAD CASE ENV : 1\n* PILE GROUP *     1\n       * PILE TOP DISP. AND REACT. GLOBAL\n" +
      envelopeLine({1, 2, 3, 4, 5, 6, -7, 8, 9, 10, 11, 12, 13}, 7) +
      "       * PILE TOP DISP. AND REACT. LOCAL\n" +
      envelopeLine({21, 22, 23, 24, 25, 26, -27, 28, 29, 30, 31, 32, 33}, -1);
  RunResults run;
  readResultIndex(index, run);
  // The title is the first non-blank line after the results heading.
  EXPECT_EQ(run.title, "WHARF DOLPHIN");
  ASSERT_EQ(run.analyses.size(), 3u);
  const AnalysisResults& a = run.analyses[0];
  EXPECT_TRUE(a.hasCap);
  EXPECT_EQ(a.load, (Values6{900000, 60000, 20000, 0, 960000, -2880000}));
  EXPECT_EQ(a.displacement[0], 0.18697664);
  // The displacement line was built with its third field in asterisks.
  EXPECT_TRUE(std::isnan(a.displacement[2]));
  EXPECT_EQ(a.displacement[3], -4.2e-5);
  ASSERT_EQ(a.piles.size(), 1u);
  const PileTop& p = a.piles[0];
  EXPECT_EQ(p.group, 7);
  EXPECT_EQ(p.global.displacement[3], 4);
  EXPECT_TRUE(std::isnan(p.global.displacement[4]));  // the field of asterisks
  EXPECT_EQ(p.global.force[0], -7);
  EXPECT_EQ(p.global.stress, 13);
  EXPECT_EQ(p.local.displacement, (Values6{21, 22, 23, 24, 25, 26}));
  EXPECT_EQ(p.local.force, (Values6{-27, 28, 29, 30, 31, 32}));
  EXPECT_EQ(p.local.stress, 33);
  // A case that reported nothing: no Table L, no piles.
  EXPECT_FALSE(run.analyses[1].hasCap);
  // Nothing between this heading and the next one fills the analysis.
  EXPECT_TRUE(run.analyses[1].piles.empty());
  // The envelope's own columns.
  ASSERT_EQ(run.analyses[2].piles.size(), 1u);
  const PileTop& e = run.analyses[2].piles[0];
  EXPECT_EQ(e.global.displacement, (Values6{1, 2, 3, 4, 5, 6}));
  // The envelope line put asterisks in its eighth value, the second force, which shows that the
  // force half is cut at its own offset.
  EXPECT_TRUE(std::isnan(e.global.force[1]));
  EXPECT_EQ(e.global.force[2], 9);
  EXPECT_EQ(e.global.stress, 13);
  EXPECT_EQ(e.local.force, (Values6{-27, 28, 29, 30, 31, 32}));
  EXPECT_EQ(e.local.stress, 33);
}

TEST(RunFilesReader, SummaryFileGivesNamesAndTheExtremesAlongThePiles) {
  // The extremes rows: a blank, 5 blanks, the two headings and the unit in 10 characters each,
  // the value in 14, the group in 12 and the distance in 14.
  const std::string summary =
      "                 *****     COMPUTATION RESULTS     *****\n"
      "     LOAD CASE :     1\n"
      "     CASE NAME : DEAD PLUS LIVE, SERVICE          \n"
      "     LOAD TYPE : Dead, DL                        \n"
      "       * MAXIMUM VALUES AND LOCATIONS *\n\n"
      "      COLUMN                                      VALUE  PILE GROUP  DISTANCE,IN \n"
      "          MOMENT     y-z-DIR    LBS-IN      6.00830E+05           4       0.00000 \n"
      "      SOIL REACT       y-DIR    LBS/IN          80.7290           5       96.0000 \n"
      "\n       * MINIMUM VALUES AND LOCATIONS *\n\n"
      "      COLUMN                                      VALUE  PILE GROUP  DISTANCE,IN \n"
      "           SHEAR       y-DIR      LBS          -10268.0           4       12.0000 \n"
      "\n     LOAD COMB. :     1\n     COMB. NAME : EXTREME\n"
      "     LOAD CASE ENV : 2\n     CASE NAME     : MAXIMUM ENVELOPE\n"
      // The copy of the load case summary at the end names cases again without results.
      "                 *****     SUMMARY FOR LOAD CASES AND COMBINATIONS      *****\n"
      "     LOAD CASE :     1\n     LOAD CASE :     9\n";
  RunResults run;
  readSummaryFile(summary, run);
  // The line that starts the summary copy stops the reading, so load case 9 is never created and
  // load case 1 is not read a second time.
  ASSERT_EQ(run.analyses.size(), 3u);
  const AnalysisResults& a = run.analyses[0];
  EXPECT_EQ(a.name, "DEAD PLUS LIVE, SERVICE");
  EXPECT_EQ(a.loadType, "Dead, DL");
  ASSERT_EQ(a.maxima.size(), 2u);
  // The soil-reaction row has seven words; all words before the last five are joined back into its
  // first heading "SOIL REACT", and the columns expected are those quantityByHeadings gives for
  // each pair of headings.
  EXPECT_EQ(a.maxima[0].column, 11);
  EXPECT_EQ(a.maxima[0].unit, "LBS-IN");
  EXPECT_EQ(a.maxima[0].value, 600830.0);
  EXPECT_EQ(a.maxima[0].group, 4);
  EXPECT_EQ(a.maxima[0].depth, 0.0);
  EXPECT_EQ(a.maxima[1].column, 15);
  EXPECT_EQ(a.maxima[1].depth, 96.0);
  ASSERT_EQ(a.minima.size(), 1u);
  EXPECT_EQ(a.minima[0].column, 12);
  EXPECT_EQ(a.minima[0].value, -10268.0);
  EXPECT_EQ(a.minima[0].depth, 12.0);
  EXPECT_EQ(run.analyses[1].kind, AnalysisKind::Combination);
  EXPECT_EQ(run.analyses[1].name, "EXTREME");
  EXPECT_EQ(run.analyses[2].kind, AnalysisKind::CaseEnvelope);
  EXPECT_EQ(run.analyses[2].name, "MAXIMUM ENVELOPE");
}

TEST(RunFilesReader, ReportGivesUnitsWarningsAndThePrintedTables) {
  const std::string report =
      "                      TAVRO for Windows, Version 0.1.0       \n"
      "     ANALYSIS TYPE = 3D ANALYSIS     \n"
      "     UNITS SYSTEM  = METR\n"
      "\n                             **** WARNING ****\n"
      "     THE VALUE OF X =  1.2E+01 IS BEYOND THE EXTENT OF\n"
      "                 *****     COMPUTATION RESULTS     *****\n"
      "     LOAD CASE :     1\n"
      "       * PILE GROUP *     2\n"
      "        * EFFECTS FOR LATERALLY LOADED PILE *   \n\n"
      "     x        DISPL.    MOMENTSOIL REACT\n"
      "               y-DIR   y-z-DIR     y-DIR\n"
      "    M         M        KN-M      KN/M  \n"
      "    0.0000 -1.21E-01  5.50E+05      0.00 \n"
      "    1.5000 ********** 4.29E+04     -78.2 \n"
      "\n     NUMBER OF ITERATIONS IN LLP =    10\n"
      "     ** WARNING **  APPARENT FAILURE IN BEARING    ,  PILE GROUP    3\n"
      "     ** WARNING **  SOME PILES, MAY FAIL IN BEARING!\n"
      "     ** WARNING **  APPARENT FAILURE IN PULL OUT      PILE GROUP    5\n"
      "     ** WARNING **  APPARENT FAILURE IN TORSION       PILE GROUP    1\n"
      "     ** WARNING **  NO CLOSURE OF A LLP AFTER   100  ITERATIONS          PILE GROUP    6\n"
      "          PLASTIC HINGE IS FORMED IN GROUP    4\n"
      "     ** WARNING **  PILE CAP DISPL DOES NOT CONVERGE AFTER,  100  ITERATIONS\n";
  RunResults run;
  readReport(report, run);
  EXPECT_EQ(run.version, "0.1.0");
  // integerAfter passes " 3D ANALYSIS" to atoi, which skips the blank and stops at the D, giving
  // 3.
  EXPECT_EQ(run.analysisType, 3);
  // The units come from METR only after the whole report has been read.
  EXPECT_EQ(run.forceUnit, "KN");
  EXPECT_EQ(run.lengthUnit, "M");
  // This warning comes before any analysis heading, so it goes to the run's warnings, with the
  // line that follows it as its text.
  ASSERT_EQ(run.runWarnings.size(), 1u);
  EXPECT_EQ(run.runWarnings[0].text, "THE VALUE OF X =  1.2E+01 IS BEYOND THE EXTENT OF");

  ASSERT_EQ(run.analyses.size(), 1u);
  const AnalysisResults& a = run.analyses[0];
  ASSERT_EQ(a.along.size(), 1u);
  const AlongPile& t = a.along[0];
  EXPECT_EQ(t.group, 2);
  // The headings are cut in 10-column fields from column 10 (DISPL. over y-DIR, MOMENT over
  // y-z-DIR, SOIL REACT over y-DIR) and are expected as columns 2, 11 and 15.
  EXPECT_EQ(t.columns, (std::vector<int>{2, 11, 15}));
  EXPECT_EQ(t.units, (std::vector<std::string>{"M", "KN-M", "KN/M"}));
  EXPECT_EQ(t.depth, (std::vector<double>{0.0, 1.5}));
  EXPECT_EQ(t.values[0], (std::vector<double>{-0.121, 550000, 0}));
  // The field of asterisks reads as NaN, yet the row still counts, because its depth field is a
  // number.
  EXPECT_TRUE(std::isnan(t.values[1][0]));
  EXPECT_EQ(t.values[1][2], -78.2);

  struct Expected {
    WarningKind kind;
    int group;
  };
  // The "SOME PILES" summary is dropped and the iteration count line matches no form, which leaves
  // six warnings in the order of the report.
  const Expected expected[] = {
      {WarningKind::Bearing, 3},    {WarningKind::PullOut, 5},      {WarningKind::Torsion, 1},
      {WarningKind::NonClosure, 6}, {WarningKind::PlasticHinge, 4}, {WarningKind::Other, 0},
  };
  ASSERT_EQ(a.warnings.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(a.warnings[i].kind, expected[i].kind) << a.warnings[i].text;
    EXPECT_EQ(a.warnings[i].group, expected[i].group) << a.warnings[i].text;
  }
  // A warning that names no pile group gets group 0 and the kind Other.
  EXPECT_EQ(a.warnings[5].text, "PILE CAP DISPL DOES NOT CONVERGE AFTER,  100  ITERATIONS");
}

}  // namespace
}  // namespace tavro::results
