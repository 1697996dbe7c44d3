#include "group/origin_stiffness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "io/channels.h"
#include "protocol/unit_labels.h"
#include "test_support.h"

namespace tavro {
namespace {

constexpr double kPi = 3.141592653589793;

class OriginStiffnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int channel : {kStatusFile, kFlexibilityTrace, kCapStiffnessMatrix, kReport,
                        kSummaryFile, kResultIndex}) {
      ASSERT_TRUE(openChannel(channel, dir.file(std::to_string(channel)), OpenMode::TextOutput));
    }
    setUnitLabels(1);
    piles->NPILES = 1;
    PileTableRow& r = piles->rows[1];
    r.connectY = r.connectZ = kFixedHead;
    r.beta = kPi / 2.0;  // vertical
    r.multiplicity = 1.0;
  }
  void TearDown() override { closeAllChannels(); }

  std::vector<std::string> lines(int channel) {
    closeChannel(channel);
    return testing::readLines(dir.file(std::to_string(channel)));
  }

  /// A uniform pile of n elements of length h with EI and the ratio p/y at every node.
  static PileStiffness uniformPile(int n, double h, double ei, double ratio) {
    PileStiffness p{};
    p.nIncrements = n;
    p.spacing = h;
    p.axialStiffness = 2.0E5;
    p.torsionalStiffness = 3.0E7;
    for (int k = 1; k <= n + 1; ++k) {
      p.eiY[k] = p.eiZ[k] = ei;
      p.ratioY[k] = p.ratioZ[k] = ratio;
    }
    return p;
  }

  testing::TempDir dir;
  std::unique_ptr<PileTable> piles = std::make_unique<PileTable>();
};

TEST_F(OriginStiffnessTest, PileOnAStiffTipSpringIsTheProppedCantileverAtTheOrigin) {
  // No soil along the pile and a tip held sideways: the head of a fixed-head beam of length L
  // pinned at its far end has k = 3EI/L³ against deflection, 3EI/L against rotation and
  // 3EI/L² between them; the cubic elements are exact for a beam without load along it.
  const int n = 10;
  const double h = 24.0;
  const double L = n * h;
  const double EI = 1.0E10;
  PileStiffnessState state;
  state.piles.push_back(uniformPile(n, h, EI, 0.0));
  state.piles[0].ratioY[n + 1] = state.piles[0].ratioZ[n + 1] = 1.0E20;  // the tip held
  const Matrix6 K0 = equivalentStiffnessAtOrigin(*piles, state, false);
  struct Entry {
    int i, j;
    double expected;
  };
  const double kYY = 3.0 * EI / (L * L * L);
  const double kRR = 3.0 * EI / L;
  const double kYR = 3.0 * EI / (L * L);
  const Entry entries[] = {{1, 1, 2.0E5}, {4, 4, 3.0E7}, {2, 2, kYY}, {3, 3, kYY},
                           {5, 5, kRR},   {6, 6, kRR},   {2, 3, 0.0}, {1, 2, 0.0},
                           {4, 5, 0.0},   {5, 6, 0.0},   {2, 5, 0.0}, {3, 6, 0.0}};
  for (const Entry& e : entries) {
    const double scale = std::sqrt(std::fabs(element(K0, e.i, e.i) * element(K0, e.j, e.j)));
    EXPECT_NEAR(element(K0, e.i, e.j), e.expected, 1.0E-6 * scale) << e.i << "," << e.j;
  }
  // The deflection in each plane couples with its rotation, with opposite signs in the two
  // planes (a push along Y turns the head about Z one way, along Z about Y the other).
  EXPECT_NEAR(std::fabs(element(K0, 2, 6)), kYR, 1.0E-6 * kYR);
  EXPECT_NEAR(std::fabs(element(K0, 3, 5)), kYR, 1.0E-6 * kYR);
  EXPECT_LT(element(K0, 2, 6) * element(K0, 3, 5), 0.0);
  EXPECT_NEAR(element(K0, 2, 6), element(K0, 6, 2), 1.0E-12 * kYR);
}

TEST_F(OriginStiffnessTest, ReleasedRotationWithoutStiffnessIsWarnedAndLeftEmpty) {
  // A pinned head on a pile whose bending stiffness is 0: the condensation meets a zero pivot
  // and leaves nothing to release. No division by zero: the rotation keeps no stiffness and
  // the runtime status file says so for the pile.
  piles->rows[1].connectY = piles->rows[1].connectZ = kPinnedHead;
  PileStiffnessState state;
  state.piles.push_back(uniformPile(4, 10.0, 0.0, 100.0));
  const Matrix6 K0 = equivalentStiffnessAtOrigin(*piles, state, false);
  for (double v : K0) EXPECT_TRUE(std::isfinite(v));
  // Nothing but the rounding of the pile's direction cosines reaches the rotations.
  EXPECT_NEAR(element(K0, 5, 5), 0.0, 1.0E-12 * 2.0E5);
  EXPECT_NEAR(element(K0, 6, 6), 0.0, 1.0E-12 * 2.0E5);
  EXPECT_NEAR(element(K0, 1, 1), 2.0E5, 1.0E-9 * 2.0E5);
  const std::vector<std::string> status = lines(kStatusFile);
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status[0],
            "     ** WARNING **  PILE GROUP    1: A RELEASED HEAD ROTATION HAS NO STIFFNESS LEFT");

  // A pinned head on a sound pile releases the rotation without a warning.
  ASSERT_TRUE(openChannel(kStatusFile, dir.file("10b"), OpenMode::TextOutput));
  state.piles[0] = uniformPile(4, 10.0, 1.0E8, 100.0);
  equivalentStiffnessAtOrigin(*piles, state, false);
  closeChannel(kStatusFile);
  EXPECT_TRUE(testing::readLines(dir.file("10b")).empty());
}

TEST_F(OriginStiffnessTest, PrintoutOfALevelLaidOutByHand) {
  Matrix6 K{};
  for (int i = 1; i <= 6; ++i) element(K, i, i) = 1000.0 * i;
  element(K, 2, 6) = element(K, 6, 2) = -250.5;
  const TargetTest target{true, 2, 0.15, 1.0, false};
  const OriginStiffnessLevel level{2, 0.5, {100.0, 0, 0, 0, 0, 0}, {0.1, 0, 0, 0, 0, 0},
                                   &target, 0.149};
  writeOriginStiffness(K, level);

  // Cap stiffness matrix file: the heading, then blanks 5 and six reals (19, 5) per row, each
  // row ended by one blank; F with 5 - k decimals for a decimal exponent k (1000.00, -250.500),
  // zero as 0.00000.
  const std::vector<std::string> cap = lines(kCapStiffnessMatrix);
  ASSERT_EQ(cap.size(), 7u);
  EXPECT_EQ(cap[0], "     * EQV. STIFFNESS MATRIX AT ORIGIN *");
  const std::string zero19 = std::string(12, ' ') + "0.00000";
  EXPECT_EQ(cap[1], "     " + std::string(12, ' ') + "1000.00" + zero19 + zero19 + zero19 +
                        zero19 + zero19 + " ");
  EXPECT_EQ(cap[2], "     " + zero19 + std::string(12, ' ') + "2000.00" + zero19 + zero19 +
                        zero19 + std::string(11, ' ') + "-250.500" + " ");

  // Report: the level, the target line with the length unit, and the matrix rows.
  const std::vector<std::string> report = lines(kReport);
  ASSERT_GE(report.size(), 4u);
  EXPECT_EQ(report[0], "       DISPLACEMENT Y,  TARGET =      0.15000 IN , COMPUTED =      0.14900 IN ");
  // The index file: the level line.
  const std::vector<std::string> index = lines(kResultIndex);
  ASSERT_FALSE(index.empty());
  EXPECT_EQ(index[0], "        1   N:    2  FACTOR :    0.5000");
}

}  // namespace
}  // namespace tavro
