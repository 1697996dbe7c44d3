#include "group/cap_springs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "group/cap_test_fixture.h"

namespace tavro {
namespace {

TEST(CapSpringLayout, EvenNodesOverTheEmbeddedDepthAtMostThePileSpacingApart) {
  struct Case {
    double groundBelowTop, largestSpacing;
    int nNodes;
    double top, spacing;
  };
  // A cap from x = -48 to 0.
  const Case cases[] = {
      {0.0, 20.0, 5, -48.0, 12.0},    // ground at the top: 48 deep, at least 5 nodes
      {-12.0, 20.0, 5, -48.0, 12.0},  // ground above the top: the whole thickness
      {0.0, 5.0, 11, -48.0, 4.8},     // 48 / 5 rounds up to 10 intervals
      {0.0, 12.0, 5, -48.0, 12.0},    // exactly the pile spacing
      {24.0, 20.0, 5, -24.0, 6.0},    // ground halfway down
      {48.0, 20.0, 0, 0.0, 0.0},      // ground at the bottom: no springs
      {60.0, 20.0, 0, 12.0, 0.0},     // ground below the cap
  };
  for (const Case& c : cases) {
    const CapSpringLayout l = capSpringLayout(-48.0, 48.0, c.groundBelowTop, c.largestSpacing);
    EXPECT_EQ(l.nNodes, c.nNodes) << c.groundBelowTop << " " << c.largestSpacing;
    EXPECT_DOUBLE_EQ(l.top, c.top) << c.groundBelowTop;
    EXPECT_DOUBLE_EQ(l.spacing, c.spacing) << c.groundBelowTop;
  }
}

// Real soil criteria for the cap element (row `capRow`), Winkler soil for the piles.
int capRow = 0;
ErrorCode capOnSoil(PyEvaluation& e, const PileTableRow& row, SoilModuliStage stage) {
  if (e.context.group.number == capRow) return pyCurveModuli(e, row, stage);
  return testing::winklerModuli(e, row, stage);
}

/// A cap 60 wide from x = -48 to 0 on the four piles of the square group, embedded in static
/// soft clay (c 5, unit weight 0.03, strain at 50 % 0.02) whose surface lies 12 above the cap
/// top; the piles are 400 long at 20 increments, so the springs stand 12 apart at depths 12 to
/// 60 below the ground.
class CapSpringsTest : public testing::CapEquilibriumTest {
 protected:
  void SetUp() override {
    CapEquilibriumTest::SetUp();
    squareGroup();
    m->soilLayers[1].xTop = -60.0;
    buildSoilProfile(*m, testing::kPi, *profile);
    PileTableRow& cap = piles->rows[piles->NPILES + 1];
    cap.x = -48.0;
    cap.ground = -12.0;
    m->cap.capThickness = 48.0;
    m->cap.capWidth = 60.0;
    m->control.capEmbedmentOption = 2;
    m->cap.capLoadMode = 1;
    capRow = piles->NPILES + 1;
    resetPileEvaluationWork(*work);
  }

  // Matlock's soft clay below its plateau: p = 0.5 pu (y / y50)^(1/3) with
  // pu = (3 + g z / c + 0.5 z / b) c b = 900 + 4.3 z and y50 = 2.5 * 0.02 * 60 = 3.
  static double alpha(double y) { return 0.5 * std::cbrt(y / 3.0); }

  CapPassiveForce springs(const Vector6& D, Matrix6& K) {
    PileEvaluationServices s = services();
    s.soilModuli = capOnSoil;
    CapPassiveForce F{};
    EXPECT_EQ(capSpringResistance(s, D, F, K), kOk);
    return F;
  }
};

TEST_F(CapSpringsTest, ResultantOfATranslationIsTheIntegralOfTheReactionsOverTheThickness) {
  // The reaction per length opposes the movement and grows linearly with depth, so the
  // trapezoidal rule over the nodes is exact for the force: from z = 12 to 60,
  // F = -a (900 * 48 + 4.3 * (60^2 - 12^2) / 2). About the origin (x = z - 60) the moment
  // integrand is quadratic; the trapezoidal rule adds (length h^2 / 12) f'' = 48 * 144 / 12 *
  // (-a * 2 * 4.3) to its integral -a * int (900 + 4.3 z)(z - 60) dz.
  const double y = 0.3;
  const double a = alpha(y);
  const double force = -a * (900.0 * 48.0 + 4.3 * (3600.0 - 144.0) / 2.0);
  auto moment = [](double z) {  // int (900 + 4.3 z)(z - 60) dz
    return 4.3 * z * z * z / 3.0 + (900.0 - 4.3 * 60.0) * z * z / 2.0 - 54000.0 * z;
  };
  const double exact = -a * (moment(60.0) - moment(12.0));
  const double trapezoid = exact + 48.0 * 144.0 / 12.0 * (-a * 2.0 * 4.3);

  Matrix6 K{};
  const CapPassiveForce alongY = springs({0, y, 0, 0, 0, 0}, K);
  EXPECT_NEAR(alongY.force[1], force, 1.0E-9 * std::fabs(force));
  EXPECT_NEAR(alongY.force[5], trapezoid, 1.0E-9 * std::fabs(trapezoid));
  // p grows as y^(1/3): the tangent is a third of the secant.
  EXPECT_NEAR(element(K, 2, 2), force / (3.0 * y), 1.0E-4 * std::fabs(force / y));
  EXPECT_NEAR(passivePosition(alongY, -48.0 + 48.0), trapezoid / force, 1.0E-9);

  const CapPassiveForce alongZ = springs({0, 0, -y, 0, 0, 0}, K);
  EXPECT_NEAR(alongZ.force[2], -force, 1.0E-9 * std::fabs(force));
  EXPECT_NEAR(alongZ.force[4], trapezoid, 1.0E-9 * std::fabs(trapezoid));
}

TEST_F(CapSpringsTest, MovementAlongOneAxisIsResistedAlongThatAxisOnly) {
  struct Case {
    const char* label;
    Vector6 D;
  };
  const Case cases[] = {
      {"along Y", {0, 0.3, 0, 0, 0, 0}},
      {"against Y", {0, -0.3, 0, 0, 0, 0}},
      {"along Y, settling", {0.2, 0.3, 0, 0, 0, 0}},
      {"along Y, turning about Z", {0, 0.3, 0, 0, 0, 0.002}},
      {"along Z, turning about Y", {0, 0, 0.3, 0, -0.002, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Matrix6 K{};
    const CapPassiveForce F = springs(c.D, K);
    const int along = c.D[1] != 0.0 ? 1 : 2;
    const int across = 3 - along;
    const double direction = c.D[along] > 0.0 ? 1.0 : -1.0;
    EXPECT_LT(direction * F.force[along], 0.0);  // opposes the movement
    EXPECT_EQ(F.force[0], 0.0);
    EXPECT_EQ(F.force[across], 0.0);
    EXPECT_EQ(F.force[3], 0.0);
    EXPECT_EQ(F.force[across == 2 ? 4 : 5], 0.0);  // no moment from the other direction
  }
  // The two directions alike: the springs see a cap of one width whichever way it moves.
  Matrix6 K{};
  const CapPassiveForce y = springs({0, 0.3, 0, 0, 0, 0}, K);
  const CapPassiveForce z = springs({0, 0, 0.3, 0, 0, 0}, K);
  EXPECT_DOUBLE_EQ(y.force[1], z.force[2]);
  EXPECT_DOUBLE_EQ(y.force[5], -z.force[4]);
}

TEST_F(CapSpringsTest, CapWhoseGroundIsAtItsBottomHasNoSprings) {
  piles->rows[piles->NPILES + 1].ground = 48.0;
  Matrix6 K{};
  const CapPassiveForce F = springs({0, 0.3, 0.1, 0, 0, 0}, K);
  for (double f : F.force) EXPECT_EQ(f, 0.0);
  for (double k : K) EXPECT_EQ(k, 0.0);
}

TEST_F(CapSpringsTest, EquilibriumWithTheSpringsBalancesTableLAndPrintsTheirResultant) {
  // 4000 along Y on the square group: the piles of Table M and the cap's springs together
  // balance the load of Table L; the springs take part of it, so the cap moves less than
  // without them.
  CapSolution free{};
  m->control.capEmbedmentOption = 0;
  {
    PileEvaluationServices s = services();
    s.soilModuli = capOnSoil;
    ASSERT_EQ(solveCapEquilibrium(s, {false, 1, 1, {0, 4000.0, 0, 0, 0, 0}}, free), kOk);
  }
  m->control.capEmbedmentOption = 2;
  resetPileEvaluationWork(*work);
  for (int channel : {kReport, kResultIndex}) {
    closeChannel(channel);
    ASSERT_TRUE(openChannel(channel, dir.file(std::to_string(channel)), OpenMode::TextOutput));
  }
  PileEvaluationServices s = services();
  s.soilModuli = capOnSoil;
  CapSolution out{};
  ASSERT_EQ(solveCapEquilibrium(s, {false, 1, 1, {0, 4000.0, 0, 0, 0, 0}}, out), kOk);
  ASSERT_EQ(out.outcome, CapOutcome::Completed);
  ASSERT_GT(out.displacement[1], 0.0);
  EXPECT_LT(out.displacement[1], free.displacement[1]);
  EXPECT_NEAR(out.displacement[2], 0.0, 1.0E-12);

  const std::vector<std::string> report = lines(kReport);
  std::size_t at = 0;
  while (at < report.size() && report[at] != "     * PASIVE RESISTANCE IN PILE CAP *") ++at;
  ASSERT_LT(at + 3, report.size());
  std::istringstream values(report[at + 3]);
  double forceY = 0.0, forceZ = 1.0, position = 0.0;
  values >> forceY >> forceZ >> position;
  EXPECT_GT(forceY, 0.0);
  EXPECT_NEAR(forceZ, 0.0, 1.0E-9);
  EXPECT_LT(position, 0.0);  // within the cap, below its top
  EXPECT_GT(position, -48.0);
  const Vector6 F = indexLoadAtOrigin();
  const Vector6 pilesAtOrigin = indexForcesAtOrigin();
  EXPECT_NEAR(F[1] + pilesAtOrigin[1] - forceY, 0.0, 1.0E-2) << forceY;
}

}  // namespace
}  // namespace tavro
