// The reporting pass of the rows: the report blocks, the result index and extremes records
// and the along-pile table of each row, checked against layouts laid out by hand and against
// the equilibrium of the cap.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "group/cap_test_fixture.h"
#include "plane/pile_rows.h"
#include "report/row_tables.h"

namespace tavro {
namespace {

using testing::kPi;

struct RowLayout {
  double slopeDegrees;  // batter from the vertical, toward +Y
  double x, y;          // head
  double count;         // piles in the row
};

class RowReportTest : public testing::CapEquilibriumTest {
 protected:
  void SetUp() override {
    CapEquilibriumTest::SetUp();
    m->control.analysisType = 2;
    setAlongPileHeadings(2);
  }

  void rows(const std::vector<RowLayout>& layouts) {
    std::vector<testing::PileTop> tops(layouts.size(), {0.0, 0.0, 0.0, 90.0});
    group(tops);
    for (int i = 1; i <= piles->NPILES; ++i) {
      PileTableRow& r = piles->rows[i];
      const RowLayout& g = layouts[static_cast<std::size_t>(i - 1)];
      r.x = r.xCopy = g.x;
      r.planeX = g.x;
      r.planeY = g.y;
      r.planeSlope = g.slopeDegrees * kPi / 180.0;
      r.multiplicity = g.count;
    }
  }

  PileReportOptions options(bool combination = false) {
    return reportOptionsOf(*m, combination, 1);
  }

  /// The reporting pass over every row at the cap displacement D, the extremes work file open.
  ErrorCode pass(const Vector3& D, const PileReportOptions& o, Vector3& R) {
    resetPileEvaluationWork(*work);
    *response = PileResponseState{};
    EXPECT_TRUE(openChannel(kResultExtremes, dir.file(std::to_string(kResultExtremes)),
                            OpenMode::TextOutput));
    PileEvaluationServices s = services();
    s.printMode = LateralPrintMode::Reporting;
    const ErrorCode rc = evaluateAllRows(s, D, R, &o);
    closeChannel(kResultExtremes);
    return rc;
  }

  /// Every channel rewritten, so that a second pass starts from empty files.
  void reopen() {
    for (int channel : {kStatusFile, kResultIndex, kReport, kSummaryFile}) {
      ASSERT_TRUE(openChannel(channel, dir.file(std::to_string(channel)), OpenMode::TextOutput));
    }
  }

  static std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
  static std::size_t find(const std::vector<std::string>& lines, const std::string& line) {
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != line) ++at;
    return at;
  }
  static std::vector<double> numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
  }
  /// The seven values of every row's global (or local) line in the result index file.
  std::vector<std::vector<double>> indexTops(bool local) {
    const std::vector<std::string> index = lines(kResultIndex);
    const std::string heading = local ? "       * PILE TOP DISP. AND REACT. LOCAL"
                                      : "       * PILE TOP DISP. AND REACT. GLOBAL";
    std::vector<std::vector<double>> tops;
    for (std::size_t i = 0; i + 1 < index.size(); ++i) {
      if (index[i] == heading) tops.push_back(numbers(index[i + 1]));
    }
    return tops;
  }
};

// A vertical row with its head at the origin, pushed down 0.05 in: the input curve of
// 10000 lb/in gives 500 lb, the pile does not bend, and the head stress is 500 lb / 100 in².
TEST_F(RowReportTest, ChosenLinesLaidOutByHand) {
  rows({{0.0, 0.0, 0.0, 1.0}});
  Vector3 R{};
  ASSERT_EQ(pass({0.05, 0.0, 0.0}, options(), R), kOk);

  // Report: 5 blanks and seven values of 12 columns with 4 significant digits.
  const std::string values = blanks(5) + "  5.0000E-02" + "      0.0000" + "      0.0000" +
                             "     -500.00" + "      0.0000" + "      0.0000" + "      5.0000 ";
  const std::vector<std::string> report = lines(kReport);
  const std::vector<std::string> expected = {
      "",
      "",
      "       * PILE GROUP *  1",
      "",
      "",
      "       * PILE TOP DISPLACEMENTS AND REACTIONS *",
      "",
      "",
      "       THE GLOBAL STRUCTURAL COORDINATE SYSTEM",
      "       ---------------------------------------",
      "",
      "        DISP.X,IN   DISP.Y,IN     SLOPE     FOR.X,LBS   FOR.Y,LBS   BM,LBS-IN   "
      "STRESS,LBS/IN**2",
      "",
      values,
      "",
      "",
      "       THE PILE COORDINATE SYSTEM (LOCAL AXES)",
      "       ---------------------------------------",
      "",
      "        DISP.x,IN   DISP.y,IN     SLOPE     AXIAL,LBS    LAT,LBS    BM,LBS-IN   "
      "STRESS,LBS/IN**2",
      "",
      values,
      "",
      "",
      "       * EFFECTS FOR LATERALLY LOADED PILE *   ",
      "",
  };
  ASSERT_GE(report.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(report[i], expected[i]) << i;

  // Result index file: 3 blanks and seven values of 17 columns with 8 significant digits;
  // then the along-pile heading with the columns a plane load case prints: 2, 9, 12, 15, 19,
  // 20 and 22.
  const std::string indexValues = blanks(3) + "     0.0500000000" + "       0.00000000" +
                                  "       0.00000000" + "      -500.000000" +
                                  "       0.00000000" + "       0.00000000" +
                                  "       5.00000000 ";
  std::string flags = "         1";
  for (int k = 1; k <= 25; ++k) {
    const bool on = k == 2 || k == 9 || k == 12 || k == 15 || k == 19 || k == 20 || k == 22;
    flags += on ? "    1" : "    0";
  }
  EXPECT_EQ(lines(kResultIndex),
            (std::vector<std::string>{"* PILE GROUP *     1",
                                      "       * PILE TOP DISP. AND REACT. GLOBAL", indexValues,
                                      "       * PILE TOP DISP. AND REACT. LOCAL", indexValues,
                                      "       * EFFECTS FOR LATERALLY LOADED PILE *   ", flags}));

  // Result extremes work file: the three displacements, then the three forces and the stress,
  // each G12.5 under 1P followed by 2 blanks; global, then local.
  const std::string displacement =
      blanks(5) + "     1" + blanks(6) + " 5.00000E-02  " + "  0.0000      " + "  0.0000    ";
  // Of the forces, the axial force and the stress: fields 1 and 4 of the record.
  const std::string axial = blanks(5) + "     1" + blanks(6) + " -500.00    ";
  const std::vector<std::string> extremes = lines(kResultExtremes);
  ASSERT_EQ(extremes.size(), 4u);
  for (int i = 0; i < 4; i += 2) {
    EXPECT_EQ(extremes[i].substr(0, displacement.size()), displacement) << i;
    EXPECT_EQ(extremes[i + 1].substr(0, axial.size()), axial) << i;
    EXPECT_EQ(extremes[i + 1].substr(17 + 3 * 14, 12), "  5.0000    ") << i;
  }
}

TEST_F(RowReportTest, AlongPileTableShowsThePlaneColumnsOnOneLine) {
  rows({{0.0, 0.0, 0.0, 1.0}});
  m->current.printEveryNodes = 5;
  Vector3 R{};
  ASSERT_EQ(pass({0.05, 0.1, 0.0}, options(), R), kOk);
  const std::vector<std::string> report = lines(kReport);
  const AlongPileHeadings& h = alongPileHeadings();
  std::string line1 = h.distance1;
  std::string line3 = h.distance3;
  for (int k : {2, 9, 12, 15, 19, 20, 22}) {
    line1 += h.line1[k - 1];
    line3 += h.line3[k - 1];
  }
  const std::size_t at = find(report, line1);
  ASSERT_LT(at + 9, report.size());
  EXPECT_EQ(report[at + 2], line3);
  // Nodes 1, 6, 11, 16 and 21 of 20 elements of 20 in: the distance and seven fields of ten.
  const char* distances[] = {"    0.0000", "    100.00", "    200.00", "    300.00", "    400.00"};
  for (int i = 0; i < 5; ++i) {
    const std::string& row = report[at + 3 + static_cast<std::size_t>(i)];
    EXPECT_EQ(row.substr(0, 10), distances[i]) << row;
    EXPECT_EQ(row.size(), 10u + 10u * 7u + 1u) << row;
  }
  // The deflection at the head is the row's lateral head displacement.
  EXPECT_EQ(report[at + 3].substr(10, 10), "  1.00E-01");
  EXPECT_EQ(report[at + 8], "");
  EXPECT_TRUE(report[at + 9].rfind("     NUMBER OF ITERATIONS IN LLP = ", 0) == 0);
  const std::vector<std::string> status = lines(kStatusFile);
  ASSERT_FALSE(status.empty());
  EXPECT_TRUE(status.back().rfind("     NUMBER OF ITERATIONS IN LLP = ", 0) == 0);
  EXPECT_EQ(status.back().substr(status.back().size() - 15), " (PILE No    1)");
}

// The columns of the along-pile table in the plane: never those of a second lateral direction,
// the axial ones only with a varying axial load on a generated curve, the capacity ratios only
// in a combination.
TEST_F(RowReportTest, PlaneColumnsFollowTheSuppressionRule) {
  struct Case {
    const char* what;
    bool axialLoadVariation;
    int lsCurve;  // 0: generated
    bool combination;
    std::vector<int> selected;  // empty: every column
    std::vector<int> printed;
  };
  const std::vector<int> plane = {2, 9, 12, 15, 19, 20, 22};
  const Case cases[] = {
      {"load case", false, 0, false, {}, plane},
      {"varying axial load on a generated curve", true, 0, false, {}, {1, 2, 5, 6, 9, 12, 15, 18,
                                                                       19, 20, 22}},
      {"varying axial load on an input curve", true, 1, false, {}, plane},
      {"combination", false, 0, true, {}, {2, 9, 12, 15, 19, 20, 22, 24, 25}},
      {"second direction selected", true, 0, true, {3, 4, 7, 8, 10, 11, 13, 14, 16, 17, 21, 23},
       {}},
      {"a few selected", false, 0, true, {2, 3, 24}, {2, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PileReportOptions o{};
    o.axialLoadVariation = c.axialLoadVariation;
    o.combination = c.combination;
    for (int k = 1; k <= 25; ++k) o.selection[k] = c.selected.empty() ? 1 : 0;
    for (int k : c.selected) o.selection[k] = 1;
    PileTableRow row{};
    row.lsCurve = c.lsCurve;
    const Table<bool, kAlongPileColumns> printed = printedRowColumns(o, row);
    for (int k = 1; k <= 25; ++k) {
      bool want = false;
      for (int p : c.printed) want = want || p == k;
      EXPECT_EQ(printed[k], want) << "column " << k;
    }
  }
}

// A frame of three rows, one battered each way: what the index lines show of one pile of each
// row, times its count and carried to the origin, is the force on the cap.
const std::vector<RowLayout> kFrame = {
    {0.0, 0.0, -30.0, 1.0},
    {15.0, 10.0, 40.0, 4.0},
    {-10.0, 0.0, 0.0, 2.0},
};

TEST_F(RowReportTest, IndexLinesOfOnePileTimesTheCountBalanceTheCapForce) {
  rows(kFrame);
  const Vector3 D = {0.04, -0.15, 0.002};
  Vector3 R{};
  ASSERT_EQ(pass(D, options(), R), kOk);
  const std::vector<std::vector<double>> global = indexTops(false);
  const std::vector<std::vector<double>> local = indexTops(true);
  ASSERT_EQ(global.size(), kFrame.size());
  ASSERT_EQ(local.size(), kFrame.size());
  Vector3 sum{};
  for (std::size_t i = 0; i < kFrame.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const RowLayout& g = kFrame[i];
    ASSERT_EQ(global[i].size(), 7u);
    ASSERT_EQ(local[i].size(), 7u);
    // The head moves with the cap: (D_X - y·theta, D_Y + x·theta, theta).
    EXPECT_NEAR(global[i][0], D[0] - g.y * D[2], 1.0E-8);
    EXPECT_NEAR(global[i][1], D[1] + g.x * D[2], 1.0E-8);
    EXPECT_NEAR(global[i][2], D[2], 1.0E-8);
    // Local axes: x along the pile (cos, sin), y across it (-sin, cos).
    const double c = std::cos(g.slopeDegrees * kPi / 180.0);
    const double s = std::sin(g.slopeDegrees * kPi / 180.0);
    for (int base : {0, 3}) {
      EXPECT_NEAR(local[i][base], c * global[i][base] + s * global[i][base + 1],
                  1.0E-7 * (1.0 + std::fabs(local[i][base])));
      EXPECT_NEAR(local[i][base + 1], -s * global[i][base] + c * global[i][base + 1],
                  1.0E-7 * (1.0 + std::fabs(local[i][base + 1])));
      EXPECT_EQ(local[i][base + 2], global[i][base + 2]);
    }
    EXPECT_EQ(local[i][6], global[i][6]);  // one head stress
    const double FX = global[i][3];
    const double FY = global[i][4];
    sum[0] += g.count * FX;
    sum[1] += g.count * FY;
    sum[2] += g.count * (global[i][5] + g.x * FY - g.y * FX);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(sum[i], R[i], 1.0E-6 * (std::fabs(R[i]) + 1.0)) << i;
  }
}

// The head stress of a pipe section: the axial force over the area plus the bending stress
// |M|·D / 2I with the section's diameter, from the head values the row prints.
TEST_F(RowReportTest, HeadStressOfAPipeUsesItsDiameter) {
  rows({{0.0, 0.0, 0.0, 1.0}});
  const SectionEnd& top = sections->sections[1][1].top;
  ASSERT_EQ(top.diameter, 12.0);
  ASSERT_EQ(top.area, 100.0);
  ASSERT_EQ(top.Iz, 1.0);
  Vector3 R{};
  ASSERT_EQ(pass({0.05, 0.1, 0.0}, options(), R), kOk);
  const std::vector<std::vector<double>> local = indexTops(true);
  ASSERT_EQ(local.size(), 1u);
  const double N = local[0][3];
  const double M = local[0][5];
  EXPECT_NEAR(N, -500.0, 1.0E-6);
  EXPECT_GT(std::fabs(M), 1.0);  // the fixed head bends the pile
  const double stress = std::fabs(N) / 100.0 + std::fabs(M) * 12.0 / 2.0;
  EXPECT_NEAR(local[0][6], stress, 1.0E-7 * stress);
}

TEST_F(RowReportTest, RowOfFourPilesPrintsItsPileOnce) {
  rows(kFrame);
  const Vector3 D = {0.03, 0.12, -0.001};
  piles->rows[2].multiplicity = 1.0;
  Vector3 one{};
  ASSERT_EQ(pass(D, options(), one), kOk);
  const std::string reportOne = text(kReport);
  const std::string indexOne = text(kResultIndex);
  const std::string extremesOne = text(kResultExtremes);

  reopen();
  piles->rows[2].multiplicity = 4.0;
  Vector3 four{};
  ASSERT_EQ(pass(D, options(), four), kOk);
  const std::string report = text(kReport);
  // One block per row, with the values of one pile: the tables do not change with the count,
  // while the force on the cap does.
  EXPECT_EQ(count(report, "* PILE GROUP *"), 3);
  EXPECT_EQ(report, reportOne);
  EXPECT_EQ(text(kResultIndex), indexOne);
  EXPECT_EQ(text(kResultExtremes), extremesOne);
  EXPECT_GT(std::fabs(four[1] - one[1]), 1.0);
}

TEST_F(RowReportTest, PrintLevelsChooseTheReportTablesWhileTheIndexKeepsEveryRow) {
  struct Case {
    int printOption;
    int pileTops, alongPile, iterations;
  };
  const Case cases[] = {{0, 0, 0, 0}, {1, 3, 0, 3}, {2, 3, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printOption);
    reopen();
    rows(kFrame);
    m->current.printOption = c.printOption;
    Vector3 R{};
    ASSERT_EQ(pass({0.02, 0.05, 0.0}, options(), R), kOk);
    const std::string report = text(kReport);
    EXPECT_EQ(count(report, "* PILE GROUP *"), c.pileTops);
    EXPECT_EQ(count(report, "* EFFECTS FOR LATERALLY LOADED PILE *"), c.alongPile);
    EXPECT_EQ(count(report, "NUMBER OF ITERATIONS IN LLP = "), c.iterations);
    EXPECT_EQ(count(text(kStatusFile), "NUMBER OF ITERATIONS IN LLP = "), 3);
    const std::string index = text(kResultIndex);
    EXPECT_EQ(count(index, "* PILE GROUP *"), 3);
    EXPECT_EQ(count(index, "* EFFECTS FOR LATERALLY LOADED PILE *"), 3);
    EXPECT_EQ(lines(kResultExtremes).size(), 12u);
  }
}

}  // namespace
}  // namespace tavro
