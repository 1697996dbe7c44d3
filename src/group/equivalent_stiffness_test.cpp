#include "group/equivalent_stiffness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "pile/lateral_pile.h"

namespace tavro {
namespace {

constexpr double kPi = 3.141592653589793;

// ---- The beam element ------------------------------------------------------------------------

struct RigidMode {
  const char* name;
  int dofs[4];
  double values[4];
};

TEST(BeamElement, RigidBodyMovesCarryNoForceAndTheMatrixIsSymmetric) {
  const double L = 30.0;
  // A rotation about z turns the lower node's y by L more than the upper node's (the elastic
  // 6EI/L² entries fix the sense), a rotation about y its z by L less.
  const RigidMode modes[] = {
      {"axial", {1, 7, 0, 0}, {1.0, 1.0}},
      {"twist", {4, 10, 0, 0}, {1.0, 1.0}},
      {"along y", {2, 8, 0, 0}, {1.0, 1.0}},
      {"along z", {3, 9, 0, 0}, {1.0, 1.0}},
      {"rotation about z", {6, 12, 2, 0}, {1.0, 1.0, L}},
      {"rotation about y", {5, 11, 3, 0}, {1.0, 1.0, -L}},
  };
  for (bool withAxialForce : {false, true}) {
    const Matrix12 k = beamElementStiffness(L, 4.0E9, 2.5E9, 1.0E5, withAxialForce);
    for (int i = 1; i <= 12; ++i) {
      for (int j = 1; j <= 12; ++j) EXPECT_EQ(k(i, j), k(j, i)) << i << "," << j;
    }
    for (const RigidMode& mode : modes) {
      // A rotation under an axial force is resisted by the force's lever arm: translations only.
      if (withAxialForce && mode.dofs[2] != 0) continue;
      double u[13] = {};
      for (int m = 0; m < 4; ++m) {
        if (mode.dofs[m] != 0) u[mode.dofs[m]] = mode.values[m];
      }
      for (int i = 1; i <= 12; ++i) {
        double f = 0.0;
        for (int j = 1; j <= 12; ++j) f += k(i, j) * u[j];
        EXPECT_NEAR(f, 0.0, 1.0E-6 * 4.0E9 / (L * L)) << mode.name << ", row " << i;
      }
    }
  }
}

// ---- The pile-head stiffness ------------------------------------------------------------------

PileTableRow headRow(int connection, double spring = 0.0) {
  PileTableRow r{};
  r.connectY = r.connectZ = connection;
  r.springY = r.springZ = spring;
  r.property = 1;
  r.beta = 0.5 * kPi;
  r.multiplicity = 1.0;
  return r;
}

/// A uniform pile of n elements over `length`, without springs.
std::unique_ptr<PileBeam> uniformBeam(int n, double length, double eiY, double eiZ) {
  auto b = std::make_unique<PileBeam>();
  b->nIncrements = n;
  b->spacing = length / n;
  b->axialStiffness = 7.0E5;
  b->torsionalStiffness = 3.0E8;
  for (int k = 1; k <= n + 1; ++k) {
    b->eiY[k] = eiY;
    b->eiZ[k] = eiZ;
    b->nodeSpring[k] = 0.0;
  }
  return b;
}

TEST(PileHeadStiffness, FixedHeadOverATipSpringIsTheCantileverInSeriesWithTheSpring) {
  // Held against rotation at the head and on a lateral spring Kt at the tip, the beam pushed at
  // the head bends as a cantilever: 1/k = L³/3EI + 1/Kt, exactly for any number of elements.
  struct Case {
    int n;
    double eiY;
    double eiZ;
    double tipSpring;
  };
  const double L = 600.0;
  for (const Case& c : {Case{1, 2.0E10, 2.0E10, 1.0E4}, Case{10, 2.0E10, 5.0E9, 1.0E5},
                        Case{100, 3.0E10, 1.0E10, 1.0E3}}) {
    std::unique_ptr<PileBeam> b = uniformBeam(c.n, L, c.eiY, c.eiZ);
    b->nodeSpring[c.n + 1] = c.tipSpring;
    const Matrix6 s = linearPileHeadStiffness(*b, headRow(kFixedHead), false);
    const double kY = 1.0 / (L * L * L / (3.0 * c.eiY) + 1.0 / c.tipSpring);
    const double kZ = 1.0 / (L * L * L / (3.0 * c.eiZ) + 1.0 / c.tipSpring);
    // Within the round-off of a hundred condensations.
    EXPECT_NEAR(element(s, 2, 2), kY, 1.0E-8 * kY) << c.n;
    EXPECT_NEAR(element(s, 3, 3), kZ, 1.0E-8 * kZ) << c.n;
    EXPECT_EQ(element(s, 1, 1), 7.0E5);
    EXPECT_EQ(element(s, 4, 4), 3.0E8);
  }
}

TEST(PileHeadStiffness, PileWithoutSpringsHasNoLateralStiffness) {
  std::unique_ptr<PileBeam> b = uniformBeam(20, 600.0, 2.0E10, 2.0E10);
  const Matrix6 s = linearPileHeadStiffness(*b, headRow(kFixedHead), false);
  const double scale = 12.0 * 2.0E10 / std::pow(30.0, 3);  // one element's lateral stiffness
  for (int i : {2, 3, 5, 6}) {
    for (int j : {2, 3, 5, 6}) {
      EXPECT_NEAR(element(s, i, j), 0.0, 1.0E-9 * scale * 900.0) << i << "," << j;
    }
  }
  EXPECT_EQ(element(s, 1, 1), 7.0E5);
  EXPECT_EQ(element(s, 4, 4), 3.0E8);
}

/// A pile in uniform soil: springs of 50 per length along it, the ends carrying half.
std::unique_ptr<PileBeam> pileInSoil() {
  std::unique_ptr<PileBeam> b = uniformBeam(50, 600.0, 2.0E10, 8.0E9);
  for (int k = 1; k <= 51; ++k) b->nodeSpring[k] = nodeSpringOf(50.0, 20.0, 12.0, k, 51);
  return b;
}

TEST(PileHeadStiffness, HeadConnectionReleasesOrEasesTheRotation) {
  const std::unique_ptr<PileBeam> b = pileInSoil();
  const Matrix6 fixed = linearPileHeadStiffness(*b, headRow(kFixedHead), false);
  const Matrix6 pinned = linearPileHeadStiffness(*b, headRow(kPinnedHead), false);
  const Matrix6 freeSpring = linearPileHeadStiffness(*b, headRow(kRestrainedHead, 0.0), false);
  const Matrix6 stiffSpring = linearPileHeadStiffness(*b, headRow(kRestrainedHead, 1.0E20), false);
  const Matrix6 spring = linearPileHeadStiffness(*b, headRow(kRestrainedHead, 1.0E9), false);

  for (int i = 1; i <= 6; ++i) {
    for (int r : {5, 6}) {
      EXPECT_EQ(element(pinned, i, r), 0.0) << i;
      EXPECT_EQ(element(pinned, r, i), 0.0) << i;
    }
  }
  EXPECT_EQ(pinned, freeSpring);
  // Released, the lateral stiffness is that of the fixed head less what the rotation held.
  const double released = element(fixed, 2, 2) - element(fixed, 2, 6) * element(fixed, 6, 2) /
                                                      element(fixed, 6, 6);
  EXPECT_NEAR(element(pinned, 2, 2), released, 1.0E-12 * released);
  EXPECT_LT(element(pinned, 2, 2), element(fixed, 2, 2));
  // A rigid head spring is the fixed head; a finite one lies between the two.
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      EXPECT_NEAR(element(stiffSpring, i, j), element(fixed, i, j),
                  1.0E-8 * std::fabs(element(fixed, i, i)) + 1.0E-8)
          << i << "," << j;
    }
  }
  for (int d : {2, 3}) {
    EXPECT_GT(element(spring, d, d), element(pinned, d, d)) << d;
    EXPECT_LT(element(spring, d, d), element(fixed, d, d)) << d;
  }
  // The spring kr between the cap and the head: with the head's own [[a, b], [b, d]] for its
  // deflection and rotation, the head turns by (kr·θ - b·y)/(d + kr) under the cap's y and θ,
  // which gives the cap a - b²/(d + kr), b·kr/(d + kr) and d·kr/(d + kr).
  const double kr = 1.0E9;
  for (const auto& [lateral, rotation] : {std::pair{2, 6}, std::pair{3, 5}}) {
    const double a = element(fixed, lateral, lateral);
    const double bb = element(fixed, lateral, rotation);
    const double d = element(fixed, rotation, rotation);
    const double expected[3] = {a - bb * bb / (d + kr), bb * kr / (d + kr), d * kr / (d + kr)};
    const double got[3] = {element(spring, lateral, lateral), element(spring, lateral, rotation),
                           element(spring, rotation, rotation)};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(got[i], expected[i], 1.0E-9 * std::fabs(expected[i])) << lateral << ", " << i;
    }
    EXPECT_NEAR(element(spring, rotation, lateral), expected[1], 1.0E-9 * std::fabs(expected[1]));
  }
}

TEST(PileHeadStiffness, AxialForceCountsOnlyWhenAsked) {
  std::unique_ptr<PileBeam> b = pileInSoil();
  const Matrix6 none = linearPileHeadStiffness(*b, headRow(kFixedHead), false);
  b->headAxialForce = 2.0E5;
  EXPECT_EQ(linearPileHeadStiffness(*b, headRow(kFixedHead), false), none);
  const Matrix6 compressed = linearPileHeadStiffness(*b, headRow(kFixedHead), true);
  for (int d : {2, 3, 5, 6}) EXPECT_LT(element(compressed, d, d), element(none, d, d)) << d;
  b->headAxialForce = 0.0;
  EXPECT_EQ(linearPileHeadStiffness(*b, headRow(kFixedHead), true), none);
}

TEST(NodeSpring, EndsCarryHalfOfTheInteriorAndTheStifferDirectionCounts) {
  EXPECT_EQ(nodeSpringOf(40.0, 25.0, 12.0, 5, 11), 480.0);
  EXPECT_EQ(nodeSpringOf(25.0, 40.0, 12.0, 5, 11), 480.0);
  EXPECT_EQ(nodeSpringOf(40.0, 25.0, 12.0, 1, 11), 240.0);
  EXPECT_EQ(nodeSpringOf(40.0, 25.0, 12.0, 11, 11), 240.0);
}

// ---- At the cap origin -------------------------------------------------------------------------

TEST(StiffnessAtOrigin, PileAtTheOriginTurnsItsHeadStiffnessIntoGlobalAxes) {
  PileTable piles{};
  piles.NPILES = 1;
  piles.rows[1] = headRow(kFixedHead);
  piles.rows[1].alpha = 0.3;
  piles.rows[1].beta = 1.2;
  PileTransformation t{};
  formPileTransformation(piles, 1, t);
  const Matrix6 s = linearPileHeadStiffness(*pileInSoil(), piles.rows[1], false);
  Matrix6 a{};
  Matrix6 expected{};
  multiply6(a.data(), s.data(), t.globalToLocal.data(), 6);
  multiply6(expected.data(), t.localToGlobal.data(), a.data(), 6);
  const Matrix6 k0 = stiffnessAtOrigin(t, s);
  for (int i = 0; i < 36; ++i) EXPECT_NEAR(k0[i], expected[i], 1.0E-9 * element(s, 1, 1)) << i;
}

TEST(StiffnessAtOrigin, OffsetPileResistsTheCapRotationThroughItsAxialStiffness) {
  // A vertical pile at Y = 90 with an axial stiffness only: turning the cap about Z by θ moves
  // its head 90·θ along the pile, so K0 holds ka, ka·90 and ka·90² and nothing about Y.
  PileTable piles{};
  piles.NPILES = 1;
  piles.rows[1] = headRow(kFixedHead);
  piles.rows[1].y = 90.0;
  PileTransformation t{};
  formPileTransformation(piles, 1, t);
  Matrix6 s{};
  const double ka = 5.0E5;
  element(s, 1, 1) = ka;
  const Matrix6 k0 = stiffnessAtOrigin(t, s);
  EXPECT_NEAR(element(k0, 1, 1), ka, 1.0E-9 * ka);
  EXPECT_NEAR(std::fabs(element(k0, 1, 6)), ka * 90.0, 1.0E-9 * ka * 90.0);
  EXPECT_EQ(element(k0, 1, 6), element(k0, 6, 1));
  EXPECT_NEAR(element(k0, 6, 6), ka * 8100.0, 1.0E-9 * ka * 8100.0);
  EXPECT_NEAR(element(k0, 5, 5), 0.0, 1.0E-9 * ka);
}

// ---- Two dimensions ----------------------------------------------------------------------------

TEST(RowHeadStiffness, IsThePlaneOfDeflectionYOfThePileHeadStiffness) {
  const std::unique_ptr<PileBeam> b = pileInSoil();
  b->headAxialForce = 1.0E5;
  struct Case {
    int connection;
    double spring;
    bool withAxialForce;
  };
  for (const Case& c : {Case{kFixedHead, 0.0, false}, Case{kPinnedHead, 0.0, true},
                        Case{kRestrainedHead, 1.0E9, true}, Case{kRestrainedHead, 0.0, false}}) {
    const Matrix6 full = linearPileHeadStiffness(*b, headRow(c.connection, c.spring),
                                                 c.withAxialForce);
    const Matrix3 plane = linearRowHeadStiffness(*b, c.connection, c.spring, c.withAxialForce);
    const int dofs[3] = {1, 2, 6};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const double expected = element(full, dofs[i], dofs[j]);
        EXPECT_NEAR(plane[i * 3 + j], expected, 1.0E-10 * std::fabs(element(full, 2, 2)))
            << c.connection << " " << c.spring << ": " << i << "," << j;
      }
    }
  }
}

TEST(RowStiffnessAtOrigin, LeverArmsOfTheHeadAndTheNumberOfPiles) {
  // A vertical row at X = 48, Y = 90: its head moves along the pile by D1 - 90·D3 and across
  // by D2 + 48·D3, so an axial spring ka and a lateral spring kl give, for four piles,
  // 4·ka·[1, -90; -90, 8100] on (1, 3) and 4·kl·[1, 48; 48, 2304] on (2, 3).
  const double ka = 5.0E5;
  const double kl = 2.0E4;
  Matrix3 s{};
  s[0] = ka;
  s[4] = kl;
  // T of a row at (x, y) with the batter alpha (c, s its cosine and sine): rows (c, s,
  // x·s - y·c), (-s, c, x·c + y·s), (0, 0, 1).
  const auto rowT = [](double alpha, double x, double y) {
    const double c = std::cos(alpha);
    const double sn = std::sin(alpha);
    return Matrix3{c, sn, x * sn - y * c, -sn, c, x * c + y * sn, 0.0, 0.0, 1.0};
  };
  const Matrix3 k = rowStiffnessAtOrigin(rowT(0.0, 48.0, 90.0), 4.0, s);
  const Matrix3 expected = {4.0 * ka,         0.0,           -4.0 * ka * 90.0,
                            0.0,              4.0 * kl,      4.0 * kl * 48.0,
                            -4.0 * ka * 90.0, 4.0 * kl * 48.0,
                            4.0 * (ka * 8100.0 + kl * 2304.0)};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(k[i], expected[i], 1.0E-9 * std::fabs(expected[8])) << i;
  // Turned by alpha, the pile's own axial spring acts along (cos alpha, sin alpha).
  const double alpha = 0.25;
  Matrix3 axial{};
  axial[0] = ka;
  const Matrix3 turned = rowStiffnessAtOrigin(rowT(alpha, 0.0, 0.0), 1.0, axial);
  EXPECT_NEAR(turned[0], ka * std::cos(alpha) * std::cos(alpha), 1.0E-9 * ka);
  EXPECT_NEAR(turned[1], ka * std::cos(alpha) * std::sin(alpha), 1.0E-9 * ka);
  EXPECT_NEAR(turned[4], ka * std::sin(alpha) * std::sin(alpha), 1.0E-9 * ka);
}

}  // namespace
}  // namespace tavro
