#include "soil/rock_criteria.h"

#include <cmath>

#include "soil/py_test_fixture.h"

namespace tavro {
namespace {

using testing::expectClose;
using testing::Point;

class RockCriteria : public testing::PyFixture {};

// Weak rock throughout, qu = 2 (c = 1), RQD = 0 (alpha = 1), Er = 1000, krm = 0.0005,
// gamma' = 0.01, b = 2 (3b = 6), ground and pile head at 0. yrm = krm b = 0.001.
const Point kRock{0.01, 2.0, 0.0, 0.0, 0.0005, 1000.0, 0.0};
constexpr double kB = 2.0;
constexpr double kYrm = 0.001;

/// The weak rock values at depth d into its layer, from the formulas with c = 1, alpha = 1.
struct RockNode {
  double pu, mir, ya;
};
RockNode weakRockAt(double d, double cu = 1.0, double alpha = 1.0, double er = 1000.0) {
  const double xr = d + 1.0E-8;
  RockNode r{};
  if (d <= 3.0 * kB) {
    r.pu = 2.0 * cu * alpha * (kB + single(1.4f) * xr);
    r.mir = er * (100.0 + 400.0 * xr / (3.0 * kB));
  } else {
    r.pu = single(5.2f) * 2.0 * cu * alpha * kB;
    r.mir = 500.0 * er;
  }
  r.ya = std::pow(0.5 * r.pu / (std::pow(kYrm, 0.25) * r.mir), 4.0 / 3.0);
  return r;
}

// Shallow (depth 3: pu about 12.4, Mir about 300000) and deep (depth 10: pu = 5.2 x 2 x b,
// Mir = 500 Er) curves: the initial line below yA, 0.5 pu (y/yrm)^0.25 above it, pu from
// y = 16 yrm on.
TEST_F(RockCriteria, WeakRockCurveAtShallowAndDeepNodes) {
  layer(kWeakRock, 0.0, 40.0, kRock);
  struct Case {
    double x;
    double pu, mir;  // rounded hand values, checked against the formulas
  };
  const Case cases[] = {{3.0, 12.4, 300000.0}, {10.0, 20.8, 500000.0}};
  for (const Case& c : cases) {
    const RockNode r = weakRockAt(c.x);
    EXPECT_NEAR(r.pu, c.pu, 1.0E-5);
    EXPECT_NEAR(r.mir, c.mir, 1.0E-2);
    ASSERT_LT(1.0E-6, kYrm);
    ASSERT_LT(1.0E-6, r.ya);  // the first deflection lies on the initial line
    ASSERT_EQ(curve(c.x, 1, kB, {1.0E-6, kYrm, 16.0 * kYrm, 0.1}), kOk);
    const std::string at = "x = " + std::to_string(c.x);
    expectClose(curveP(1), r.mir * 1.0E-6, at + ", below yA");
    expectClose(curveP(2), 0.5 * r.pu, at + ", y = yrm");
    expectClose(curveP(3), r.pu, at + ", y = 16 yrm");
    expectClose(curveP(4), r.pu, at + ", beyond 16 yrm");
  }
}

// At exactly 3b below the layer top the shallow formulas hold: Mir = Er (100 + 400 xr / 3b)
// with xr = 3b + 1.0E-8, not 500 Er. Below yA the modulus is Mir whatever the multipliers.
TEST_F(RockCriteria, WeakRockInitialModulusIgnoresMultipliersAndHoldsShallowAtThreeWidths) {
  layer(kWeakRock, 0.0, 40.0, kRock);
  ctx->group.pMultiplier = 0.5;
  ctx->group.yMultiplier = 2.0;
  const double shallow = 1000.0 * (100.0 + 400.0 * (6.0 + 1.0E-8) / 6.0);
  pile(4, 3.0, 0.0, kB, 1.0E-7);  // nodes at 0, 3, 6, 9, 12
  ASSERT_EQ(analyse(), kOk);
  expectClose(modulus(3), shallow, "node at 3b");
  expectClose(modulus(4), 500000.0, "node below 3b");
  // Above yA the secant carries the multipliers: y = 16 yrm gives pu 0.5 / (y 2).
  pile(4, 3.0, 0.0, kB, 16.0 * kYrm);
  ASSERT_EQ(analyse(), kOk);
  expectClose(modulus(4), weakRockAt(9.0).pu * 0.5 / (16.0 * kYrm * 2.0), "above yA");
  expectClose(reaction(4), -weakRockAt(9.0).pu * 0.5, "reaction");
  // The floor follows the width at every node.
  expectClose(ctx->deflectionFloor, single(2.0E-5f) * kB, "deflection floor");
}

// Both sets of integral terms: at every node but the layer's first, spacing x pu and
// (length / increments) x pu; at the last node also twice (bottom - x) x pu.
TEST_F(RockCriteria, WeakRockResistanceIntegralKeepsBothSetsOfTerms) {
  layer(kWeakRock, 0.0, 10.0, kRock);
  m->pileProperties[1].length = 8.0;
  m->pileProperties[1].increments = 2;  // element length 4, node spacing 2
  pile(4, 2.0, 0.0, kB, 1.0E-3);        // nodes at 0, 2, 4, 6, 8
  ASSERT_EQ(analyse(), kOk);
  double expected = 0.0;
  for (double x : {2.0, 4.0, 6.0, 8.0}) expected += (2.0 + 4.0) * weakRockAt(x).pu;
  expected += 2.0 * (10.0 - 8.0) * weakRockAt(8.0).pu;
  expectClose(ctx->layerResistanceIntegral[1], expected, "integral");
}

// Below layer 1 the strength is the running average of c over the layer's nodes: with qu
// from 2 at x = 4 to 6 at x = 12, c runs 1 .. 3 and at x = 8 the average is 1.5.
TEST_F(RockCriteria, WeakRockInADeeperLayerUsesTheAverageStrength) {
  layer(kSoftClay, 0.0, 4.0, {0.01, 1.0, 0.0, 0.0, 0.02});
  Point top = kRock;
  Point bottom = kRock;
  bottom.c = 6.0;
  layer(kWeakRock, 4.0, 12.0, top, bottom);
  for (int run = 1; run <= 2; ++run) {  // the running values start afresh each call
    pile(4, 2.0, 0.0, kB, 1.0);          // nodes at 0, 2, 4, 6, 8; y = 1000 yrm
    ASSERT_EQ(analyse(), kOk);
    expectClose(modulus(5), weakRockAt(4.0, 1.5).pu / 1.0, "x = 8, run " + std::to_string(run));
  }
  // In the curve-output modes the average is that of the layer top and the node.
  ASSERT_EQ(curve(8.0, 2, kB, {1.0}), kOk);
  expectClose(curveP(1), weakRockAt(4.0, 1.5).pu, "curve at x = 8");
}

TEST_F(RockCriteria, WeakRockWithoutStrengthBelowItsFirstNodeStopsWith21) {
  layer(kWeakRock, 0.0, 4.0, kRock);
  Point none = kRock;
  none.c = 0.0;
  layer(kWeakRock, 4.0, 10.0, none);
  pile(4, 2.0, 0.0, kB, 1.0E-3);  // node 3 at the boundary takes the upper c; node 4 has none
  EXPECT_EQ(analyse(), kWeakRockStrengthZero);
  const std::string warning =
      "       THE UNIAXIAL COMPRESION STRENGTH IS 0 FOR WEAK ROCK \n"
      "       ACCORDING TO THE INPUT DATA.\n"
      "       PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.\n";
  EXPECT_NE(report().find(warning), std::string::npos);
  EXPECT_NE(status().find(warning), std::string::npos);
}

// Vuggy limestone, qu = 2 (c = 1), b = 2: k1 = 2000, y1 = 0.0004 b = 0.0008, p1 = 1.6,
// y2 = (c b - p1) / 100 c + y1 = 0.0048; beyond y2 the curve holds c b = 2. With p-multiplier
// 0.5 and y-multiplier 2 the output is (2 y, 0.5 p) on every branch.
TEST_F(RockCriteria, VuggyLimestoneBranches) {
  layer(kVuggyLimestone, 0.0, 40.0, {0.01, 2.0, 0.0, 0.0, 0.0});
  ctx->group.pMultiplier = 0.5;
  ctx->group.yMultiplier = 2.0;
  const double y1 = single(0.0004f) * kB;
  const double y2 = (2.0 - 2000.0 * y1) / 100.0 + y1;
  struct Case {
    double y, p;
  };
  const Case cases[] = {
      {0.0004, 0.8},  // first line, k1 y
      {y1 + 0.002, 2000.0 * y1 + 0.2},  // second line, about 1.8
      {y2, 2.0},                        // c b at y2
      {0.01, 2.0},                      // held beyond y2
  };
  std::vector<double> ys;
  for (const Case& c : cases) ys.push_back(c.y);
  ASSERT_EQ(curve(5.0, 1, kB, ys), kOk);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const int n = static_cast<int>(i) + 1;
    expectClose(ctx->curve.y[n], 2.0 * cases[i].y, "y " + std::to_string(n));
    expectClose(curveP(n), 0.5 * cases[i].p, "p " + std::to_string(n));
  }
  expectClose(ctx->deflectionFloor, single(1.0E-14f), "deflection floor");
  // Default deflections run from 0 to y2 x 16/15 in steps of y2 / 15 (times the y-multiplier).
  ASSERT_EQ(curve(5.0, 1, kB, {}), kOk);
  EXPECT_EQ(ctx->curve.nPoints, 17);
  expectClose(ctx->curve.y[17], 2.0 * 16.0 * y2 / 15.0, "last default deflection");
  expectClose(curveP(17), 1.0, "last default point");
  // In the analysis beyond y2: Es = c b 0.5 / (y 2); a zero deflection takes k1.
  pile(4, 2.0, 0.0, kB, 0.01);
  ASSERT_EQ(analyse(), kOk);
  expectClose(modulus(3), 2.0 * 0.5 / (0.01 * 2.0), "beyond y2");
  EXPECT_EQ(ctx->layerResistanceIntegral[1], 0.0);
  pile(4, 2.0, 0.0, kB, 0.0);
  ASSERT_EQ(analyse(), kOk);
  expectClose(modulus(3), 2000.0, "zero deflection");
}

TEST_F(RockCriteria, PrintedHeadersAndPoints) {
  layer(kWeakRock, 0.0, 40.0, kRock);
  ASSERT_EQ(curve(3.0, 1, kB, {kYrm}, PyOutputMode::PrintedCurve), kOk);
  const std::string text = report();
  EXPECT_NE(text.find("              DEPTH     DIAM       C         PU    GAMMA AVG      E50\n"
                      "                IN       IN    LBS/IN**2 LBS/IN    LBS/IN**3 \n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("                                     Y                   P\n"
                      "                                     IN                LBS/IN\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("                        0.100E-02           0.620E+01\n"), std::string::npos)
      << text;
}

TEST_F(RockCriteria, VuggyLimestonePrintedHeader) {
  layer(kVuggyLimestone, 0.0, 40.0, {0.01, 2.0, 0.0, 0.0, 0.0});
  ASSERT_EQ(curve(5.0, 1, kB, {0.001}, PyOutputMode::PrintedCurve), kOk);
  const std::string text = report();
  const std::string header = "\n          DEPTH BELOW GS     DIAM        C       \n"
                             "                IN            IN     LBS/IN**2 \n"
                             "                5.00          2.000   0.1E+01\n"
                             "                                      Y                   P\n"
                             "                                      IN               LBS/IN\n";
  EXPECT_NE(text.find(header), std::string::npos) << text;
  // The depth opens the curve in the plot data file.
  const std::vector<std::string> lines = testing::linesOf(plot());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::stod(lines[0]), 5.0);
}

}  // namespace
}  // namespace tavro
