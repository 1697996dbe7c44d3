// The stiffness of the pile foundation at the cap origin, on a group whose piles respond
// linearly (one Winkler modulus, straight load-settlement and torque-rotation curves), so that
// the secant stiffness of every pile equals its tangent: the matrix at the origin must then be
// the cap solver's own tangent, its inverse must give back the cap displacement, and the
// flexibility scheme must find the same matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli/progress.h"
#include "driver/stiffness_estimation.h"
#include "group/cap_test_fixture.h"
#include "group/origin_stiffness.h"
#include "group/stiffness_records.h"

namespace tavro {
namespace {

class CapStiffnessTest;
CapStiffnessTest* theTest = nullptr;

class CapStiffnessTest : public testing::CapEquilibriumTest {
 protected:
  void SetUp() override {
    CapEquilibriumTest::SetUp();
    // Fine elements, so that the finite differences of the lateral solution and the beam
    // elements of the matrix at the origin describe the same pile within 0.5 %.
    m->pileProperties[1].increments = 100;
    for (int channel : {kEquivalentStiffness, kCapStiffnessMatrix, kFlexibilityTrace}) {
      ASSERT_TRUE(openChannel(channel, dir.file(std::to_string(channel)), OpenMode::TextOutput));
    }
    for (int channel : {kStiffnessWorkA, kStiffnessWorkB, kEquivalentStiffness}) {
      runFiles().names[static_cast<std::size_t>(namesLineOfChannel(channel))] =
          dir.file(std::to_string(channel));
    }
    theTest = this;
  }
  void TearDown() override {
    theTest = nullptr;
    CapEquilibriumTest::TearDown();
  }

  /// One analysis of the estimation under `load`, ending as `p` asks.
  void runPoint(const Vector6& load, EstimationPoint& p, const PileLoads* pileLoads = nullptr) {
    resetPileEvaluationWork(*work);
    PileEvaluationServices s{*m,
                             *piles,
                             pileLoads != nullptr ? *pileLoads : *loads,
                             {*m, *piles, *curves, *profile, *sections},
                             *response,
                             *work,
                             testing::winklerModuli,
                             LateralPrintMode::None};
    CapSolution out;
    ASSERT_EQ(solveCapEquilibrium(s, {false, 1, 1, load, nullptr, &p}, out), kOk);
  }

  /// A level of the stiffness scheme under `load` and the matrix at the origin it gives.
  Matrix6 levelStiffness(const Vector6& load, EstimationPoint& p) {
    p.end = EstimationEnd::Stiffness;
    runPoint(load, p);
    EXPECT_TRUE(p.accepted);
    return equivalentStiffnessAtOrigin(*piles, p.piles, false);
  }

  /// The cap solver the driver would call, on this fixture's tables.
  static ErrorCode solver(const CapAnalysis& a) {
    resetPileEvaluationWork(*theTest->work);
    PileEvaluationServices s{*theTest->m,
                             *theTest->piles,
                             a.pileLoads,
                             {*theTest->m, *theTest->piles, *theTest->curves, *theTest->profile,
                              *theTest->sections},
                             *theTest->response,
                             *theTest->work,
                             testing::winklerModuli,
                             LateralPrintMode::None};
    CapSolution out;
    return solveCapEquilibrium(s, {false, a.number, 1, a.capLoad, nullptr, a.estimation}, out);
  }

  /// Load case 1 with stiffness mode `mode` and the values `values`, estimated under `load`.
  ErrorCode estimate(int mode, const std::vector<double>& values, const Vector6& load) {
    LoadCase& c = m->loadCases[1];
    c.stiffnessMode() = mode;
    c.computeStiffness() = 1;
    c.nStiffnessValues() = static_cast<int>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      c.stiffnessValues[static_cast<int>(i) + 1] = values[i];
    }
    const CapAnalysis a{*m, *piles, *loads, kLoadCaseAnalysis, 1, 6, load, 0};
    return estimateCapStiffness(a, solver);
  }

  /// Every line of `channel` that starts with `prefix`.
  std::vector<std::string> linesStarting(int channel, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : lines(channel)) {
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
  }
};

double scaleOf(const Matrix6& K, int i, int j) {
  return std::sqrt(std::fabs(element(K, i, i) * element(K, j, j)));
}

/// A general load on the cap: all six components.
constexpr Vector6 kGeneralLoad = {4000.0, 3000.0, 2000.0, 1.0E5, 2.0E5, 3.0E5};

TEST_F(CapStiffnessTest, SymmetricGroupGivesTheTangentItsZeroCouplingsAndItsDisplacementBack) {
  squareGroup();
  EstimationPoint p;
  const Matrix6 K0 = levelStiffness(kGeneralLoad, p);
  ASSERT_EQ(p.outcome, CapOutcome::Completed);

  // Four vertical piles at the corners of a square: the vertical load, the twist and the two
  // lateral planes (Y with the rotation about Z, Z with the rotation about Y) do not couple.
  const auto couples = [](int i, int j) {
    return i == j || (i == 2 && j == 6) || (i == 6 && j == 2) || (i == 3 && j == 5) ||
           (i == 5 && j == 3);
  };
  for (int i = 1; i <= 6; ++i) {
    EXPECT_GT(element(K0, i, i), 0.0) << i;
    for (int j = 1; j <= 6; ++j) {
      const double scale = scaleOf(K0, i, j);
      EXPECT_NEAR(element(K0, i, j), element(K0, j, i), 1.0E-12 * scale) << i << "," << j;
      if (couples(i, j)) {
        EXPECT_GT(std::fabs(element(K0, i, j)), 1.0E-3 * scale) << i << "," << j;
      } else {
        EXPECT_NEAR(element(K0, i, j), 0.0, 1.0E-9 * scale) << i << "," << j;
      }
      // The secant is the tangent here: the cap solver's last stiffness, within 0.5 %.
      EXPECT_NEAR(element(K0, i, j), element(p.tangent, i, j), 5.0E-3 * scale) << i << "," << j;
    }
  }

  // K0⁻¹·F is the cap displacement of the analysis.
  Matrix6 flexibility = K0;
  ASSERT_TRUE(invertStiffness(flexibility));
  const Vector6& D = p.displacement;
  const double largestTranslation = std::fmax(std::fabs(D[0]), std::fmax(std::fabs(D[1]), std::fabs(D[2])));
  const double largestRotation = std::fmax(std::fabs(D[3]), std::fmax(std::fabs(D[4]), std::fabs(D[5])));
  for (int i = 1; i <= 6; ++i) {
    double x = 0.0;
    for (int j = 1; j <= 6; ++j) x += element(flexibility, i, j) * kGeneralLoad[j - 1];
    const double scale = i <= 3 ? largestTranslation : largestRotation;
    EXPECT_NEAR(x, D[i - 1], 5.0E-3 * scale) << i;
  }
}

TEST_F(CapStiffnessTest, VerticalLoadAloneStillGivesTheLateralStiffness) {
  // Under a vertical load the piles do not move sideways; their lateral springs are the
  // initial moduli of their p-y curves, so a linear group gives the same matrix as under any
  // other load. Soil reaction over a deflection of zero would leave the piles free to swing.
  squareGroup();
  EstimationPoint general;
  const Matrix6 expected = levelStiffness(kGeneralLoad, general);
  EstimationPoint vertical;
  const Matrix6 K0 = levelStiffness({5000.0, 0, 0, 0, 0, 0}, vertical);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      EXPECT_NEAR(element(K0, i, j), element(expected, i, j), 1.0E-6 * scaleOf(expected, i, j))
          << i << "," << j;
    }
  }
  EXPECT_GT(element(K0, 2, 2), 0.0);
  EXPECT_GT(element(K0, 3, 3), 0.0);
}

TEST_F(CapStiffnessTest, SinglePileAtTheOriginGivesItsHeadStiffnessWithoutLeverArms) {
  group({{0.0, 0.0, 0.0, 90.0}});
  EstimationPoint p;
  const Matrix6 K0 = levelStiffness({1000.0, 300.0, 200.0, 1.0E3, 2.0E3, 3.0E3}, p);
  // The axial and torsional head stiffnesses are the slopes of the straight curves.
  EXPECT_NEAR(element(K0, 1, 1), 10000.0, 1.0E-9 * 10000.0);
  EXPECT_NEAR(element(K0, 4, 4), 1.0E8, 1.0E-9 * 1.0E8);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      const double scale = scaleOf(K0, i, j);
      EXPECT_NEAR(element(K0, i, j), element(p.tangent, i, j), 5.0E-3 * scale) << i << "," << j;
      // Axial and torsion stand alone: no lever arm couples them to the lateral planes.
      if ((i == 1 || i == 4 || j == 1 || j == 4) && i != j) {
        EXPECT_NEAR(element(K0, i, j), 0.0, 1.0E-12 * scale) << i << "," << j;
      }
    }
  }
}

TEST_F(CapStiffnessTest, EquivalentStiffnessFileOfASinglePileLaidOutByHand) {
  // A vertical pile pushed along Y only: its axial head moves by nothing, so its axial and
  // torsional stiffnesses are the initial slopes of the curves, 10000 and 1E8; every node has
  // p/y = 1000 in both directions (the Winkler modulus; z does not move and takes it too).
  group({{0.0, 0.0, 0.0, 90.0}});
  EstimationPoint p;
  p.end = EstimationEnd::Stiffness;
  runPoint({0.0, 300.0, 0.0, 0.0, 0.0, 0.0}, p);
  ASSERT_TRUE(p.accepted);
  const std::vector<std::string> f = lines(kEquivalentStiffness);
  // Item 2, six matrix rows, then the pile's block: heading lines, its stiffness line, the
  // along-pile heading, the element length and 101 node lines.
  ASSERT_EQ(f.size(), 1u + 6u + 3u + 1u + 1u + 101u);
  EXPECT_EQ(f[0], "     * EQV. STIFFNESS MATRIX AT ORIGIN *");
  EXPECT_EQ(f[7], "* PILE GROUP *     1");
  EXPECT_EQ(f[8], "       * PILE TOP EQUIVALENT STIFFNESSES");
  // Three reals (17, 8): no axial force; 10000 with 8 - 4 decimals; 1E8 beyond 10^8 in 1PE.
  EXPECT_EQ(f[9].substr(17, 17), "       10000.0000");
  EXPECT_EQ(f[9].substr(34, 17), "   1.00000000E+08");
  EXPECT_EQ(f[10], "       * EQUIVALENT STIFFNESSES ALONG PILE");
  // Blanks 6, real (16, 8): the element length 400/100.
  EXPECT_EQ(f[11], "      " + std::string(6, ' ') + "4.00000000 ");
  // Node 1 at the head and node 101 at 400: blanks 6, depth (16, 8), p/y twice (17, 8).
  const std::string ratio = std::string(7, ' ') + "1000.00000";
  EXPECT_EQ(f[12], "      " + std::string(6, ' ') + "0.00000000" + ratio + ratio + " ");
  EXPECT_EQ(f[112], "      " + std::string(6, ' ') + "400.000000" + ratio + ratio + " ");
}

TEST_F(CapStiffnessTest, FlexibilityOfEachLoadComponentInvertedGivesTheSameStiffness) {
  squareGroup();
  EstimationPoint level;
  level.end = EstimationEnd::Stiffness;
  runPoint(kGeneralLoad, level);
  ASSERT_EQ(level.outcome, CapOutcome::Completed);

  LevelFlexibility f{};
  for (int j = 1; j <= 6; ++j) {
    EstimationPoint p;
    p.end = EstimationEnd::Flexibility;
    p.level = 1;
    p.dof = j;
    Vector6 load{};
    load[j - 1] = kGeneralLoad[j - 1];
    runPoint(load, p);
    ASSERT_EQ(p.outcome, CapOutcome::Completed) << j;
    f.analysed[j - 1] = true;
    f.carried[j - 1] = true;
    for (int i = 1; i <= 6; ++i) element(f.F, i, j) = p.displacement[i - 1] / load[j - 1];
  }
  Matrix6 K{};
  const char* reason = "";
  ASSERT_TRUE(stiffnessFromFlexibility(f, 6, false, K, reason)) << reason;
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      EXPECT_NEAR(element(K, i, j), element(level.tangent, i, j), 5.0E-3 * scaleOf(K, i, j))
          << i << "," << j;
    }
  }
}

TEST_F(CapStiffnessTest, FlexibilityRecordsOfAVerticalLoadLaidOutByHand) {
  // 5000 on four piles with an axial stiffness of 10000 each: the cap settles 0.125, a
  // flexibility of 2.5E-5. Layout (5X,I5,2X,1P,7(G18.8,3X)): G18.8 shows 5000 as F14.4 and
  // 0.125 as F14.8, each followed by four blanks; 2.5E-5 is outside [0.1, 1E8) and takes
  // 1PE18.8.
  squareGroup();
  EstimationPoint p;
  p.end = EstimationEnd::Flexibility;
  p.level = 3;
  p.dof = 1;
  ASSERT_TRUE(openChannel(kStiffnessWorkA, dir.file("11"), OpenMode::TextOutput));
  ASSERT_TRUE(openChannel(kStiffnessWorkB, dir.file("12"), OpenMode::TextOutput));
  runPoint({5000.0, 0, 0, 0, 0, 0}, p);
  const std::vector<std::string> a = lines(kStiffnessWorkA);
  const std::vector<std::string> b = lines(kStiffnessWorkB);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 2u);
  const std::string level = "         3  ";
  EXPECT_EQ(b[0].substr(0, 54), level + "     5000.0000    " + "   " + "    0.12500000    " + "   ");
  EXPECT_EQ(b[1].substr(0, 33), level + "    2.50000000E-05" + "   ");
  EXPECT_EQ(a[0], b[1]);
  EXPECT_EQ(lines(kCaseStatusLog).back(), "    1 ANALYSIS COMPLETED");
}

TEST_F(CapStiffnessTest, FailedFlexibilityAnalysisLeavesItsLevelNegated) {
  // Piles that pull out of their curves at once: no increment converges.
  squareGroup();
  axialCurve({{-1.0E-9, -1.0E-6}, {0.0, 0.0}, {1.0E-9, 1.0E-6}});
  m->current.minimumIncrementFactor = 0.25;
  m->current.maxFoundationIterations = 5;
  EstimationPoint p;
  p.end = EstimationEnd::Flexibility;
  p.level = 2;
  p.dof = 1;
  ASSERT_TRUE(openChannel(kStiffnessWorkA, dir.file("11"), OpenMode::TextOutput));
  ASSERT_TRUE(openChannel(kStiffnessWorkB, dir.file("12"), OpenMode::TextOutput));
  runPoint({5000.0, 0, 0, 0, 0, 0}, p);
  ASSERT_NE(p.outcome, CapOutcome::Completed);
  const std::string zero = "     0.0000000" + std::string(7, ' ');
  std::string six;
  for (int i = 0; i < 6; ++i) six += zero;
  const std::vector<std::string> a = lines(kStiffnessWorkA);
  const std::vector<std::string> b = lines(kStiffnessWorkB);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(a[0], "        -2  " + six);
  EXPECT_EQ(b[0], "        -2  " + zero + six);
  EXPECT_EQ(b[1], "        -2  " + six);
}

TEST_F(CapStiffnessTest, ProgressRecordsTellTheFreedomOrThePointThatTheCommandShows) {
  squareGroup();
  struct Case {
    EstimationEnd end;
    int progress, count;
    const char* words;  // how the command describes the record's stage
  };
  const Case cases[] = {{EstimationEnd::Flexibility, 3, 6, "load case 1/1: dof 3/6, step 1"},
                        {EstimationEnd::Stiffness, 2, 4, "load case 1/1: point 2/4, step 1"}};
  for (const Case& c : cases) {
    EstimationPoint p;
    p.end = c.end;
    p.level = 1;
    p.dof = 3;
    p.progress = c.progress;
    p.progressCount = c.count;
    Vector6 load{};
    load[2] = 2000.0;
    runPoint(load, p);
    const std::string text = testing::readFile(dir.file(std::to_string(kProgressFile)));
    cli::ProgressRecord r;
    ASSERT_TRUE(cli::parseProgress(text, r)) << text;
    EXPECT_EQ(cli::describeStage(r), c.words) << text;
  }
}

// ---- The procedure of a load case -----------------------------------------------------------

TEST_F(CapStiffnessTest, TotalLoadBasisWritesOneMatrixPerLevelAndEndsUnderTheTotalLoad) {
  squareGroup();
  // Three levels, then the twelve control values: total load basis, whole vector.
  const std::vector<double> values = {0.25, 0.5, 1.0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 10, 0, 0};
  ASSERT_EQ(estimate(11, values, kGeneralLoad), kOk);
  EXPECT_EQ(linesStarting(kFlexibilityTrace, " LOAD CASE="),
            std::vector<std::string>{" LOAD CASE= 1 NPOINTS= 3"});
  EXPECT_EQ(linesStarting(kFlexibilityTrace, " POINT="),
            (std::vector<std::string>{" POINT= 1", " POINT= 2", " POINT= 3"}));
  // (4X,'    1','   N:',I5,'  FACTOR :',F10.4)
  EXPECT_EQ(linesStarting(kResultIndex, "        1   N:"),
            (std::vector<std::string>{"        1   N:    1  FACTOR :    0.2500",
                                      "        1   N:    2  FACTOR :    0.5000",
                                      "        1   N:    3  FACTOR :    1.0000"}));
  EXPECT_EQ(linesStarting(kCapStiffnessMatrix, "     * EQV. STIFFNESS MATRIX AT ORIGIN *").size(),
            3u);
  // Four points in the status log: three levels and the total load with its reporting pass.
  const std::vector<std::string> log = lines(kCaseStatusLog);
  EXPECT_EQ(std::count(log.begin(), log.end(), "    1 ANALYSIS COMPLETED"), 4);
  EXPECT_EQ(log[log.size() - 2], "      ANALYSIS DUE TO TOTAL LOAD");

  // A linear group: the three levels give the same matrix, each row on the cap stiffness
  // matrix file as blanks 5 and six reals (19, 5).
  const std::vector<std::string> k = lines(kCapStiffnessMatrix);
  ASSERT_EQ(k.size(), 21u);
  for (int row = 1; row <= 6; ++row) {
    EXPECT_EQ(k[static_cast<std::size_t>(row)], k[static_cast<std::size_t>(7 + row)]) << row;
    EXPECT_EQ(k[static_cast<std::size_t>(row)], k[static_cast<std::size_t>(14 + row)]) << row;
    EXPECT_EQ(k[static_cast<std::size_t>(row)].size(), 5u + 6u * 19u + 1u) << row;
  }
}

TEST_F(CapStiffnessTest, FlexibilitySchemeWithDiagonalStiffnessLaidOutByHand) {
  // No torque: the rotation about X is skipped at both levels. The vertical freedom stands
  // alone in a square group, so 1/f11 is the group's axial stiffness, 4 × 10000.
  squareGroup();
  m->loadCases[1].diagonalStiffnessOnly() = 1;
  ASSERT_EQ(estimate(1, {0.5, 1.0}, {4000.0, 3000.0, 2000.0, 0.0, 2.0E5, 3.0E5}), kOk);
  const std::vector<std::string> report = lines(kReport);
  const auto at = std::find(report.begin(), report.end(), "       N:    1  FACTOR :    0.5000");
  ASSERT_NE(at, report.end());
  ASSERT_GE(report.end() - at, 5);
  // (5X,'     ',3X,3(7X,'K',I1,I1,8X)) with the pairs (1,1) .. (6,6), three a line.
  const std::string k = std::string(7, ' ');
  const std::string after = std::string(8, ' ');
  EXPECT_EQ(at[1], std::string(13, ' ') + k + "K11" + after + k + "K22" + after + k + "K33" +
                       after);
  // (5X,5X,2X,\), blanks 12, then per freedom real (14, 5) and blanks 4.
  EXPECT_EQ(at[3].substr(0, 24 + 14 + 4), std::string(24, ' ') + "       40000.0    ");
  EXPECT_EQ(at[4], "     NOTE: DOF 4 IS NOT ANALYSED (NO LOAD AT THE CAP): ITS ROW AND COLUMN ARE 0");
  EXPECT_EQ(std::count(report.begin(), report.end(),
                       "             DOF NOT CONSIDERED SINCE APPLIED FORCE AT CAP IS ZERO"),
            1);
  const std::vector<std::string> workA = lines(kStiffnessWorkA);
  EXPECT_EQ(workA.size(), 12u);  // one record per freedom and level
}

TEST_F(CapStiffnessTest, LevelWhoseCapDoesNotConvergeHasTheMinusOneRecordAndNoMatrix) {
  // Piles that pull out of their curves at once: no increment of the level converges.
  squareGroup();
  axialCurve({{-1.0E-9, -1.0E-6}, {0.0, 0.0}, {1.0E-9, 1.0E-6}});
  m->current.minimumIncrementFactor = 0.25;
  m->current.maxFoundationIterations = 5;
  // Two levels, then the control values of the total load basis.
  const std::vector<double> values = {0.5, 1.0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 10, 0, 0};
  ASSERT_EQ(estimate(11, values, kGeneralLoad), kOk);
  // (4X,'   -1','   N:',I5,'  FACTOR :',F10.4)
  EXPECT_EQ(linesStarting(kResultIndex, "       -1"),
            (std::vector<std::string>{"       -1   N:    1  FACTOR :    0.5000",
                                      "       -1   N:    2  FACTOR :    1.0000"}));
  EXPECT_TRUE(lines(kCapStiffnessMatrix).empty());
  EXPECT_TRUE(linesStarting(kFlexibilityTrace, " POINT=").empty());
}

TEST_F(CapStiffnessTest, TargetBasisEndsWhenTheTargetIsMetAndMarksALevelThatIsNot) {
  squareGroup();
  // The displacement Y of the whole load, so that the level factor is also the load factor.
  EstimationPoint whole;
  whole.end = EstimationEnd::Stiffness;
  runPoint(kGeneralLoad, whole);
  // The moment about Z turns the cap against the Y load: a negative target, bracketed alike.
  const double dY = whole.displacement[1];
  ASSERT_LT(dY, 0.0);

  struct Case {
    const char* what;
    double level;
    int iterations;  // the limit
    int analyses;    // the analyses the level makes
    bool met;
  };
  const Case cases[] = {
      // Zero load, then the whole load, which meets a target of exactly its displacement.
      {"met at the second analysis", 1.0, 10, 2, true},
      // Zero load, the whole load, then the interpolated factor 0.5, within the tolerance of
      // 0.1 % of a cap that the axial forces of its piles make very slightly nonlinear.
      {"met at the third analysis", 0.5, 10, 3, true},
      {"not met within two analyses", 0.5, 2, 2, false},
  };
  for (const Case& c : cases) {
    const std::vector<double> values = {c.level, 1, 2, 0, dY, 0, 0, 0, 0, 0.1,
                                        static_cast<double>(c.iterations), 0, 0};
    ASSERT_TRUE(openChannel(kResultIndex, dir.file(std::to_string(kResultIndex)), OpenMode::TextOutput));
    ASSERT_TRUE(openChannel(kStatusFile, dir.file(std::to_string(kStatusFile)), OpenMode::TextOutput));
    ASSERT_TRUE(openChannel(kReport, dir.file(std::to_string(kReport)), OpenMode::TextOutput));
    ASSERT_EQ(estimate(11, values, kGeneralLoad), kOk) << c.what;
    EXPECT_EQ(static_cast<int>(linesStarting(kStatusFile, "     STIFFNESS ESTIMATION, ITER :").size()),
              c.analyses)
        << c.what;
    // (4X,'    1','   N:',I5,'  FACTOR :',F10.4), or '   -1' for a level without a matrix.
    const std::string factor = c.level == 1.0 ? "    1.0000" : "    0.5000";
    EXPECT_EQ(linesStarting(kResultIndex, c.met ? "        1   N:" : "       -1   N:"),
              std::vector<std::string>{(c.met ? "        1" : "       -1") +
                                       std::string("   N:    1  FACTOR :") + factor})
        << c.what;
    const std::string report = text(kReport);
    EXPECT_EQ(report.find("TARGET WAS NOT REACHED") != std::string::npos, !c.met) << c.what;
    EXPECT_EQ(report.find("  DISPLACEMENT Y,  TARGET =") != std::string::npos, c.met) << c.what;
  }
}

}  // namespace
}  // namespace tavro
