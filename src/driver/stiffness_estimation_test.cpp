#include "driver/stiffness_estimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tavro {
namespace {

TEST(LoadFactorRule, StartsAtZeroThenOneThenInterpolatesBetweenTheBracketingPairs) {
  struct Case {
    const char* what;
    std::vector<DeflectionAtFactor> history;  // sorted by factor
    double target;
    double factor;
  };
  // A straight line d = 2·g through the origin gives back g = t/2 from any two of its points;
  // the bends below show which pair brackets the target.
  const std::vector<DeflectionAtFactor> bent = {{0.5, 0.0}, {2.5, 1.0}, {3.5, 2.0}};
  const Case cases[] = {
      {"no pair: the first analysis of the case carries no load", {}, 5.0, 0.0},
      {"one pair: the whole load", {{0.0, 0.0}}, 5.0, 1.0},
      {"two pairs on a line", {{0.0, 0.0}, {2.0, 1.0}}, 5.0, 2.5},
      {"below the first deflection: the first two pairs", bent, 0.3, -0.1},
      {"inside: the pairs around the target", bent, 3.0, 1.5},
      {"on a point: that point's factor", bent, 2.5, 1.0},
      {"beyond the last deflection: the last two pairs", bent, 4.5, 3.0},
      // A target of the other sign brackets on deflection times the sign of the target.
      {"negative target on a falling line", {{0.0, 0.0}, {-2.0, 1.0}}, -5.0, 2.5},
      {"negative target inside", {{0.0, 0.0}, {-2.0, 1.0}, {-3.0, 2.0}}, -2.5, 1.5},
  };
  for (const Case& c : cases) {
    double factor = -99.0;
    EXPECT_TRUE(nextLoadFactor(c.history, c.target, factor)) << c.what;
    EXPECT_DOUBLE_EQ(factor, c.factor) << c.what;
  }
}

TEST(LoadFactorRule, EqualBracketingDeflectionsGiveNoFactor) {
  // Two analyses that moved the cap alike (a cap that no longer moves, or none at all) leave
  // nothing to interpolate on: no factor, never a division by zero.
  double factor = -99.0;
  EXPECT_FALSE(nextLoadFactor({{1.0, 0.5}, {1.0, 1.0}}, 3.0, factor));
  EXPECT_FALSE(nextLoadFactor({{0.0, 0.0}, {0.0, 1.0}}, 0.2, factor));
  EXPECT_DOUBLE_EQ(factor, -99.0);
}

TEST(LoadFactorRule, HistoryIsKeptInTheOrderOfTheFactor) {
  std::vector<DeflectionAtFactor> h;
  for (const DeflectionAtFactor p : {DeflectionAtFactor{0.0, 0.0}, {2.0, 1.0}, {0.9, 0.45},
                                     {1.5, 0.7}, {3.1, 1.6}}) {
    insertByFactor(h, p);
  }
  ASSERT_EQ(h.size(), 5u);
  const double factors[] = {0.0, 0.45, 0.7, 1.0, 1.6};
  for (std::size_t i = 0; i < h.size(); ++i) EXPECT_EQ(h[i].factor, factors[i]) << i;
  EXPECT_EQ(h[2].deflection, 1.5);
}

TEST(LoadFactorRule, TargetOfALinearCapIsMetAtTheThirdAnalysisOfTheFirstLevel) {
  // A cap that moves 0.4 per unit load factor, and a target of 1.0: zero load, the whole
  // load, then the interpolated factor 2.5, which meets the target exactly.
  std::vector<DeflectionAtFactor> h;
  double factor = 0.0;
  for (int k = 1; k <= 3; ++k) {
    ASSERT_TRUE(nextLoadFactor(h, 1.0, factor));
    insertByFactor(h, {0.4 * factor, factor});
  }
  EXPECT_DOUBLE_EQ(factor, 2.5);
  EXPECT_DOUBLE_EQ(0.4 * factor, 1.0);
}

// ---- Gauss-Jordan with full pivoting --------------------------------------------------------

TEST(FullPivoting, InverseTimesTheMatrixIsTheIdentity) {
  struct Case {
    const char* what;
    int n;
    std::vector<double> a;
  };
  const Case cases[] = {
      // Zero diagonal: elimination without interchanges would divide by zero.
      {"zero diagonal", 3, {0, 2, 1, 1, 0, 3, 4, 1, 0}},
      {"stiffness-like with a small pivot", 4, {1e-6, 1, 0, 0, 1, 5, 2, 0, 0, 2, 7, 3, 0, 0, 3, 9}},
      {"one by one", 1, {-4.0}},
      {"full six", 6, {4, 1, 0, 2, 0, 1, 1, 5, 1, 0, 2, 0, 0, 1, 6, 1, 0, 3,
                       2, 0, 1, 7, 1, 0, 0, 2, 0, 1, 8, 1, 1, 0, 3, 0, 1, 9}},
  };
  for (const Case& c : cases) {
    std::vector<double> inv = c.a;
    ASSERT_TRUE(invertFullPivoting(inv.data(), c.n)) << c.what;
    for (int i = 0; i < c.n; ++i) {
      for (int j = 0; j < c.n; ++j) {
        double sum = 0.0;
        for (int k = 0; k < c.n; ++k) sum += c.a[i * c.n + k] * inv[k * c.n + j];
        EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-12) << c.what << " " << i << "," << j;
      }
    }
  }
}

TEST(FullPivoting, SingularMatrixIsRefused) {
  std::vector<double> zero(9, 0.0);
  EXPECT_FALSE(invertFullPivoting(zero.data(), 3));
  std::vector<double> rank2 = {1, 2, 3, 2, 4, 6, 0, 1, 1};
  EXPECT_FALSE(invertFullPivoting(rank2.data(), 3));
}

// ---- Stiffness from the flexibility of a level -----------------------------------------------

/// A symmetric positive definite 6×6 stiffness whose freedom 4 (the torsion of the cap) is not
/// coupled to the others, as in a symmetric group.
Matrix6 groupStiffness() {
  const double k[6][6] = {{9e6, 2e4, 0, 0, 1e7, -2e7},  {2e4, 4e6, 0, 0, 3e5, 8e7},
                          {0, 0, 7e6, 0, -1e8, 0},       {0, 0, 0, 5e9, 0, 0},
                          {1e7, 3e5, -1e8, 0, 3e10, 0},  {-2e7, 8e7, 0, 0, 0, 5e10}};
  Matrix6 K{};
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) element(K, i, j) = k[i - 1][j - 1];
  }
  return K;
}

/// The flexibility of a linear cap: F = K⁻¹, column j the displacement under a unit load j.
LevelFlexibility flexibilityOf(const Matrix6& K) {
  double a[36];
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) a[i * 6 + j] = element(K, i + 1, j + 1);
  }
  EXPECT_TRUE(invertFullPivoting(a, 6));
  LevelFlexibility f{};
  f.analysed.fill(true);
  f.carried.fill(true);
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) element(f.F, i + 1, j + 1) = a[i * 6 + j];
  }
  return f;
}

TEST(FlexibilityStiffness, InvertedFlexibilityOfALinearCapGivesItsStiffnessBack) {
  const Matrix6 K = groupStiffness();
  struct Case {
    const char* what;
    bool skipTorsion;  // the torque of the case is zero: freedom 4 is not analysed
  };
  for (const Case c : {Case{"every freedom", false}, Case{"no torque", true}}) {
    LevelFlexibility f = flexibilityOf(K);
    if (c.skipTorsion) {
      f.analysed[3] = false;
      for (int i = 1; i <= 6; ++i) element(f.F, i, 4) = 0.0;  // the skipped column is zero
    }
    Matrix6 got{};
    const char* reason = "";
    ASSERT_TRUE(stiffnessFromFlexibility(f, 6, false, got, reason)) << c.what << reason;
    for (int i = 1; i <= 6; ++i) {
      for (int j = 1; j <= 6; ++j) {
        const double expected = (c.skipTorsion && (i == 4 || j == 4)) ? 0.0 : element(K, i, j);
        EXPECT_NEAR(got[static_cast<std::size_t>((j - 1) * 6 + i - 1)], expected,
                    1e-9 * std::fabs(element(K, i, i)) + 1e-9)
            << c.what << " " << i << "," << j;
      }
    }
  }
}

TEST(FlexibilityStiffness, DiagonalModeTakesTheReciprocalOfEachDirectFlexibility) {
  const LevelFlexibility f = flexibilityOf(groupStiffness());
  Matrix6 got{};
  const char* reason = "";
  ASSERT_TRUE(stiffnessFromFlexibility(f, 6, true, got, reason));
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      const double expected = i == j ? 1.0 / element(f.F, i, i) : 0.0;
      EXPECT_NEAR(element(got, i, j), expected, 1e-12 * std::fabs(expected)) << i << "," << j;
    }
  }
}

TEST(FlexibilityStiffness, LevelWithoutAFullSolutionOrWithASingularBlockGivesNoStiffness) {
  struct Case {
    const char* what;
    int notCarried;  // 0 none
    bool noneAnalysed;
    bool singular;
    std::string reason;
  };
  const Case cases[] = {
      {"a partial solution", 2, false, false, "A LOAD COMPONENT WAS NOT CARRIED IN FULL"},
      {"nothing analysed", 0, true, false, "NO LOAD COMPONENT WAS ANALYSED"},
      {"two equal columns", 0, false, true, "THE FLEXIBILITY MATRIX IS SINGULAR"},
  };
  for (const Case& c : cases) {
    LevelFlexibility f = flexibilityOf(groupStiffness());
    if (c.notCarried > 0) f.carried[static_cast<std::size_t>(c.notCarried - 1)] = false;
    if (c.noneAnalysed) f.analysed.fill(false);
    if (c.singular) {
      for (int i = 1; i <= 6; ++i) element(f.F, i, 2) = element(f.F, i, 1);
    }
    Matrix6 K{};
    K.fill(7.0);
    const char* reason = "";
    EXPECT_FALSE(stiffnessFromFlexibility(f, 6, false, K, reason)) << c.what;
    EXPECT_EQ(std::string(reason), c.reason) << c.what;
  }
}

// ---- The estimation values of a case --------------------------------------------------------

TEST(EstimationSetup, LevelsAndControlValuesFollowTheMode) {
  struct Case {
    const char* what;
    int mode;
    int ndof;
    std::vector<double> values;
    bool stiffness;
    int nLevels;
    bool target;
    int dof;
    double targetOfDof;
    int iterations;
    bool axial;
    bool componentOnly;
  };
  // Three levels and the twelve control values: target basis on freedom 2 (0.5), tolerance
  // 2 %, 8 iterations, axial loads, whole vector.
  const std::vector<double> target = {0.25, 0.5, 1.0, 1, 2, 0.1, 0.5, 0.3, 0.01, 0.02, 0.03,
                                      2.0,  8,   1.0, 0};
  std::vector<double> plane = target;
  plane[4] = 6;  // rotation about Z, the third freedom of a plane cap
  const Case cases[] = {
      {"flexibility: every value a level", 1, 6, {0.1, 0.5, 1.0}, false, 3, false, 1, 0.0, 1,
       false, false},
      {"stiffness with its control values", 11, 6, target, true, 3, true, 2, 0.5, 8, true,
       false},
      // Its target is the one of the rotation about Z.
      {"plane: freedom 6 is taken as 3", 11, 3, plane, true, 3, true, 3, 0.03, 8, true, false},
      {"stiffness without control values: total load, whole vector", 12, 6,
       {0.1, 0.3, 0.5, 0.7, 1.0}, true, 5, false, 1, 0.0, 1, false, false},
  };
  for (const Case& c : cases) {
    LoadCase lc{};
    lc.stiffnessMode() = c.mode;
    lc.nStiffnessValues() = static_cast<int>(c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      lc.stiffnessValues[static_cast<int>(i) + 1] = c.values[i];
    }
    const EstimationSetup s = estimationSetupOf(lc, c.ndof);
    EXPECT_EQ(s.stiffnessScheme, c.stiffness) << c.what;
    ASSERT_EQ(s.nLevels, c.nLevels) << c.what;
    for (int i = 0; i < c.nLevels; ++i) {
      EXPECT_EQ(s.levels[static_cast<std::size_t>(i)], c.values[static_cast<std::size_t>(i)])
          << c.what;
    }
    EXPECT_EQ(s.targetBasis, c.target) << c.what;
    EXPECT_EQ(s.dof, c.dof) << c.what;
    EXPECT_EQ(s.targets[static_cast<std::size_t>(s.dof - 1)], c.targetOfDof) << c.what;
    EXPECT_EQ(s.maxIterations, c.iterations) << c.what;
    EXPECT_EQ(s.withAxialForce, c.axial) << c.what;
    EXPECT_EQ(s.componentOnly, c.componentOnly) << c.what;
  }
}

}  // namespace
}  // namespace tavro
