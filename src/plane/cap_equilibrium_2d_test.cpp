#include "plane/cap_equilibrium_2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "group/cap_test_fixture.h"
#include "group/stiffness_records.h"
#include "plane/pile_rows.h"
#include "plane/row_stiffness.h"
#include "report/result_tables.h"

namespace tavro {
namespace {

using testing::kPi;

// ---- Steps, inverse and passive resistance by hand -----------------------------------------

TEST(PlaneDifferenceSteps, SIUnitsTakeTheSmallerTranslationStep) {
  // The single-precision literals 1.0E-5, 2.54E-7 and 1.0E-8 widened to double (the nearest
  // single-precision numbers, worked out apart from this code).
  struct Case {
    int unitsCode;
    double translation;
  };
  const Case cases[] = {
      {kEnglishUnits, 9.999999747378752E-6},
      {kSIUnits, 2.540000139106269E-7},
      {kUserUnits, 9.999999747378752E-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unitsCode);
    const PlaneDifferenceSteps steps = planeDifferenceSteps(c.unitsCode);
    EXPECT_EQ(steps.translation, c.translation);
    EXPECT_EQ(steps.rotation, 9.99999993922529E-9);
  }
}

TEST(InvertPlaneStiffness, GivesTheInverseOrRefusesANearlySingularMatrix) {
  // det = 2·(3·4 - 1·0) + 1·(0·0 - 3·5) = 9; the inverse is the transposed cofactors over 9.
  Matrix3 K = {2.0, 0.0, 1.0, 0.0, 3.0, 1.0, 5.0, 0.0, 4.0};
  const Matrix3 original = K;
  ASSERT_TRUE(invertPlaneStiffness(K));
  const Matrix3 expected = {12.0 / 9, 0.0, -3.0 / 9, 5.0 / 9, 3.0 / 9, -2.0 / 9,
                            -15.0 / 9, 0.0, 6.0 / 9};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(K[i], expected[i], 1.0E-15) << i;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += original[3 * i + k] * K[3 * k + j];
      EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1.0E-14) << i << j;
    }
  }

  struct Case {
    const char* what;
    double scale;  // of a diagonal matrix: det = scale³
    bool invertible;
  };
  const Case cases[] = {
      {"det 1e-15, below the threshold", 1.0E-5, false},
      {"det 8e-15, still not above it", 2.0E-5, false},
      {"det 2.7e-14, above it", 3.0E-5, true},
      {"zero", 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Matrix3 D = {c.scale, 0.0, 0.0, 0.0, c.scale, 0.0, 0.0, 0.0, c.scale};
    EXPECT_EQ(invertPlaneStiffness(D), c.invertible);
    if (c.invertible) {
      EXPECT_NEAR(D[0] * c.scale, 1.0, 1.0E-12);
    }
  }
}

TEST(PlaneCapPassive, TriangleTrapezoidAndTheSignOfTheMovement) {
  // Pile heads at X = 5; pc = 10 at the heads. Triangle: embedded 2 of a 3 thick cap,
  // E = 0.5·2·10 = 10 acting 2/3 above the heads: Mc = 10·(2/3 - 5) = -130/3, at X = 13/3.
  // Trapezoid: embedded 4 of 3, pt = (4 - 3)·8/4 = 2 at the cap top, E = 0.5·3·(2 + 8) = 15,
  // Mc = 2·3·(1.5 - 5) + 0.5·6·3·(1 - 5) = -57, at X = 5 - (9 + 9)/15 = 3.8.
  struct Case {
    const char* what;
    double dY, pc, offset, thickness;
    double force, moment, position;
  };
  const Case cases[] = {
      {"triangle", 0.3, 10.0, -2.0, 3.0, 10.0, -130.0 / 3.0, 13.0 / 3.0},
      {"trapezoid", 0.3, 8.0, -4.0, 3.0, 15.0, -57.0, 3.8},
      {"embedded exactly by the thickness: a triangle", 0.3, 10.0, -3.0, 3.0, 15.0, -60.0, 4.0},
      {"cap at rest counts as moving forward", 0.0, 10.0, -2.0, 3.0, 10.0, -130.0 / 3.0,
       13.0 / 3.0},
      {"moving back turns both", -0.3, 8.0, -4.0, 3.0, -15.0, 57.0, 3.8},
      {"ground at the cap top less than 1e-6: nothing", 0.3, 10.0, -5.0E-7, 3.0, 0.0, 0.0, 5.0},
      {"ground below the cap: nothing", 0.3, 10.0, 1.0, 3.0, 0.0, 0.0, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PlaneCapPassive p = planeCapPassive(c.dY, c.pc, c.offset, c.thickness, 5.0);
    EXPECT_NEAR(p.force, c.force, 1.0E-12);
    EXPECT_NEAR(p.moment, c.moment, 1.0E-12);
    EXPECT_NEAR(p.position, c.position, 1.0E-12);
    // The resultant's moment about the origin is its force at its position.
    if (c.force != 0.0) {
      EXPECT_NEAR(-p.moment / p.force, p.position, 1.0E-12);
    }
  }
}

// ---- The solver on rows of elastic piles on Winkler soil --------------------------------------

struct RowGeometry {
  double slopeDegrees;  // batter from the vertical, toward +Y
  double x, y;          // head
};

class PlaneCapTest : public testing::CapEquilibriumTest {
 protected:
  void rows(const std::vector<RowGeometry>& geometry, int connection = kFixedHead) {
    std::vector<testing::PileTop> tops;
    for (const RowGeometry& g : geometry) tops.push_back({g.y, 0.0, 0.0, 90.0});
    group(tops, connection);
    m->control.analysisType = 2;
    for (int i = 1; i <= piles->NPILES; ++i) {
      PileTableRow& r = piles->rows[i];
      const RowGeometry& g = geometry[static_cast<std::size_t>(i - 1)];
      r.x = r.xCopy = r.planeX = g.x;
      r.planeY = g.y;
      r.planeSlope = g.slopeDegrees * kPi / 180.0;
    }
  }
  /// The case with the load (V, H, M) at the origin; `prepare` runs after the work is reset.
  ErrorCode solve2D(const Vector3& load, CapSolution& out, void (*prepare)(PileEvaluationWork&) = nullptr) {
    resetPileEvaluationWork(*work);
    if (prepare != nullptr) prepare(*work);
    PileEvaluationServices s = services();
    return solveCapEquilibrium2D(s, {false, 1, 1, {load[0], load[1], 0.0, 0.0, 0.0, load[2]}},
                                 out);
  }
  Vector3 rowsAt(const Vector3& D) {
    resetPileEvaluationWork(*work);
    PileEvaluationServices s = services();
    Vector3 R{};
    EXPECT_EQ(evaluateAllRows(s, D, R), kOk);
    return R;
  }
  static Vector3 planeOf(const Vector6& v) { return {v[0], v[1], v[5]}; }
  /// The line after the first line equal to `heading`, and the one after that.
  static std::vector<std::string> after(const std::vector<std::string>& lines,
                                        const std::string& heading, int count) {
    const auto at = std::find(lines.begin(), lines.end(), heading);
    if (at == lines.end()) return {};
    return {at + 1, at + 1 + std::min<long>(count, lines.end() - at - 1)};
  }
};

const std::vector<RowGeometry> kFrame = {{0.0, 0.0, -30.0}, {15.0, 10.0, 40.0}, {-10.0, 0.0, 0.0}};

TEST_F(PlaneCapTest, RowsBalanceTheLoadAtTheDisplacementFound) {
  // The rows evaluated afresh at the displacement the solver gives carry the whole load: loads
  // pushing down and up, along either side and turning either way.
  rows(kFrame);
  for (const Vector3& F : {Vector3{1000.0, -200.0, 5000.0}, Vector3{-300.0, 800.0, -20000.0},
                           Vector3{0.0, 0.0, 40000.0}}) {
    SCOPED_TRACE(std::to_string(F[0]) + " " + std::to_string(F[1]) + " " + std::to_string(F[2]));
    CapSolution out;
    ASSERT_EQ(solve2D(F, out), kOk);
    EXPECT_EQ(out.outcome, CapOutcome::Completed);
    const Vector3 D = planeOf(out.displacement);
    const Vector3 R = rowsAt(D);
    const double scale = std::max({std::fabs(F[0]), std::fabs(F[1]), 1.0});
    EXPECT_NEAR(R[0], -F[0], 1.0E-6 * scale);
    EXPECT_NEAR(R[1], -F[1], 1.0E-6 * scale);
    EXPECT_NEAR(R[2], -F[2], 1.0E-6 * std::max(std::fabs(F[2]), 1.0));
    for (int i : {2, 3, 4}) EXPECT_EQ(out.displacement[static_cast<std::size_t>(i)], 0.0);
  }
}

TEST_F(PlaneCapTest, ZeroLoadConvergesAtTheSecondIterationWithoutMoving) {
  rows(kFrame);
  CapSolution out;
  ASSERT_EQ(solve2D({0.0, 0.0, 0.0}, out), kOk);
  EXPECT_EQ(out.outcome, CapOutcome::Completed);
  EXPECT_EQ(out.iterations, 2);
  for (double d : out.displacement) EXPECT_EQ(d, 0.0);
  EXPECT_NE(text(kCaseStatusLog).find("    1 ANALYSIS COMPLETED"), std::string::npos);
}

TEST_F(PlaneCapTest, RowBeyondTheEndOfItsCurveEndsInAPartialSolutionThatBalances) {
  // Two piles in a vertical row whose load-settlement curve ends at 100 kips each, under
  // 400 kips: the load they can carry is reported, never a state past the end of the curve.
  rows({{0.0, 0.0, 0.0}});
  piles->rows[1].multiplicity = 2.0;
  axialCurve({{-0.5, -100000.0}, {0.0, 0.0}, {0.5, 100000.0}});
  m->current.incrementFactor = 0.5;
  m->current.minimumIncrementFactor = 0.05;
  CapSolution out;
  ASSERT_EQ(solve2D({400000.0, 0.0, 0.0}, out), kOk);
  EXPECT_EQ(out.outcome, CapOutcome::Partial);
  EXPECT_EQ(out.pileFailureFlag, 3);
  EXPECT_GT(out.lastConvergedFactor, 0.0);
  EXPECT_LE(out.lastConvergedFactor, 0.5);
  EXPECT_EQ(lines(kCaseStatusLog).back().rfind("    2 SOLUTION AT ", 0), 0u);
  const std::string report = text(kReport);
  EXPECT_NE(report.find("\n     ** WARNING **  SOME PILES, MAY FAIL IN BEARING!\n"),
            std::string::npos);
  EXPECT_EQ(report.find("MAY FAIL IN TORSION"), std::string::npos);
  EXPECT_NE(report.find("RESULTS ARE FOR"), std::string::npos);
  // The row carries the load reached, and no more than twice the end of its curve.
  const double F = out.lastConvergedFactor * 400000.0;
  EXPECT_LE(F, 200000.0 * (1.0 + 1.0E-9));
  const Vector3 R = rowsAt(planeOf(out.displacement));
  EXPECT_NEAR(R[0], -F, 1.0E-6 * F);
}

TEST_F(PlaneCapTest, RowThatDoesNotCloseWarnsOncePerIterationAndFailsTheCase) {
  // Only the evaluation of the state warns: the six perturbed ones steer the correction. One
  // iteration per attempt, at 0.25 and at 0.125 of the load; 0.0625 is below the minimum.
  rows({{0.0, 0.0, 0.0}, {0.0, 0.0, 60.0}});
  m->current.maxPileIterations = 1;  // two solutions are always needed
  m->current.incrementFactor = 0.25;
  m->current.minimumIncrementFactor = 0.1;
  CapSolution out;
  ASSERT_EQ(solve2D({1000.0, 100.0, 0.0}, out), kOk);
  EXPECT_EQ(out.outcome, CapOutcome::PilesNotConverged);
  EXPECT_EQ(out.iterations, 2);
  EXPECT_EQ(lines(kCaseStatusLog).back(), "    6 NO CONVERGENCE ON PILES   ");
  const std::string status = text(kStatusFile);
  for (int row : {1, 2}) {
    EXPECT_EQ(count(status, "NO CLOSURE OF A LLP AFTER     1  ITERATIONS          PILE GROUP    " +
                                std::to_string(row)),
              out.iterations)
        << row;
  }
  EXPECT_EQ(text(kReport).find("* TABLE L *"), std::string::npos);
}

TEST_F(PlaneCapTest, StopRequestAtTheFirstIterationReturnsFourWithNothingReported) {
  rows(kFrame);
  testing::writeFile(runFiles().fileOf(kStopRequestFile), "1\n");
  CapSolution out;
  EXPECT_EQ(solve2D({1000.0, 0.0, 0.0}, out), kStoppedByUser);
  EXPECT_EQ(testing::readFile(runFiles().fileOf(kProgressFile)),
            "- ANALYSIS FOR LOAD CASE   1/  1\n STEP:    1 TCUR:    1.0000 ITERATION:    1\n\n");
  EXPECT_EQ(text(kReport).find("* TABLE L *"), std::string::npos);
}

TEST_F(PlaneCapTest, PinnedVerticalRowAtTheOriginCannotHoldATurn) {
  // A turn of the cap neither moves nor bends a pinned vertical row whose head is the origin.
  rows({{0.0, 0.0, 0.0}}, kPinnedHead);
  CapSolution out;
  ASSERT_EQ(solve2D({100.0, 10.0, 0.0}, out), kOk);
  EXPECT_EQ(out.outcome, CapOutcome::Singular);
  EXPECT_NE(text(kCaseStatusLog).find("    7 SINGULAR STIFFNESS MATRIX "), std::string::npos);
  EXPECT_NE(text(kReport).find("     ** WARNING **  DETERMINANT OF STIFFNESS MATRIX IS ZERO"),
            std::string::npos);
}

TEST_F(PlaneCapTest, TableLIsLaidOutInThreeComponents) {
  // The load of the case is the input, so its value lines are laid out by hand: five decimals
  // less the exponent (1000.00, -200.000, 5000.00) in F19 after 5 blanks on the report, F15
  // after 7 on the case summary work file, eight digits less the exponent in F18 each followed
  // by 5 blanks on the index file; every composed line ends with a blank.
  rows(kFrame);
  CapSolution out;
  ASSERT_EQ(solve2D({1000.0, -200.0, 5000.0}, out), kOk);
  ASSERT_EQ(out.outcome, CapOutcome::Completed);
  const std::vector<std::string> report = lines(kReport);
  EXPECT_EQ(after(report, "     * EQUIVALENT CONC. LOAD AT ORIGIN *", 3),
            (std::vector<std::string>{
                "",
                "             VERT. LOAD, LBS    HORI. LOAD, LBS    MOMENT,IN-LBS",
                "     " + std::string(12, ' ') + "1000.00" + std::string(11, ' ') + "-200.000" +
                    std::string(12, ' ') + "5000.00 "}));
  const std::vector<std::string> d =
      after(report, "     * DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *", 3);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[1], "                VERTICAL,IN      HORIZONTAL,IN     ROTATION,RAD");
  const std::vector<double> shown = testing::numbers(d[2]);
  ASSERT_EQ(shown.size(), 3u);
  const Vector3 D = planeOf(out.displacement);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(shown[i], D[i], 1.0E-5 * std::fabs(D[i])) << i;
  const std::string n = std::to_string(out.lastIncrementIterations);
  ASSERT_EQ(n.size(), 1u);
  EXPECT_NE(std::find(report.begin(), report.end(), "          NUMBER OF ITERATIONS =   " + n),
            report.end());
  const std::vector<std::string> status = lines(kStatusFile);
  EXPECT_NE(std::find(status.begin(), status.end(),
                      "          NUMBER OF GLOBAL ITERATIONS =    " + n),
            status.end());

  const std::vector<std::string> work = lines(kCaseSummaryWork);
  EXPECT_EQ(after(work, "     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *", 2),
            (std::vector<std::string>{
                "           LOAD X,LBS     LOAD Y,LBS    MOM Z,IN-LBS",
                "       " + std::string(8, ' ') + "1000.00" + std::string(7, ' ') + "-200.000" +
                    std::string(8, ' ') + "5000.00 "}));
  EXPECT_EQ(after(work, "     * DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *", 1),
            (std::vector<std::string>{"            DISP X,IN      DISP Y,IN      ROT Z,RAD"}));

  const std::vector<std::string> index = lines(kResultIndex);
  EXPECT_EQ(after(index, "* EQUIVALENT CONC. LOAD AT ORIGIN *", 1),
            (std::vector<std::string>{std::string(8, ' ') + "1000.00000" + std::string(5, ' ') +
                                      std::string(7, ' ') + "-200.000000" +
                                      std::string(5, ' ') + std::string(8, ' ') + "5000.00000" +
                                      std::string(5, ' ') + " "}));
  EXPECT_NE(std::find(index.begin(), index.end(), "     * TABLE L *   COMPUTATION ON PILE CAP"),
            index.end());
  EXPECT_NE(std::find(index.begin(), index.end(), "* DISPLACEMENT OF PILE CAP AT ORIGIN *"),
            index.end());
  EXPECT_NE(std::find(index.begin(), index.end(), "* TABLE M *   COMPUTATION ON INDIVIDUAL PILE"),
            index.end());
}

Vector6 recordedF{};
Vector6 recordedD{};
int recordedOrigins = 0;

TEST_F(PlaneCapTest, RecorderIsGivenTheReportedLoadAndDisplacementAtTheirPlaces) {
  rows(kFrame);
  const ResultRecorder recorder{[](const Vector6& F, const Vector6& D) {
                                  recordedF = F;
                                  recordedD = D;
                                  ++recordedOrigins;
                                },
                                [](const PileResults&) {}};
  recordedOrigins = 0;
  resetPileEvaluationWork(*work);
  PileEvaluationServices s = services();
  CapSolution out;
  ASSERT_EQ(solveCapEquilibrium2D(s, {false, 1, 1, {1000.0, -200.0, 0.0, 0.0, 0.0, 5000.0},
                                      &recorder},
                                  out),
            kOk);
  ASSERT_EQ(out.outcome, CapOutcome::Completed);
  EXPECT_EQ(recordedOrigins, 1);
  // The plane's components in the leading places, as the rows' results hold them.
  EXPECT_EQ(recordedF, (Vector6{1000.0, -200.0, 5000.0, 0.0, 0.0, 0.0}));
  EXPECT_EQ(recordedD, (Vector6{out.displacement[0], out.displacement[1], out.displacement[5],
                                0.0, 0.0, 0.0}));
}

TEST_F(PlaneCapTest, IterationTraceHoldsThreeComponentsInWideFields) {
  // 'FV   ' and the load in E18.10, a mantissa of ten digits right-aligned in 18, once per
  // iteration of the single increment; three stiffness rows per iteration.
  rows(kFrame);
  CapSolution out;
  ASSERT_EQ(solve2D({1000.0, -200.0, 5000.0}, out), kOk);
  ASSERT_EQ(out.increments, 1);
  const std::vector<std::string> trace = lines(kCapIterationTrace);
  EXPECT_EQ(std::count(trace.begin(), trace.end(),
                       "FV     0.1000000000E+04 -0.2000000000E+03  0.5000000000E+04"),
            out.iterations);
  int stiffnessRows = 0;
  for (const std::string& line : trace) {
    if (line.rfind("SS  ", 0) == 0) {
      ++stiffnessRows;
      EXPECT_EQ(line.size(), 5u + 3 * 18) << line;
    }
  }
  EXPECT_EQ(stiffnessRows, 3 * out.iterations);
}

TEST_F(PlaneCapTest, EmbeddedCapResistsTheMovementAndIsReported) {
  // The cap pass leaves pc = 40 with the ground 6 above the pile heads (X = 0) of a cap 10
  // thick: a triangle, E = 0.5·6·40 = 120 at X = -6/3 = -2 against the movement along +Y.
  rows(kFrame);
  m->control.capEmbedmentOption = 1;
  m->cap.capThickness = 10.0;
  piles->rows[3].planeX = 0.0;
  CapSolution out;
  ASSERT_EQ(solve2D({1000.0, 800.0, 0.0}, out,
                    [](PileEvaluationWork& w) {
                      w.pyContext.capReaction = 40.0;
                      w.pyContext.groundOffset = -6.0;
                    }),
            kOk);
  ASSERT_EQ(out.outcome, CapOutcome::Completed);
  const Vector3 D = planeOf(out.displacement);
  ASSERT_GT(D[1], 0.0);
  // The rows carry the load less the cap's share: -120 along Y at X = -2, a moment of 240.
  const Vector3 R = rowsAt(D);
  EXPECT_NEAR(R[0], -1000.0, 1.0E-6 * 1000.0);
  EXPECT_NEAR(R[1], -800.0 + 120.0, 1.0E-6 * 1000.0);
  EXPECT_NEAR(R[2], -240.0, 1.0E-6 * 1000.0);
  EXPECT_NEAR(out.reaction[1], -800.0, 1.0E-6 * 1000.0);
  const std::vector<std::string> report = lines(kReport);
  EXPECT_EQ(after(report, "     * PASIVE RESISTANCE IN PILE CAP *", 3),
            (std::vector<std::string>{
                "", "              HORI. LOAD,LBS      POSITION, IN",
                "     " + std::string(12, ' ') + "120.000" + std::string(11, ' ') + "-2.00000 "}));
}

TEST_F(PlaneCapTest, CapModelAskingForTheEquivalentLoadResistsAsTheOptionDoes) {
  // A cap resistance model with the equivalent lateral load (mode 0) is the same cap as the
  // plain option; the plane cap has no lateral springs, so that mode adds nothing.
  struct Case {
    int option, loadMode;
    double rowsY;  // what the rows carry along Y
    bool block;    // the resistance block in the report
  };
  const Case cases[] = {{1, 0, -680.0, true}, {2, 0, -680.0, true}, {2, 1, -800.0, false}};
  rows(kFrame);
  m->cap.capThickness = 10.0;
  piles->rows[3].planeX = 0.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.option) + " " + std::to_string(c.loadMode));
    m->control.capEmbedmentOption = c.option;
    m->cap.capLoadMode = c.loadMode;
    const std::string name = dir.file("report" + std::to_string(c.option) +
                                      std::to_string(c.loadMode));
    ASSERT_TRUE(openChannel(kReport, name, OpenMode::TextOutput));
    CapSolution out;
    ASSERT_EQ(solve2D({1000.0, 800.0, 0.0}, out,
                      [](PileEvaluationWork& w) {
                        w.pyContext.capReaction = 40.0;
                        w.pyContext.groundOffset = -6.0;
                      }),
              kOk);
    ASSERT_EQ(out.outcome, CapOutcome::Completed);
    EXPECT_NEAR(rowsAt(planeOf(out.displacement))[1], c.rowsY, 1.0E-3);
    closeChannel(kReport);
    EXPECT_EQ(testing::readFile(name).find("PASIVE RESISTANCE") != std::string::npos, c.block);
  }
}

// ---- The stiffness estimation of a plane frame ------------------------------------------------

class PlaneStiffnessTest : public PlaneCapTest {
 protected:
  void SetUp() override {
    PlaneCapTest::SetUp();
    // Fine elements, so that the finite differences of the lateral solution and the beam
    // elements of the matrix at the origin describe the same pile within 0.5 %.
    m->pileProperties[1].increments = 100;
    for (int channel : {kEquivalentStiffness, kStiffnessWorkA, kStiffnessWorkB, kFlexibilityTrace}) {
      ASSERT_TRUE(openChannel(channel, dir.file(std::to_string(channel)), OpenMode::TextOutput));
    }
  }
  /// One analysis of the estimation under the load (V, H, M), ending as `p` asks.
  void runPoint(const Vector3& load, EstimationPoint& p) {
    resetPileEvaluationWork(*work);
    PileEvaluationServices s = services();
    CapSolution out;
    const CapCase c{false, 1, 1, {load[0], load[1], 0.0, 0.0, 0.0, load[2]}, nullptr, &p};
    ASSERT_EQ(solveCapEquilibrium2D(s, c, out), kOk);
  }
  /// A level of the stiffness scheme under the load and the matrix at the origin it gives.
  Matrix3 levelStiffness(const Vector3& load, EstimationPoint& p) {
    p.end = EstimationEnd::Stiffness;
    runPoint(load, p);
    EXPECT_EQ(p.outcome, CapOutcome::Completed);
    EXPECT_TRUE(p.accepted);
    EXPECT_EQ(p.ndof, 3);
    return planeStiffnessAtOrigin(*piles, p.piles, false);
  }
  static double scaleOf(const Matrix3& K, int i, int j) {
    return std::sqrt(std::fabs(K[static_cast<std::size_t>(4 * i)] * K[static_cast<std::size_t>(4 * j)]));
  }
};

constexpr Vector3 kFrameLoad = {40000.0, 3000.0, 2.0E5};

TEST_F(PlaneStiffnessTest, LevelOfALinearFrameGivesTheSolversTangentAndItsDisplacementBack) {
  // Elastic piles on Winkler soil with straight axial curves: the secant of every row is its
  // tangent, so the matrix at the origin is the plane solver's own last stiffness.
  rows(kFrame);
  EstimationPoint p;
  const Matrix3 K0 = levelStiffness(kFrameLoad, p);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GT(K0[static_cast<std::size_t>(4 * i)], 0.0) << i;
    for (int j = 0; j < 3; ++j) {
      const double k = K0[static_cast<std::size_t>(3 * i + j)];
      const double scale = scaleOf(K0, i, j);
      EXPECT_NEAR(k, K0[static_cast<std::size_t>(3 * j + i)], 1.0E-12 * scale) << i << "," << j;
      EXPECT_NEAR(k, element(p.tangent, i + 1, j + 1), 5.0E-3 * scale) << i << "," << j;
    }
  }
  // The freedoms of the plane are handed over in the leading places.
  for (int i = 4; i <= 6; ++i) {
    EXPECT_EQ(p.displacement[static_cast<std::size_t>(i - 1)], 0.0) << i;
    EXPECT_EQ(element(p.tangent, i, i), 0.0) << i;
  }
  // K0⁻¹·F is the cap displacement of the analysis.
  Matrix3 flexibility = K0;
  ASSERT_TRUE(invertPlaneStiffness(flexibility));
  const double translation = std::hypot(p.displacement[0], p.displacement[1]);
  for (int i = 0; i < 3; ++i) {
    double x = 0.0;
    for (int j = 0; j < 3; ++j) x += flexibility[static_cast<std::size_t>(3 * i + j)] * kFrameLoad[static_cast<std::size_t>(j)];
    const double scale = i < 2 ? translation : std::fabs(p.displacement[2]);
    EXPECT_NEAR(x, p.displacement[static_cast<std::size_t>(i)], 5.0E-3 * scale) << i;
  }
}

TEST_F(PlaneStiffnessTest, RowOfFourPilesGivesFourTimesTheStiffnessOfARowOfOne) {
  // Linear rows: the secants do not depend on the load, so the same frame of four piles a row
  // under four times the load gives four times the matrix.
  rows(kFrame);
  EstimationPoint one;
  const Matrix3 K1 = levelStiffness(kFrameLoad, one);
  for (int i = 1; i <= piles->NPILES; ++i) piles->rows[i].multiplicity = 4.0;
  EstimationPoint four;
  const Matrix3 K4 = levelStiffness({4.0 * kFrameLoad[0], 4.0 * kFrameLoad[1], 4.0 * kFrameLoad[2]},
                                    four);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const std::size_t at = static_cast<std::size_t>(3 * i + j);
      EXPECT_NEAR(K4[at], 4.0 * K1[at], 1.0E-9 * scaleOf(K4, i, j)) << i << "," << j;
    }
  }
  // The rows' blocks show one pile: the same head axial force at four times the load.
  ASSERT_EQ(four.piles.piles.size(), one.piles.piles.size());
  for (std::size_t g = 0; g < one.piles.piles.size(); ++g) {
    EXPECT_NEAR(four.piles.piles[g].headAxialForce, one.piles.piles[g].headAxialForce,
                1.0E-6 * std::fabs(one.piles.piles[g].headAxialForce)) << g;
  }
}

TEST_F(PlaneStiffnessTest, EquivalentStiffnessFileOfAVerticalRowLaidOutByHand) {
  // A vertical row at the origin pushed across only: its axial head does not move, so its
  // axial stiffness is the initial slope of the curve, 10000; every node has p/y = 1000, the
  // Winkler modulus. A plane row writes two values on its stiffness line and one ratio a node.
  rows({{0.0, 0.0, 0.0}});
  EstimationPoint p;
  p.end = EstimationEnd::Stiffness;
  runPoint({0.0, 300.0, 0.0}, p);
  ASSERT_TRUE(p.accepted);
  const std::vector<std::string> f = lines(kEquivalentStiffness);
  // Item 2, three matrix rows, then the row's block: heading lines, its stiffness line, the
  // along-pile heading, the element length and 101 node lines.
  ASSERT_EQ(f.size(), 1u + 3u + 3u + 1u + 1u + 101u);
  EXPECT_EQ(f[0], "     * EQV. STIFFNESS MATRIX AT ORIGIN *");
  // Blanks 5 and three reals (19, 5) a row.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(f[static_cast<std::size_t>(i)].size(), 5u + 3u * 19u + 1u) << i;
  EXPECT_EQ(f[4], "* PILE GROUP *     1");
  EXPECT_EQ(f[5], "       * PILE TOP EQUIVALENT STIFFNESSES");
  // Two reals (17, 8): no axial force, 10000 with 8 - 4 decimals.
  EXPECT_EQ(f[6], "       0.00000000       10000.0000 ");
  EXPECT_EQ(f[7], "       * EQUIVALENT STIFFNESSES ALONG PILE");
  // Blanks 6, real (16, 8): the element length 400/100.
  EXPECT_EQ(f[8], "      " + std::string(6, ' ') + "4.00000000 ");
  // Node 1 at the head and node 101 at 400: blanks 6, depth (16, 8), p/y (17, 8).
  const std::string ratio = std::string(7, ' ') + "1000.00000";
  EXPECT_EQ(f[9], "      " + std::string(6, ' ') + "0.00000000" + ratio + " ");
  EXPECT_EQ(f[109], "      " + std::string(6, ' ') + "400.000000" + ratio + " ");
  EXPECT_EQ(lines(kCaseStatusLog).back(), "    1 ANALYSIS COMPLETED");

  // At the origin the vertical row's head stiffness stands as it is: the axial 10000 alone
  // on the vertical freedom. The trace shows the row's linear model: the axial stiffness
  // alone, then the node springs 1000 × 4 × 1/2 at the head, 1000 × 4 below it; a free-format
  // record: the leading blank, the separating blank, then the real as 1PE22.15.
  const Matrix3 K0 = planeStiffnessAtOrigin(*piles, p.piles, false);
  EXPECT_NEAR(K0[0], 10000.0, 1.0E-9 * 10000.0);
  for (std::size_t at : {1u, 2u, 3u, 6u}) EXPECT_EQ(K0[at], 0.0) << at;
  const std::vector<std::string> trace = lines(kFlexibilityTrace);
  ASSERT_EQ(trace.size(), 3u + 101u);
  EXPECT_EQ(trace[0], "     NPILES=    1");
  EXPECT_EQ(trace[1], "     PILE=    1     NNODES=  101");
  EXPECT_EQ(trace[2], "   1.000000000000000E+04");
  EXPECT_EQ(trace[3], "   2.000000000000000E+03");
  EXPECT_EQ(trace[4], "   4.000000000000000E+03");
  EXPECT_EQ(trace[103], "   2.000000000000000E+03");
}

TEST_F(PlaneStiffnessTest, FlexibilityRecordsOfARowOfFourLaidOutByHand) {
  // 5000 down on one vertical row of four piles of axial stiffness 10000: the cap settles
  // 0.125, a flexibility of 2.5E-5, and neither moves across nor turns. Three components a
  // record: (5X,I5,2X,1P,7(G18.8,3X)); G18.8 shows 5000 as F14.4 and 0.125 as F14.8 followed by
  // four blanks, 2.5E-5 outside [0.1, 1E8) as 1PE18.8, and 0 as F14.7.
  rows({{0.0, 0.0, 0.0}});
  piles->rows[1].multiplicity = 4.0;
  EstimationPoint p;
  p.end = EstimationEnd::Flexibility;
  p.level = 3;
  p.dof = 1;
  runPoint({5000.0, 0.0, 0.0}, p);
  const std::vector<std::string> a = lines(kStiffnessWorkA);
  const std::vector<std::string> b = lines(kStiffnessWorkB);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 2u);
  const std::string level = "         3  ";
  const std::string zero = "     0.0000000" + std::string(7, ' ');
  EXPECT_EQ(b[0], level + "     5000.0000    " + "   " + "    0.12500000    " + "   " + zero + zero);
  EXPECT_EQ(b[1], level + "    2.50000000E-05" + "   " + zero + zero);
  EXPECT_EQ(a[0], b[1]);
  EXPECT_EQ(lines(kCaseStatusLog).back(), "    1 ANALYSIS COMPLETED");
}

}  // namespace
}  // namespace tavro
