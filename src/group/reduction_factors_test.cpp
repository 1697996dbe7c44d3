#include "group/reduction_factors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace tavro {
namespace {

// The curves by hand, in double precision: the code holds the constants in single precision,
// which differs in the eighth digit.
double side(double r) { return std::min(0.64 * std::pow(r, 0.34), 1.0); }
double leading(double r) { return std::min(0.70 * std::pow(r, 0.26), 1.0); }
double trailing(double r) { return std::min(0.48 * std::pow(r, 0.38), 1.0); }
constexpr double kClose = 1e-6;

TEST(PairFactorTest, CurvesOfThePairFactor) {
  const double diagonal = std::sqrt(8.0);
  const double skewed = std::sqrt(std::pow(leading(diagonal) * std::cos(M_PI / 4), 2) +
                                  std::pow(side(diagonal) * std::sin(M_PI / 4), 2));
  struct Case {
    const char* name;
    double u, v, sign;
    double expected;
  };
  const Case cases[] = {
      {"side by side at 3", 0.0, 3.0, 1.0, 0.64 * std::pow(3.0, 0.34)},
      {"side by side, other side", 0.0, -3.0, -1.0, 0.64 * std::pow(3.0, 0.34)},
      {"side by side at 3.8: the curve is above 1", 0.0, 3.8, 1.0, 1.0},
      {"side by side beyond 5", 0.0, 6.0, 1.0, 1.0},
      {"leading at 3", 3.0, 0.0, 1.0, 0.70 * std::pow(3.0, 0.26)},
      {"trailing at 3", -3.0, 0.0, 1.0, 0.48 * std::pow(3.0, 0.38)},
      {"leading becomes trailing when the movement reverses", 3.0, 0.0, -1.0,
       0.48 * std::pow(3.0, 0.38)},
      {"trailing becomes leading", -3.0, 0.0, -1.0, 0.70 * std::pow(3.0, 0.26)},
      {"in line at 9", 9.0, 0.0, 1.0, 1.0},
      {"trailing at 9", -9.0, 0.0, 1.0, 1.0},
      {"skewed at 45 degrees, leading", 2.0, 2.0, 1.0, skewed},
      {"skewed beyond 8", 6.0, 6.0, 1.0, 1.0},
      {"coincident", 0.0, 0.0, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(pairFactor(c.u, c.v, c.sign), c.expected, kClose) << c.name;
  }
}

TEST(PairFactorTest, RowPilesSymmetricAboutTheAxis) {
  // Odd: 0, +s, -s, +2s, -2s; even: +s/2, -s/2, +3s/2, -3s/2.
  const double odd[] = {0.0, 2.0, -2.0, 4.0, -4.0};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(rowPileOffset(k, 5, 2.0), odd[k - 1]) << k;
  const double even[] = {1.0, -1.0, 3.0, -3.0};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(rowPileOffset(k, 4, 2.0), even[k - 1]) << k;
}

class ReductionFactorTest : public ::testing::Test {
 protected:
  std::unique_ptr<AnalysisModel> model = std::make_unique<AnalysisModel>();
  std::unique_ptr<PileTable> piles = std::make_unique<PileTable>();
  std::unique_ptr<SectionProperties> sections = std::make_unique<SectionProperties>();
  AnalysisModel& m = *model;
  static constexpr double b = 24.0;

  void SetUp() override {
    resetRunConstants(m);
    m.control.analysisType = 3;
    m.nPileProperties = 1;
    m.pileProperties[1].nSections = 1;
    sections->sections[1][1].top.diameter = b;
    piles->NPILES = 0;
  }
  /// A pile (or a two-dimensional row) with its head at (y, z) in diameters.
  PileTableRow& add(double y, double z) {
    PileTableRow& row = (*piles)[++piles->NPILES];
    row = PileTableRow{};
    row.property = 1;
    row.multiplicity = 1.0;
    row.y = y * b;
    row.z = z * b;
    return row;
  }
  double p(int table, int g) const { return m.pileFactors[table][g]; }
};

TEST_F(ReductionFactorTest, DirectionalFactorsOfSmallLayouts) {
  EXPECT_EQ(estimationDiameter(m, *piles, *sections), 0.0) << "no piles";
  add(0.0, 0.0);
  EXPECT_EQ(estimationDiameter(m, *piles, *sections), b);
  estimateDirectionalFactors(m, *piles, b, MovementAxis::Y, 1.0);
  EXPECT_EQ(p(kPFactorYCopy, 1), 1.0) << "a single pile";

  // Side by side for movement in Y, in line for movement in Z.
  add(0.0, 3.0);
  estimateDirectionalFactors(m, *piles, b, MovementAxis::Y, 1.0);
  estimateDirectionalFactors(m, *piles, b, MovementAxis::Z, 1.0);
  for (int g : {1, 2}) {
    EXPECT_NEAR(p(kPFactorYCopy, g), side(3.0), kClose);
    EXPECT_EQ(p(kYFactorYCopy, g), 1.0);
    EXPECT_EQ(p(kYFactorZ, g), 1.0);
  }
  EXPECT_NEAR(p(kPFactorZ, 1), trailing(3.0), kClose);
  EXPECT_NEAR(p(kPFactorZ, 2), leading(3.0), kClose);
  estimateDirectionalFactors(m, *piles, b, MovementAxis::Z, -1.0);
  EXPECT_NEAR(p(kPFactorZ, 1), leading(3.0), kClose) << "movement reversed";
  EXPECT_NEAR(p(kPFactorZ, 2), trailing(3.0), kClose);

  // At 9 diameters in line nothing is reduced.
  (*piles)[2].z = 9.0 * b;
  estimateDirectionalFactors(m, *piles, b, MovementAxis::Z, 1.0);
  EXPECT_EQ(p(kPFactorZ, 1), 1.0);
  EXPECT_EQ(p(kPFactorZ, 2), 1.0);
}

// A two-dimensional row stands for its piles across the plane. Three at 3 diameters: the middle
// pile has two neighbours at 3, each outer one a neighbour at 3 and one at 6 (no reduction);
// the row takes the average. Two at 3 diameters: each has one neighbour at 3.
TEST_F(ReductionFactorTest, TwoDimensionalRowsAverageTheirPiles) {
  m.control.analysisType = 2;
  PileTableRow& row = add(0.0, 0.0);
  row.multiplicity = 3.0;
  row.pileSpacing = 3.0 * b;
  estimateDirectionalFactors(m, *piles, b, MovementAxis::Y, 1.0);
  const double s = side(3.0);
  EXPECT_NEAR(p(kPFactorYCopy, 1), (s * s + 2.0 * s) / 3.0, kClose);

  row.multiplicity = 2.0;
  estimateDirectionalFactors(m, *piles, b, MovementAxis::Y, 1.0);
  EXPECT_NEAR(p(kPFactorYCopy, 1), s, kClose);
}

TEST_F(ReductionFactorTest, WeightsOfACapIteration) {
  struct Case {
    const char* name;
    double dY, dZ, fY, fZ;
    double wY, wZ;
  };
  const Case cases[] = {
      {"cap displacement", 3.0, -4.0, 1.0, 0.0, 0.6, 0.8},
      {"no displacement: the applied load", 0.0, 0.0, 0.0, -5.0, 0.0, 1.0},
      {"neither: along Y", 0.0, 0.0, 0.0, 0.0, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    const FactorWeights w = movementWeights(c.dY, c.dZ, c.fY, c.fZ);
    EXPECT_DOUBLE_EQ(w.y, c.wY) << c.name;
    EXPECT_DOUBLE_EQ(w.z, c.wZ) << c.name;
  }
}

// Option 1 with a cap displacement purely in Z weighs only the Z factors: two piles in line
// along Z (side by side for Y) take the leading and trailing factors along Z, swapped when the
// cap moves the other way.
TEST_F(ReductionFactorTest, CapMovementInZWeighsOnlyTheZFactors) {
  m.control.reductionFactorOption = 1;
  add(0.0, 0.0);
  add(0.0, 3.0);
  updateReductionFactors(m, *piles, *sections, 0.0, 0.5, 100.0, 0.0);
  EXPECT_NEAR(p(kPMultiplierY, 1), trailing(3.0), kClose);
  EXPECT_NEAR(p(kPMultiplierY, 2), leading(3.0), kClose);
  EXPECT_EQ(p(kYMultiplierY, 1), 1.0);
  updateReductionFactors(m, *piles, *sections, 0.0, -0.5, 100.0, 0.0);
  EXPECT_NEAR(p(kPMultiplierY, 1), leading(3.0), kClose);
  EXPECT_NEAR(p(kPMultiplierY, 2), trailing(3.0), kClose);
}

// Option 2 in three dimensions: the user factors of both directions count, weighted by the cap
// movement. The y-multiplier is combined the same way.
TEST_F(ReductionFactorTest, UserFactorsOfBothDirectionsCount) {
  m.control.reductionFactorOption = 2;
  add(0.0, 0.0);
  m.pileFactors[kPFactorYCopy][1] = 0.8;
  m.pileFactors[kYFactorYCopy][1] = 2.0;
  m.pileFactors[kPFactorZ][1] = 0.6;
  m.pileFactors[kYFactorZ][1] = 1.0;
  updateReductionFactors(m, *piles, *sections, 3.0, 4.0, 0.0, 0.0);
  EXPECT_DOUBLE_EQ(p(kPMultiplierY, 1), std::hypot(0.6 * 0.8, 0.8 * 0.6));
  EXPECT_DOUBLE_EQ(p(kYMultiplierY, 1), std::hypot(0.6 * 2.0, 0.8 * 1.0));
  updateReductionFactors(m, *piles, *sections, 0.0, 0.0, 0.0, 7.0);
  EXPECT_DOUBLE_EQ(p(kPMultiplierY, 1), 0.6);
  EXPECT_DOUBLE_EQ(p(kYMultiplierY, 1), 1.0);

  // Options 0 and 3 leave the multipliers as they stand.
  for (int option : {0, 3}) {
    m.control.reductionFactorOption = option;
    m.pileFactors[kPMultiplierY][1] = 0.25;
    updateReductionFactors(m, *piles, *sections, 1.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(p(kPMultiplierY, 1), 0.25) << option;
  }
}

}  // namespace
}  // namespace tavro
