// The envelopes of a two-dimensional run: rows' results fed to the driver's recorder as the
// reporting pass gives them, then printed in the plane's layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/driver.h"
#include "driver/envelope_store.h"
#include "group/cap_test_fixture.h"
#include "plane/pile_rows.h"
#include "report/row_tables.h"

namespace tavro {
namespace {

/// One row's results of one analysis, built by hand: head vectors in the plane, a pile of two
/// increments of 10 in and its along-pile solution.
struct ConstructedRow {
  PileTableRow pile{};
  Vector6 dGlobal{}, dLocal{}, fLocal{}, fGlobal{};
  std::unique_ptr<NodeTable> nodes = std::make_unique<NodeTable>();
  std::unique_ptr<LateralPileResults> lateral = std::make_unique<LateralPileResults>();
  std::unique_ptr<Table<double, kNodeSlots>> movement =
      std::make_unique<Table<double, kNodeSlots>>();
  Matrix6 localToGlobal{};

  PileResults results(int row) const {
    return {row,    pile,     dGlobal,  dLocal, fLocal, fGlobal, *nodes, *lateral, 3,
            *movement, localToGlobal};
  }
};

/// The base values of row g (1 or 2): every head component, the stress and the deflections
/// along the pile, with signs that differ from row to row.
struct RowBase {
  Vector3 dGlobal, fGlobal, dLocal, fLocal;
  double stress;
  double deflection[3];  // nodes 1..3
};
const RowBase kBase[2] = {
    {{0.125, -0.5, 0.002}, {-1250.0, 40.0, -3000.0}, {0.1, -0.25, 0.002}, {-1200.0, 35.0, -3000.0},
     5.0, {0.5, 0.25, -0.01}},
    {{-0.075, 0.25, -0.004}, {800.0, -60.0, 4500.0}, {-0.05, 0.3, -0.004}, {750.0, -65.0, 4500.0},
     7.5, {-0.4, 0.2, 0.02}},
};

class Envelope2DTest : public testing::CapEquilibriumTest {
 protected:
  void SetUp() override {
    CapEquilibriumTest::SetUp();
    m->control.analysisType = 2;
    setAlongPileHeadings(2);
    m->caseEnvelope.enabled = 1;
    m->caseEnvelope.printOption = 2;
    m->caseEnvelope.printEveryNodes = 1;
    for (int k = 1; k <= 25; ++k) m->caseEnvelope.outputSelection[k] = 1;
    std::vector<testing::PileTop> tops(2, {0.0, 0.0, 0.0, 90.0});
    group(tops);
  }

  /// One analysis whose every value is `scale` times the base (the stress |scale| times),
  /// given to the driver's recorder as the reporting pass gives it.
  void analysis(double scale) {
    const ResultRecorder& r = analysisSeams().envelopeUpdate;
    const Vector6 F = {100.0 * scale, -20.0 * scale, 500.0 * scale, 0.0, 0.0, 0.0};
    const Vector6 D = {0.05 * scale, 0.03 * scale, -0.001 * scale, 0.0, 0.0, 0.0};
    r.atOrigin(F, D);
    for (int g = 1; g <= 2; ++g) {
      const RowBase& b = kBase[g - 1];
      ConstructedRow row;
      row.pile = piles->rows[g];
      for (int i = 0; i < 3; ++i) {
        row.dGlobal[i] = scale * b.dGlobal[i];
        row.fGlobal[i] = scale * b.fGlobal[i];
        row.dLocal[i] = scale * b.dLocal[i];
        row.fLocal[i] = scale * b.fLocal[i];
      }
      row.nodes->nIncrements = 2;
      row.nodes->spacing = 10.0;
      for (int k = 1; k <= 3; ++k) row.nodes->deflectionY[nodeSlot(k)] = scale * b.deflection[k - 1];
      row.lateral->totalStress[kHeadSlot] = std::fabs(scale) * b.stress;
      for (int i = 1; i <= 6; ++i) element(row.localToGlobal, i, i) = 1.0;
      r.atPile(row.results(g));
    }
  }

  static Envelope2DTest* current;

  /// In place of the plane cap solver: a cap displacement scaled 1, -2 or 3 by the case
  /// number, then what the solver does after convergence: the load and displacement to the
  /// recorder (the plane's three components leading), and the reporting pass of the rows.
  static ErrorCode standInSolver(const CapAnalysis& a) {
    Envelope2DTest& t = *current;
    const double scales[] = {1.0, -2.0, 3.0};
    const double scale = scales[(a.number - 1) % 3];
    const Vector3 D = {scale * 0.02, scale * 0.06, scale * -0.0005};
    if (a.recorder != nullptr) a.recorder->atOrigin(a.capLoad, {D[0], D[1], D[2], 0, 0, 0});
    PileReportOptions o = reportOptionsOf(a.model, a.kind == kCombinationAnalysis, a.number);
    o.recorder = a.recorder;
    EXPECT_TRUE(openChannel(kResultExtremes, runFiles().fileOf(kResultExtremes),
                            OpenMode::TextOutput));
    resetPileEvaluationWork(*t.work);
    *t.response = PileResponseState{};
    PileEvaluationServices s = t.services();
    s.printMode = LateralPrintMode::Reporting;
    Vector3 R{};
    const ErrorCode rc = evaluateAllRows(s, D, R, &o);
    closeChannel(kResultExtremes);
    return rc;
  }

  void threeScaledAnalyses() {
    analysisSeams().resetEnvelopes(*m, *piles, kLoadCaseEnvelope);
    for (double scale : {1.0, -2.0, 3.0}) analysis(scale);
  }

  ErrorCode print(EnvelopeSide side) {
    return analysisSeams().printEnvelope(*m, *piles, kLoadCaseEnvelope, side);
  }

  static std::vector<double> numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
  }
  static std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
  /// The extreme over the scales 1, -2 and 3 of scale·v.
  static double extreme(double v, bool maximum) {
    const double a = -2.0 * v;
    const double b = 3.0 * v;
    return maximum ? std::max(a, b) : std::min(a, b);
  }
};

TEST_F(Envelope2DTest, ThreeScaledAnalysesGiveTheirExtremesRowByRow) {
  // Under the scales 1, -2 and 3 a positive value has its minimum at -2 and its maximum at 3,
  // a negative one the other way round; the stress grows with |scale|.
  threeScaledAnalyses();
  for (EnvelopeSide side : {kMinimumEnvelope, kMaximumEnvelope}) {
    const bool maximum = side == kMaximumEnvelope;
    SCOPED_TRACE(maximum ? "maximum" : "minimum");
    for (int channel : {kReport, kSummaryFile, kResultIndex, kCaseStatusLog}) {
      ASSERT_TRUE(openChannel(channel, dir.file(std::to_string(channel)), OpenMode::TextOutput));
    }
    ASSERT_EQ(print(side), kOk);

    // The result index file: per row the global and the local line, 3 + 3 values and the stress.
    const std::vector<std::string> index = lines(kResultIndex);
    int row = 0;
    for (std::size_t i = 0; i + 1 < index.size(); ++i) {
      if (index[i].rfind("* PILE GROUP *", 0) == 0) row = std::stoi(index[i].substr(14));
      const bool global = index[i] == "       * PILE TOP DISP. AND REACT. GLOBAL";
      const bool local = index[i] == "       * PILE TOP DISP. AND REACT. LOCAL";
      if (!global && !local) continue;
      ASSERT_TRUE(row == 1 || row == 2);
      const RowBase& b = kBase[row - 1];
      const std::vector<double> v = numbers(index[i + 1]);
      ASSERT_EQ(v.size(), 7u) << index[i + 1];
      const Vector3& d = global ? b.dGlobal : b.dLocal;
      const Vector3& f = global ? b.fGlobal : b.fLocal;
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(v[k], extreme(d[k], maximum), 1.0E-8) << row << " d" << k;
        EXPECT_NEAR(v[3 + k], extreme(f[k], maximum), 1.0E-6) << row << " f" << k;
      }
      EXPECT_NEAR(v[6], (maximum ? 3.0 : 1.0) * b.stress, 1.0E-8) << row;
    }
    EXPECT_EQ(row, 2);

    // The result extremes work file: per row four records of E11.4 values.
    const std::vector<std::string> extremes = lines(kResultExtremes);
    ASSERT_EQ(extremes.size(), 8u);
    for (int g = 1; g <= 2; ++g) {
      const RowBase& b = kBase[g - 1];
      for (int record = 0; record < 4; ++record) {
        const std::vector<double> v = numbers(extremes[static_cast<std::size_t>(4 * (g - 1) + record)]);
        const bool local = record >= 2;
        const Vector3& x = record % 2 == 0 ? (local ? b.dLocal : b.dGlobal)
                                           : (local ? b.fLocal : b.fGlobal);
        ASSERT_EQ(v.size(), record % 2 == 0 ? 4u : 5u);
        EXPECT_EQ(v[0], g);
        for (int k = 0; k < 3; ++k) {
          const double want = extreme(x[k], maximum);
          EXPECT_NEAR(v[1 + k], want, 1.0E-4 * std::fabs(want)) << g << " " << record;
        }
      }
    }

    // The along-pile table: the deflection at the three nodes, every node printed.
    const std::vector<std::string> report = lines(kReport);
    int tables = 0;
    for (std::size_t i = 0; i + 6 < report.size(); ++i) {
      if (report[i] != "       * EFFECTS FOR LATERALLY LOADED PILE *   ") continue;
      const RowBase& b = kBase[tables];
      ++tables;
      for (int k = 1; k <= 3; ++k) {
        const std::vector<double> v = numbers(report[i + 4 + static_cast<std::size_t>(k)]);
        ASSERT_GE(v.size(), 2u);
        EXPECT_EQ(v[0], 10.0 * (k - 1));
        const double want = extreme(b.deflection[k - 1], maximum);
        EXPECT_NEAR(v[1], want, 0.006 * std::fabs(want)) << tables << " node " << k;
      }
    }
    EXPECT_EQ(tables, 2);
  }
}

TEST_F(Envelope2DTest, TheFirstAnalysisAfterTheResetIsCopiedIntoBothSets) {
  // One analysis of negative values: the maximum is that analysis, not the reset's zeros.
  // A second, larger in magnitude, moves only the minimum; an earlier run's analyses are gone.
  analysisSeams().resetEnvelopes(*m, *piles, kLoadCaseEnvelope);
  analysis(5.0);
  analysisSeams().resetEnvelopes(*m, *piles, kLoadCaseEnvelope);
  analysis(-1.0);
  const EnvelopeStore& s = envelopeStore();
  for (int g = 1; g <= 2; ++g) {
    const RowBase& b = kBase[g - 1];
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(s.minimum.tops[g].dGlobal[k], -b.dGlobal[k]);
      EXPECT_EQ(s.maximum.tops[g].dGlobal[k], -b.dGlobal[k]);
      EXPECT_EQ(s.maximum.tops[g].fLocal[k], -b.fLocal[k]);
    }
    EXPECT_EQ(s.maximum.tops[g].stress, b.stress);
  }
  EXPECT_EQ(s.maximum.load[0], -100.0);
  analysis(-2.0);
  EXPECT_EQ(s.maximum.load[0], -100.0);
  EXPECT_EQ(s.minimum.load[0], -200.0);
  EXPECT_EQ(s.maximum.tops[1].dGlobal[0], -0.125);
  EXPECT_EQ(s.minimum.tops[1].dGlobal[0], -0.25);
}

TEST_F(Envelope2DTest, EnvelopeLinesLaidOutByHand) {
  analysisSeams().resetEnvelopes(*m, *piles, kLoadCaseEnvelope);
  analysis(1.0);
  m->caseEnvelope.printOption = 0;
  ASSERT_EQ(print(kMaximumEnvelope), kOk);

  // Table L in the plane: the report's value lines are 8 blanks and three F18 values of 5
  // significant digits.
  const std::vector<std::string> report = lines(kReport);
  const std::vector<std::string> tableL = {
      "", "", "",
      "     LOAD CASE ENV : 2",
      "     CASE NAME     : MAXIMUM ENVELOPE",
      "", "", "",
      "     * TABLE L *   COMPUTATION ON PILE CAP",
      "", "",
      "     * EQUIVALENT CONC. LOAD AT ORIGIN *",
      "",
      blanks(13) + "VERT. LOAD, LBS" + blanks(4) + "HORI. LOAD, LBS" + blanks(4) + "MOMENT,IN-LBS",
      blanks(8) + blanks(11) + "100.000" + blanks(10) + "-20.0000" + blanks(11) + "500.000 ",
      "", "",
      "     * DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *",
      "",
      blanks(16) + "VERTICAL,IN" + blanks(6) + "HORIZONTAL,IN" + blanks(5) + "ROTATION,RAD",
      blanks(8) + blanks(9) + "0.0500000" + blanks(9) + "0.0300000" + blanks(6) +
          "-1.00000E-03 ",
      "", "", "",
      "     * TABLE M *   COMPUTATION ON INDIVIDUAL PILE",
  };
  ASSERT_GE(report.size(), tableL.size());
  for (std::size_t i = 0; i < tableL.size(); ++i) EXPECT_EQ(report[i], tableL[i]) << i;
  // Print level 0: no row blocks on the report.
  EXPECT_EQ(std::count(report.begin(), report.end(), "       * PILE GROUP *  1"), 0);

  // The result index file: Table L with three values, and the row lines of 5 blanks, three
  // F15.8 with 2 blanks each, 5 blanks, three more and the stress.
  const std::vector<std::string> index = lines(kResultIndex);
  ASSERT_GE(index.size(), 11u);
  EXPECT_EQ(index[0], "LOAD CASE ENV : 2");
  EXPECT_EQ(index[2], "* EQUIVALENT CONC. LOAD AT ORIGIN *");
  EXPECT_EQ(index[3], blanks(8) + "100.000000" + blanks(5) + blanks(7) + "-20.0000000" +
                          blanks(5) + blanks(8) + "500.000000" + blanks(5) + " ");
  EXPECT_EQ(index[8], "       * PILE TOP DISP. AND REACT. GLOBAL");
  EXPECT_EQ(index[9], blanks(5) + "     0.12500000  " + "    -0.50000000  " +
                          " 2.00000000E-03  " + blanks(5) + "    -1250.00000  " +
                          "     40.0000000  " + "    -3000.00000  " + "     5.00000000 ");

  // The summary of the pile-top reactions: a line of seven E11.4 fields per row, then the
  // extremes of each column over the rows and the row of each.
  const std::vector<std::string> summary = lines(kSummaryFile);
  const auto at = std::find(summary.begin(), summary.end(), "       * PILE TOP REACTIONS *");
  ASSERT_LT(at + 10, summary.end());
  const std::string row1 = blanks(6) + "     1" + blanks(6) + " 0.1250E+00  " + "-0.5000E+00  " +
                           " 0.2000E-02  " + "-0.1250E+04  " + " 0.4000E+02  " +
                           "-0.3000E+04  " + " 0.5000E+01";
  EXPECT_EQ(at[5].substr(0, row1.size()), row1);
  EXPECT_EQ(at[6].substr(0, 12), blanks(6) + "     2");
  const std::string minimum = blanks(7) + "  MINIMUM " + " " + "-0.7500E-01  " + "-0.5000E+00  " +
                              "-0.4000E-02  " + "-0.1250E+04  " + "-0.6000E+02  " +
                              "-0.3000E+04  " + " 0.5000E+01";
  EXPECT_EQ(at[7].substr(0, minimum.size()), minimum);
  EXPECT_EQ(at[8], blanks(7) + "  Pile G. " + blanks(2) + "     2" + blanks(7) + "     1" +
                       blanks(7) + "     2" + blanks(7) + "     1" + blanks(7) + "     2" +
                       blanks(7) + "     1" + blanks(7) + "       1");
  const std::string maximum = blanks(7) + "  MAXIMUM " + " " + " 0.1250E+00  " + " 0.2500E+00  " +
                              " 0.2000E-02  " + " 0.8000E+03  " + " 0.4000E+02  " +
                              " 0.4500E+04  " + " 0.7500E+01";
  EXPECT_EQ(at[9].substr(0, maximum.size()), maximum);
  EXPECT_EQ(at[10], blanks(7) + "  Pile G. " + blanks(2) + "     1" + blanks(7) + "     2" +
                        blanks(7) + "     1" + blanks(7) + "     2" + blanks(7) + "     1" +
                        blanks(7) + "     2" + blanks(7) + "       2");
}

Envelope2DTest* Envelope2DTest::current = nullptr;

// The driver's route for a plane run: the store reset before the first case, each analysis
// recorded by the reporting pass, and both envelopes printed in the plane's layouts.
TEST_F(Envelope2DTest, DriverPrintsThePlaneEnvelopesOfItsCases) {
  current = this;
  runFiles().names[static_cast<std::size_t>(namesLineOfChannel(kEquivalentStiffness))] =
      dir.file("eqk");
  runFiles().names[static_cast<std::size_t>(namesLineOfChannel(kCapStiffnessMatrix))] =
      dir.file("cpk");
  piles->rows[2].planeX = 10.0;
  piles->rows[2].planeY = 40.0;
  piles->rows[2].multiplicity = 3.0;
  m->nLoadCases = 3;
  for (int i = 1; i <= 3; ++i) {
    LoadCase& c = m->loadCases[i];
    c.name.assign("CASE");
    c.scaleFactor() = 1.0;
    c.loadingType() = 1;
    c.cycles() = 1;
    c.maxFoundationIterations() = 100;
    c.maxPileIterations() = 100;
    c.printOption() = 1;
    c.printEveryNodes() = 5;
    c.pileDeflectionTolerance() = 1.0E-9;
    c.incrementFactor() = 1.0;
    for (int k = 1; k <= 25; ++k) c.outputSelection(k) = 1;
  }
  AnalysisSeams seams = analysisSeams();
  seams.solveCapEquilibrium2D = standInSolver;
  ASSERT_EQ(runAnalyses(*m, *piles, *loads, 0, seams), kOk);

  const std::vector<std::string> log = lines(kCaseStatusLog);
  EXPECT_EQ(std::count(log.begin(), log.end(), "    1 CALCULATED AND PRINTED"), 2);
  // The maximum envelope's displacement at the origin is the third case's, the minimum's the
  // second case's: the result index file holds both after their headings.
  const std::vector<std::string> index = lines(kResultIndex);
  for (const auto& [heading, scale] : {std::pair{"LOAD CASE ENV : 1", -2.0},
                                       std::pair{"LOAD CASE ENV : 2", 3.0}}) {
    const auto at = std::find(index.begin(), index.end(), heading);
    ASSERT_LT(at + 5, index.end()) << heading;
    ASSERT_EQ(at[4], "* DISPLACEMENT OF PILE CAP AT ORIGIN *");
    const std::vector<double> D = numbers(at[5]);
    ASSERT_EQ(D.size(), 3u);
    EXPECT_NEAR(D[1], scale * 0.06, 1.0E-12) << heading;
  }
  const std::string summary = text(kSummaryFile);
  EXPECT_EQ(count(summary, "* PILE TOP REACTIONS *"), 2);
  EXPECT_EQ(count(summary, "  MINIMUM "), 4);
}

// The reporting pass gives the rows to the recorder: three passes at cap displacements scaled
// 1, -2 and 3 on Winkler soil and a linear axial curve leave in the store the extremes of the
// rows' own evaluations, each at the -2 or the 3 pass by the sign of its value.
TEST_F(Envelope2DTest, ReportingPassesRecordTheRowsExtremes) {
  piles->rows[1].planeY = -30.0;
  piles->rows[2].planeX = 10.0;
  piles->rows[2].planeY = 40.0;
  piles->rows[2].planeSlope = 15.0 * testing::kPi / 180.0;
  piles->rows[2].multiplicity = 3.0;
  m->current.printOption = 0;
  const Vector3 base = {0.02, 0.06, -0.0005};
  const double scales[] = {1.0, -2.0, 3.0};
  ASSERT_TRUE(openChannel(kResultExtremes, dir.file("extremes"), OpenMode::TextOutput));
  analysisSeams().resetEnvelopes(*m, *piles, kLoadCaseEnvelope);
  RowHeadState heads[3][2];
  for (int a = 0; a < 3; ++a) {
    const Vector3 D = {scales[a] * base[0], scales[a] * base[1], scales[a] * base[2]};
    // The rows one by one, as the test's own account of each analysis.
    for (int g = 1; g <= 2; ++g) {
      resetPileEvaluationWork(*work);
      *response = PileResponseState{};
      PileEvaluationServices s = services();
      ASSERT_EQ(evaluateRow(s, g, D, heads[a][g - 1], work->pileFailureFlag), kOk);
    }
    resetPileEvaluationWork(*work);
    *response = PileResponseState{};
    PileEvaluationServices s = services();
    s.printMode = LateralPrintMode::Reporting;
    PileReportOptions o = reportOptionsOf(*m, false, 1);
    o.recorder = &analysisSeams().envelopeUpdate;
    o.recorder->atOrigin({}, {D[0], D[1], D[2], 0.0, 0.0, 0.0});
    Vector3 R{};
    ASSERT_EQ(evaluateAllRows(s, D, R, &o), kOk);
  }
  closeChannel(kResultExtremes);
  const EnvelopeStore& store = envelopeStore();
  for (int g = 1; g <= 2; ++g) {
    SCOPED_TRACE(g);
    const PileTopValues& lo = store.minimum.tops[g];
    const PileTopValues& hi = store.maximum.tops[g];
    // The values of one pile of the row, whatever its count: u, v, phi and (-N, -V, -M).
    struct Column {
      const char* what;
      double values[3];  // at the scales 1, -2, 3
      double minimum, maximum;
    };
    auto column = [&](const char* what, auto value, double minimum, double maximum) {
      return Column{what,
                    {value(heads[0][g - 1]), value(heads[1][g - 1]), value(heads[2][g - 1])},
                    minimum,
                    maximum};
    };
    const Column columns[] = {
        column("u", [](const RowHeadState& h) { return h.dLocal[0]; }, lo.dLocal[0], hi.dLocal[0]),
        column("v", [](const RowHeadState& h) { return h.dLocal[1]; }, lo.dLocal[1], hi.dLocal[1]),
        column("phi", [](const RowHeadState& h) { return h.dLocal[2]; }, lo.dLocal[2],
               hi.dLocal[2]),
        column("-N", [](const RowHeadState& h) { return -h.axialForce; }, lo.fLocal[0],
               hi.fLocal[0]),
        column("-V", [](const RowHeadState& h) { return -h.lateralForce; }, lo.fLocal[1],
               hi.fLocal[1]),
        column("-M", [](const RowHeadState& h) { return -h.headMoment; }, lo.fLocal[2],
               hi.fLocal[2]),
    };
    for (const Column& c : columns) {
      SCOPED_TRACE(c.what);
      const double* x = c.values;
      EXPECT_EQ(c.minimum, std::min({x[0], x[1], x[2]}));
      EXPECT_EQ(c.maximum, std::max({x[0], x[1], x[2]}));
      // Close to linear in the displacement: a value positive at the scale 1 has its minimum
      // at the -2 pass and its maximum at the 3 pass, a negative one the other way round.
      ASSERT_NE(x[0], 0.0);
      EXPECT_EQ(c.minimum, x[0] > 0.0 ? x[1] : x[2]);
      EXPECT_EQ(c.maximum, x[0] > 0.0 ? x[2] : x[1]);
    }
    EXPECT_NE(columns[4].values[0], 0.0);  // the rows bend
  }
  EXPECT_EQ(store.analyses, 3);
  EXPECT_EQ(store.minimum.displacement[1], -2.0 * base[1]);
  EXPECT_EQ(store.maximum.displacement[1], 3.0 * base[1]);
}

}  // namespace
}  // namespace tavro
