#include "report/result_tables.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "group/cap_test_fixture.h"

namespace tavro {
namespace {

using testing::CapEquilibriumTest;
using testing::readFile;
using testing::readLines;
using testing::writeFile;

class ResultTablesTest : public CapEquilibriumTest {
 protected:
  /// The symmetric group under 5000 lb vertical on the linear curve of 10000 lb/in per pile:
  /// every pile carries 1250 lb and settles 0.125 in.
  CapSolution verticalCase() {
    squareGroup();
    CapSolution out;
    EXPECT_EQ(solve({5000.0, 0, 0, 0, 0, 0}, out), kOk);
    EXPECT_EQ(out.outcome, CapOutcome::Completed);
    return out;
  }
  static std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
  static bool has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines) {
      if (l == line) return true;
    }
    return false;
  }
  /// The index of the first line that holds `text`, or the line count when none does.
  static std::size_t lineHolding(const std::vector<std::string>& lines, const std::string& text) {
    std::size_t at = 0;
    while (at < lines.size() && lines[at].find(text) == std::string::npos) ++at;
    return at;
  }
};

TEST_F(ResultTablesTest, TableLLinesLaidOutByHand) {
  verticalCase();
  const std::vector<std::string> report = lines(kReport);
  const std::vector<std::string> expected = {
      "     * TABLE L *   COMPUTATION ON PILE CAP",
      "     * EQUIVALENT CONC. LOAD AT ORIGIN *",
      blanks(11) + "VERT. LOAD, LBS" + blanks(4) + "HOR. LOAD Y, LBS" + blanks(3) +
          "HOR. LOAD Z, LBS",
      blanks(5) + blanks(12) + "5000.00" + blanks(12) + "0.00000" + blanks(12) + "0.00000 ",
      blanks(10) + "MOMENT X ,IN-LBS" + blanks(4) + "MOMENT Y,IN-LBS" + blanks(4) +
          "MOMENT Z,IN-LBS",
      "     * DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *",
      blanks(10) + "  VERTICAL ,IN" + blanks(6) + "HORIZONTAL Y,IN" + blanks(5) + "HORIZONTAL Z,IN",
      blanks(10) + "ANGLE ROT. X,RAD" + blanks(4) + "ANGLE ROT. Y,RAD" + blanks(4) +
          "ANGLE ROT. Z,RAD",
      // A linear curve: the first correction lands on the answer and the second confirms it.
      blanks(10) + "NUMBER OF GLOBAL ITERATIONS =    2",
  };
  for (const std::string& line : expected) EXPECT_TRUE(has(report, line)) << line;
  // The vertical displacement leads its line: 5 blanks and F19.5.
  bool settlement = false;
  for (const std::string& l : report) {
    if (l.rfind(blanks(5) + blanks(12) + "0.12500", 0) == 0) settlement = true;
  }
  EXPECT_TRUE(settlement);

  // The summary file has the block without the iteration count; the index file its compact
  // form with 18-column values.
  const std::vector<std::string> summary = lines(kSummaryFile);
  EXPECT_TRUE(has(summary, expected[3]));
  EXPECT_FALSE(has(summary, expected.back()));
  const std::vector<std::string> index = lines(kResultIndex);
  EXPECT_EQ(index[0], "     * TABLE L *   COMPUTATION ON PILE CAP");
  EXPECT_EQ(index[1], "* EQUIVALENT CONC. LOAD AT ORIGIN *");
  EXPECT_EQ(index[2].substr(0, 23), blanks(8) + "5000.00000" + blanks(5));
  EXPECT_EQ(index[3], "* DISPLACEMENT OF PILE CAP AT ORIGIN *");
  EXPECT_EQ(index[5], "* TABLE M *   COMPUTATION ON INDIVIDUAL PILE");
  EXPECT_EQ(index[6], "* PILE GROUP *     1");
  // The load case summary work file: 7 blanks and six 15-column values.
  const std::vector<std::string> work = lines(kCaseSummaryWork);
  EXPECT_TRUE(has(work, blanks(7) + blanks(8) + "5000.00" + blanks(8) + "0.00000" + blanks(8) +
                            "0.00000" + blanks(8) + "0.00000" + blanks(8) + "0.00000" +
                            blanks(8) + "0.00000 "));
}

TEST_F(ResultTablesTest, PrintLevelsChooseTheReportTablesWhileTheIndexKeepsEveryPile) {
  struct Case {
    int printOption;
    bool tableM, pileTops, alongPile;
  };
  const Case cases[] = {{0, false, false, false}, {1, true, true, false}, {2, true, true, true}};
  for (const Case& c : cases) {
    for (int channel : {kReport, kResultIndex, kSummaryFile, kStatusFile}) {
      ASSERT_TRUE(openChannel(channel, dir.file(std::to_string(channel)), OpenMode::TextOutput));
    }
    m->current.printOption = c.printOption;
    verticalCase();
    const std::string report = text(kReport);
    EXPECT_NE(report.find("* TABLE L *"), std::string::npos);
    EXPECT_EQ(report.find("* TABLE M *") != std::string::npos, c.tableM) << c.printOption;
    EXPECT_EQ(count(report, "* PILE GROUP *"), c.pileTops ? 4 : 0) << c.printOption;
    EXPECT_EQ(count(report, "* EFFECTS FOR LATERALLY LOADED PILE *"), c.alongPile ? 4 : 0);
    // Print level 0 leaves the report at Table L; the status file keeps every pile's count.
    EXPECT_EQ(count(report, "NUMBER OF ITERATIONS IN LLP = "), c.printOption >= 1 ? 4 : 0);
    EXPECT_EQ(count(text(kStatusFile), "NUMBER OF ITERATIONS IN LLP = "), 4);
    const std::string index = text(kResultIndex);
    EXPECT_EQ(count(index, "* PILE GROUP *"), 4);
    EXPECT_EQ(count(index, "* EFFECTS FOR LATERALLY LOADED PILE *"), 4);
    const std::string summary = text(kSummaryFile);
    EXPECT_EQ(summary.find("* TABLE M *") != std::string::npos, c.tableM);
    EXPECT_NE(summary.find("* PILE TOP REACTIONS *"), std::string::npos);
  }
}

TEST_F(ResultTablesTest, AlongPileTableShowsTheSelectedColumnsAtEveryNthNode) {
  // A load case without axial load variation hides the axial columns (1, 5-8, 18) and the
  // capacity ratios (24, 25); column 4 is left out of the selection.
  m->loadCases[1].outputSelection(4) = 0;
  m->current.printEveryNodes = 5;
  verticalCase();
  const std::vector<std::string> report = lines(kReport);
  const AlongPileHeadings& h = alongPileHeadings();
  const int shown[] = {2, 3, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23};
  std::string line1 = h.distance1;
  for (int k : shown) line1 += h.line1[k - 1];
  std::size_t at = 0;
  while (at < report.size() && report[at] != line1) ++at;
  ASSERT_LT(at + 3, report.size());
  // Nodes 1, 6, 11, 16 and 21 of 20 elements of 20 in: distances 0, 100, ..., 400.
  const char* distances[] = {"    0.0000", "    100.00", "    200.00", "    300.00", "    400.00"};
  for (int i = 0; i < 5; ++i) {
    const std::string& row = report[at + 3 + static_cast<std::size_t>(i)];
    EXPECT_EQ(row.substr(0, 10), distances[i]) << row;
    EXPECT_EQ(row.size(), 10u + 10u * std::size(shown) + 1u) << row;
  }
  EXPECT_EQ(report[at + 8], "");
  EXPECT_EQ(report[at + 9], "     NUMBER OF ITERATIONS IN LLP =     2");

  // The index file lists the pile and its printed columns.
  const std::vector<std::string> index = lines(kResultIndex);
  std::string flags = "         1";
  for (int k = 1; k <= 25; ++k) {
    bool on = false;
    for (int s : shown) on = on || s == k;
    flags += on ? "    1" : "    0";
  }
  EXPECT_TRUE(has(index, flags)) << flags;
  // The runtime status file has the count of each pile.
  EXPECT_NE(text(kStatusFile).find("     NUMBER OF ITERATIONS IN LLP =    2 (PILE No    4)\n"),
            std::string::npos);
}

TEST_F(ResultTablesTest, AxialColumnsFollowTheVariationSwitch) {
  // The axial columns (1, 5-8, 18) are printed for a pile on a generated load-settlement curve
  // when the case's switch is 1 or more; never for a pile on an input curve.
  struct Case {
    int variation;
    int lsCurve;
    bool axialColumns;
  };
  const Case cases[] = {{0, -1, false}, {-1, -1, false}, {1, -1, true},
                        {2, -1, true},  {2, 3, false}};
  for (int k = 1; k <= kAlongPileColumns; ++k) m->loadCases[1].outputSelection(k) = 1;
  for (const Case& c : cases) {
    m->current.axialLoadVariation = c.variation;
    PileTableRow pile{};
    pile.lsCurve = c.lsCurve;
    const Table<bool, kAlongPileColumns> printed =
        printedColumns(reportOptionsOf(*m, false, 1), pile);
    for (int k : {1, 5, 6, 7, 8, 18}) {
      EXPECT_EQ(printed[k], c.axialColumns) << c.variation << " " << c.lsCurve << " " << k;
    }
    EXPECT_TRUE(printed[2]);
  }
}

TEST_F(ResultTablesTest, EveryNodeFromTheHeadToTheTipWithPrintEveryNodesOne) {
  m->current.printEveryNodes = 1;
  verticalCase();
  const std::vector<std::string> report = lines(kReport);
  std::size_t at = 0;
  while (at < report.size() && report[at].rfind(alongPileHeadings().distance3, 0) != 0) ++at;
  ASSERT_LT(at + 21, report.size());
  EXPECT_EQ(report[at + 1].substr(0, 10), "    0.0000");
  EXPECT_EQ(report[at + 2].substr(0, 10), "    20.000");
  EXPECT_EQ(report[at + 21].substr(0, 10), "    400.00");
  EXPECT_EQ(report[at + 22], "");
}

TEST_F(ResultTablesTest, SummaryExtremesNameTheFirstGroupAmongEqualValues) {
  verticalCase();
  const std::vector<std::string> summary = lines(kSummaryFile);
  // The global force table: four rows of equal axial force -1250, then Min. and Max. with the
  // first group under each.
  const std::size_t at = lineHolding(summary, " PILE GROUP   FOR. X,LBS");
  ASSERT_LT(at + 9, summary.size());
  for (int g = 1; g <= 4; ++g) {
    const std::string& row = summary[at + 1 + static_cast<std::size_t>(g)];
    EXPECT_EQ(row.substr(0, 30), blanks(10) + std::to_string(g) + blanks(6) + "-0.1250E+04  ")
        << row;
  }
  EXPECT_EQ(summary[at + 6].substr(0, 30), "       Min.      -0.1250E+04  ");
  EXPECT_EQ(summary[at + 7].substr(0, 25), "       Pile N.          1");
  EXPECT_EQ(summary[at + 8].substr(0, 30), "       Max.      -0.1250E+04  ");
  EXPECT_EQ(summary[at + 9].substr(0, 25), "       Pile N.          1");

  // Along the piles every node has the same bending stiffness and, to the five digits of the
  // work file, the same total stress 1250/100: group 1 at the head is named for both.
  std::size_t maximum = 0;
  while (maximum < summary.size() &&
         summary[maximum] != "       * MAXIMUM VALUES AND LOCATIONS *") {
    ++maximum;
  }
  const AlongPileHeadings& h = alongPileHeadings();
  const auto row = [&](int k) {
    return blanks(6) + h.line1[k - 1] + "  " + h.line2[k - 1] + "  " + h.line3[k - 1] + " ";
  };
  EXPECT_TRUE(has(summary, row(19) + "       12.5000           1       0.00000 "));
  EXPECT_TRUE(has(summary, row(20) + "   1.00000E+10           1       0.00000 "));
  EXPECT_GT(maximum, 0u);
}

// A load of 1e-104 lb along Z puts values below 1e-99 in the result extremes work file, written
// with a three-digit exponent and no letter: the summary tables still list all four piles.
TEST_F(ResultTablesTest, SummaryTablesReadTinyValuesBack) {
  squareGroup();
  CapSolution out;
  ASSERT_EQ(solve({5000.0, 0, 1.0e-104, 0, 0, 0}, out), kOk);
  ASSERT_EQ(out.outcome, CapOutcome::Completed);
  // The work file holds such fields, e.g. [ 2.50000-105].
  const std::string extremes = readFile(dir.file(std::to_string(kResultExtremes)));
  EXPECT_TRUE(std::regex_search(extremes, std::regex("[0-9]\\.[0-9]{5}-1[0-9]{2} ")));
  const std::vector<std::string> summary = lines(kSummaryFile);
  const std::size_t at = lineHolding(summary, " PILE GROUP   FOR. X,LBS");
  ASSERT_LT(at + 9, summary.size());
  for (int g = 1; g <= 4; ++g) {
    EXPECT_EQ(summary[at + 1 + static_cast<std::size_t>(g)].substr(0, 30),
              blanks(10) + std::to_string(g) + blanks(6) + "-0.1250E+04  ");
  }
  EXPECT_EQ(summary[at + 6].substr(0, 11), "       Min.");
  EXPECT_TRUE(has(summary, "       * MAXIMUM VALUES AND LOCATIONS *"));
  EXPECT_EQ(text(kStatusFile).find("WARNING"), std::string::npos);
}

// A work file that cannot be read back to its end gives no table cut short but a warning, in
// the runtime status file and in the summary, naming the line and the word.
TEST_F(ResultTablesTest, SummaryReadThatFailsSaysSoInsteadOfAShortTable) {
  verticalCase();
  const std::string path = dir.file(std::to_string(kResultExtremes));
  std::vector<std::string> records = readLines(path);
  ASSERT_GT(records.size(), 10u);
  // Pile 2's first record (after pile 1's four records and 21 pairs of node records).
  const std::size_t line = 4 + 2 * 21;
  ASSERT_EQ(records[line].substr(0, 11), "          2");
  records[line].replace(20, 10, "**********");
  std::string damaged;
  for (const std::string& r : records) damaged += r + "\n";
  writeFile(path, damaged);

  ASSERT_TRUE(openChannel(kSummaryFile, dir.file("summary"), OpenMode::TextOutput));
  ASSERT_TRUE(openChannel(kStatusFile, dir.file("status"), OpenMode::TextOutput));
  writeSummaryPileTables(path, *m, *piles, reportOptionsOf(*m, false, 1));
  closeChannel(kSummaryFile);
  closeChannel(kStatusFile);
  const std::string message =
      "\n     ** WARNING **  THE PILE TOP TABLES AND THE EXTREMES ALONG THE PILES ARE LEFT OUT "
      "OF THE SUMMARY\n"
      "                    THE RESULT EXTREMES WORK FILE CANNOT BE READ: " +
      path + ", line " + std::to_string(line + 1) + ": expected a real for a pile-top value, found '";
  for (const char* name : {"summary", "status"}) {
    const std::string written = readFile(dir.file(name));
    EXPECT_EQ(written.rfind(message, 0), 0u) << written;
    EXPECT_EQ(written.find("PILE TOP REACTIONS"), std::string::npos);
    EXPECT_EQ(written.find("MAXIMUM VALUES"), std::string::npos);
  }
}

// Non-finite results in the work file: an infinity is the extreme beyond every finite value,
// and a NaN becomes both extremes of its column, so that neither row hides it.
TEST_F(ResultTablesTest, NonFiniteResultsShowInTheExtremes) {
  verticalCase();
  const std::string path = dir.file(std::to_string(kResultExtremes));
  std::vector<std::string> records = readLines(path);
  // The global force records of piles 2 and 3 (each pile: four records and 21 node pairs).
  const std::size_t pile2 = 1 * (4 + 2 * 21) + 1;
  const std::size_t pile3 = 2 * (4 + 2 * 21) + 1;
  ASSERT_EQ(records[pile2].substr(0, 11), "          2");
  ASSERT_EQ(records[pile3].substr(0, 11), "          3");
  records[pile2].replace(17, 12, "         NaN");  // FOR. X
  records[pile3].replace(31, 12, "   -Infinity");  // FOR. Y
  std::string edited;
  for (const std::string& r : records) edited += r + "\n";
  writeFile(path, edited);

  ASSERT_TRUE(openChannel(kSummaryFile, dir.file("summary"), OpenMode::TextOutput));
  writeSummaryPileTables(path, *m, *piles, reportOptionsOf(*m, false, 1));
  closeChannel(kSummaryFile);
  const std::vector<std::string> summary = readLines(dir.file("summary"));
  const std::size_t at = lineHolding(summary, " PILE GROUP   FOR. X,LBS");
  ASSERT_LT(at + 9, summary.size());
  EXPECT_EQ(summary[at + 3].substr(0, 28), blanks(10) + "2" + blanks(14) + "NaN");
  EXPECT_EQ(summary[at + 4].substr(0, 41), blanks(10) + "3      -0.1250E+04    -Infinity");
  EXPECT_EQ(summary[at + 6].substr(0, 41), "       Min.              NaN    -Infinity");
  EXPECT_EQ(summary[at + 7].substr(0, 38), "       Pile N.          2            3");
  EXPECT_EQ(summary[at + 8].substr(0, 30), "       Max.              NaN  ");
  EXPECT_EQ(summary[at + 9].substr(0, 25), "       Pile N.          2");
}

}  // namespace
}  // namespace tavro

namespace tavro {
namespace {

// The multipliers under Table L, to the report and the summary: user factors (option 2)
// combined by the cap movement, which is along Y here (wY = 1); estimated for a predefined
// movement (option 3), kept as the preparation left them; nothing without an option.
TEST_F(ResultTablesTest, ReductionFactorBlockLaidOutByHand) {
  const std::string title =
      "       REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS, COMBINED Y AND Z DIRECTIONS";
  const std::string columns = "            GROUP NO     P-FACTOR     Y-FACTOR        ";
  auto row = [](int g, const std::string& p) {
    return blanks(12) + "    " + std::to_string(g) + blanks(5) + p + " " + "      1.0000 ";
  };
  struct Case {
    int option;
    std::string estimate;  // the second heading line; empty: no block
    std::string p;
  };
  const Case cases[] = {
      {0, "", ""},
      {2, "       ESTIMATED USING MOVEMENT IN THE DIRECTION OF PILE CAP DISPLACEMENTS",
       "      0.8000"},
      {3, "       ESTIMATED USING A PREDEFINED MOVEMENT", "      0.5000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    for (int channel : {kReport, kSummaryFile}) {
      ASSERT_TRUE(openChannel(channel, dir.file(std::to_string(channel)), OpenMode::TextOutput));
    }
    resetRunConstants(*m);
    m->control.reductionFactorOption = c.option;
    for (int g = 1; g <= 4; ++g) {
      m->pileFactors[kPFactorYCopy][g] = 0.8;
      m->pileFactors[kPFactorZ][g] = 0.6;
      if (c.option == 3) m->pileFactors[kPMultiplierY][g] = 0.5;
    }
    squareGroup();
    CapSolution out;
    ASSERT_EQ(solve({0, 4000.0, 0, 0, 0, 0}, out), kOk);
    for (int channel : {kReport, kSummaryFile}) {
      const std::vector<std::string> text = lines(channel);
      const std::size_t at = lineHolding(text, "REDUCTION FACTORS FOR CLOSELY-SPACED");
      if (c.estimate.empty()) {
        EXPECT_EQ(at, text.size());
        continue;
      }
      ASSERT_GE(at, 1u);
      const std::vector<std::string> block(text.begin() + static_cast<long>(at) - 1,
                                           text.begin() + static_cast<long>(at) + 9);
      EXPECT_EQ(block, (std::vector<std::string>{"", title, c.estimate, blanks(40), columns, "",
                                                 row(1, c.p), row(2, c.p), row(3, c.p),
                                                 row(4, c.p)}))
          << channel;
    }
  }
}

}  // namespace
}  // namespace tavro
