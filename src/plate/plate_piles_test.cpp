// The piles acting on a plate cap: a very stiff plate reproduces the rigid cap of the same
// group, and a flexible strip on two pinned piles shares its load by statics and deflects as the
// same strip on springs of the piles' axial stiffness.
#include "plate/plate_piles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "plate/flexible_cap.h"
#include "plate/plate_axes.h"
#include "plate/plate_pile_fixture.h"
#include "plate/plate_solution.h"

namespace tavro::testing {
namespace {

double largest(const Vector6& v, int from, int to) {
  double m = 0.0;
  for (int i = from; i < to; ++i) m = std::max(m, std::fabs(v[i]));
  return m;
}

struct StiffCapCase {
  const char* name;
  double headDepth;  // of every pile head below the cap origin
  Vector6 load;      // at the origin, global axes
};

TEST_F(PlatePilesTest, VeryStiffPlateGivesTheRigidCapDisplacementAndPileForces) {
  const StiffCapCase cases[] = {
      {"vertical", 0.0, {20000.0, 0, 0, 0, 0, 0}},
      {"lateral along Y", 0.0, {5000.0, 2000.0, 0, 0, 0, 0}},
      {"lateral along Z with a moment", 0.0, {5000.0, 0, 1500.0, 0, 80000.0, 0}},
      {"moment about Z", 0.0, {8000.0, 0, 0, 0, 0, 120000.0}},
      {"heads below the plate, lateral along Y", 12.0, {5000.0, 2000.0, 0, 0, 0, 0}},
      {"heads below the plate, lateral along Z", 12.0, {5000.0, 0, 1500.0, 0, -30000.0, 0}},
  };
  for (const StiffCapCase& c : cases) {
    SCOPED_TRACE(c.name);
    squareGroup();
    for (int g = 1; g <= piles->NPILES; ++g) piles->rows[g].x = c.headDepth;
    CapSolution rigid{};
    ASSERT_EQ(solve(c.load, rigid), kOk);
    ASSERT_EQ(rigid.outcome, CapOutcome::Completed);

    // Concrete's modulus times a thousand, 24 in thick.
    const PlateModel m = capPlate(90.0, 90.0, 4, 4, {3.6e9, 0.2, 24.0}, c.load);
    PlateState st;
    PlatePileTerms terms;
    ASSERT_EQ(solvePlate(m, st, terms), kOk);

    const int origin = nodeAt(m, 0.0, 0.0);
    ASSERT_GT(origin, 0);
    const Vector6 plate = toGlobal(nodeDisplacement(st, origin));
    const Vector6& D = rigid.displacement;
    const double translation = largest(D, 0, 3), rotation = largest(D, 3, 6);
    for (int a : {0, 1, 2}) EXPECT_NEAR(plate[a], D[a], 0.01 * translation) << "component " << a;
    // Rotations against the rotation's own size, or a tilt of the cap by 1e-5 of its settlement
    // over its half-width where there is none.
    const double tilt = 0.01 * rotation + 1e-5 * translation / 45.0;
    for (int a : {4, 5}) EXPECT_NEAR(plate[a], D[a], tilt) << "component " << a;

    for (int g = 1; g <= piles->NPILES; ++g) {
      const Vector6 expected = rigidHeadForce(g, D);
      const Vector6& got = terms.headForce[static_cast<std::size_t>(g)];
      const double force = largest(expected, 0, 3), moment = largest(expected, 3, 6);
      for (int a = 0; a < 3; ++a) EXPECT_NEAR(got[a], expected[a], 0.01 * force) << "pile " << g;
      for (int a = 3; a < 6; ++a) {
        EXPECT_NEAR(got[a], expected[a], 0.01 * moment + 0.01 * force) << "pile " << g;
      }
    }
  }
}

TEST_F(PlatePilesTest, VeryStiffGeneratedCapTwistsItsPilesAsTheRigidCapUnderATorque) {
  // The torque about the vertical axis reaches the piles through the plate's membrane: each
  // pile twists by the membrane rotation at its head and moves sideways with the plate.
  squareGroup();
  const Vector6 load = {5000.0, 0, 0, 60000.0, 0, 0};
  CapSolution rigid{};
  ASSERT_EQ(solve(load, rigid), kOk);
  ASSERT_EQ(rigid.outcome, CapOutcome::Completed);
  PileCap& cap = m->cap;
  cap.capLength = cap.capWidth = 90.0;
  cap.capThickness = 24.0;
  cap.meshDivisionsY = cap.meshDivisionsZ = 4;
  cap.capModulus = 3.6e9;
  cap.capPoissonRatio = 0.2;
  const PlateModel plate = capPlateModel(*m, *piles, 90.0, load);
  PlateState st;
  PlatePileTerms terms;
  ASSERT_EQ(solvePlate(plate, st, terms), kOk);
  for (int g = 1; g <= piles->NPILES; ++g) {
    const Vector6 expected = rigidHeadForce(g, rigid.displacement);
    const Vector6& got = terms.headForce[static_cast<std::size_t>(g)];
    const double force = largest(expected, 0, 3), moment = largest(expected, 3, 6);
    ASSERT_GT(std::fabs(expected[3]), 0.0);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(got[a], expected[a], 0.01 * force) << "pile " << g;
    for (int a = 3; a < 6; ++a) {
      EXPECT_NEAR(got[a], expected[a], 0.01 * moment) << "pile " << g << " component " << a;
    }
  }
}

TEST_F(PlatePilesTest, FlexibleStripOnTwoPinnedPilesSharesTheLoadAndBendsAsOnSprings) {
  // Two pinned piles at the ends of a strip 120 in long: each is an axial spring of 10000 lb/in
  // (its load-settlement curve) and carries no moment, so that the strip is simply supported on
  // springs. The slope across the strip at its centre is held, which only removes the strip's
  // roll about the line of the piles.
  group({{0.0, -60.0, 0, 90}, {0.0, 60.0, 0, 90}}, kPinnedHead);
  const double P = 10000.0;
  const PlateMaterial concrete{3.0e6, 0.2, 6.0};
  PlateModel m = capPlate(120.0, 24.0, 4, 2, concrete, {P, 0, 0, 0, 0, 0});
  const int centre = nodeAt(m, 0.0, 0.0);
  ASSERT_GT(centre, 0);
  PlateRestraint roll;
  roll.node = centre;
  roll.codes = {0, 0, 0, 0, 1, 0};
  m.restraints = {roll};
  m.control.NVFIX = 1;

  PlateState st;
  PlatePileTerms terms;
  ASSERT_EQ(solvePlate(m, st, terms), kOk);

  // Statics and the curve: P/2 on each pile, settling by P/2 over the spring.
  const double k = 10000.0;
  for (int g = 1; g <= 2; ++g) {
    SCOPED_TRACE(g);
    const Vector6& f = terms.headForce[static_cast<std::size_t>(g)];
    const Vector6& d = terms.headDisplacement[static_cast<std::size_t>(g)];
    EXPECT_NEAR(f[0], -0.5 * P, 1e-6 * P);
    EXPECT_NEAR(d[0], 0.5 * P / k, 1e-6 * P / k);
    for (int a = 1; a < 6; ++a) EXPECT_NEAR(f[a], 0.0, 1e-6 * P) << "component " << a;
  }

  // The same strip on deck springs of the piles' axial stiffness under the same load.
  PlateModel springs = m;
  springs.control.IPILE = 0;
  springs.pilePoints.clear();
  springs.control.NCTSTI = 0;
  for (const double x : {-60.0, 60.0}) {
    springs.concentratedStiffnesses.push_back({x, 0.0, {0.0, 0.0, k, 0.0, 0.0, 0.0}});
  }
  springs.control.NCSTI = 2;
  locatePoints(springs, springs.concentratedStiffnesses);
  DenseSystem dense = denseSystem(springs);
  ASSERT_EQ(dense.size, 6 * springs.control.NPOIN);
  // Hold the freedoms the piles hold and the springs do not: the membrane, and the drilling.
  std::vector<bool> held(static_cast<std::size_t>(dense.size), false);
  for (int n = 0; n < springs.control.NPOIN; ++n) {
    for (int a : {0, 1, 5}) held[static_cast<std::size_t>(6 * n + a)] = true;
  }
  held[static_cast<std::size_t>(6 * (centre - 1) + 4)] = true;
  const std::vector<double> u = denseSolve(dense, held);
  ASSERT_FALSE(u.empty());
  const double w = u[static_cast<std::size_t>(6 * (centre - 1) + 2)];
  // The plate bends: the centre goes down further than the piles settle.
  const double wPlate = st.ASDIS[static_cast<std::size_t>(6 * (centre - 1) + 2)];
  EXPECT_LT(wPlate, -0.5 * P / k * 1.2);
  EXPECT_NEAR(wPlate, w, 1e-4 * std::fabs(w));
  for (const double x : {-30.0, 30.0}) {
    const int n = nodeAt(m, x, 0.0);
    ASSERT_GT(n, 0);
    EXPECT_NEAR(st.ASDIS[static_cast<std::size_t>(6 * (n - 1) + 2)],
                u[static_cast<std::size_t>(6 * (n - 1) + 2)], 1e-4 * std::fabs(w));
  }
}

TEST_F(PlatePilesTest, PileTermsAreTheSameForAnyNumberOfThreads) {
  group({{-40, -30, 10, 90}, {30, -30, 0, 90}, {-30, 30, 0, 45}, {30, 30, 5, 90}, {0, 0, 0, 90}});
  for (int g = 1; g <= piles->NPILES; ++g) piles->rows[g].x = 6.0;
  const PlateModel m = capPlate(100.0, 100.0, 4, 4, {3.6e6, 0.2, 12.0}, {});
  // A displacement that moves every freedom of every node by a different amount.
  std::vector<double> u(static_cast<std::size_t>(6 * m.control.NPOIN));
  for (std::size_t i = 0; i < u.size(); ++i) {
    u[i] = (i % 6 < 3 ? 0.05 : 0.0005) * std::sin(0.37 * static_cast<double>(i) + 1.0);
  }
  PlatePileTerms reference;
  for (const int threads : {1, 2, 3}) {
    SCOPED_TRACE(threads);
    setEvaluationThreads(threads);
    resetPileEvaluationWork(*work);
    PileEvaluationServices s = services();
    PlatePileTerms terms;
    ASSERT_EQ(evaluatePlatePiles(s, m, u, terms), kOk);
    if (threads == 1) {
      reference = terms;
      // Every pile is loaded, so that the comparison is not one of zeros.
      for (int g = 1; g <= piles->NPILES; ++g) {
        EXPECT_GT(largest(terms.force[static_cast<std::size_t>(g)], 0, 3), 0.0) << g;
      }
      continue;
    }
    for (int g = 1; g <= piles->NPILES; ++g) {
      const std::size_t k = static_cast<std::size_t>(g);
      EXPECT_EQ(terms.force[k], reference.force[k]) << "pile " << g;
      EXPECT_EQ(terms.stiffness[k], reference.stiffness[k]) << "pile " << g;
    }
  }
  setEvaluationThreads(machineThreads());
}

}  // namespace
}  // namespace tavro::testing
