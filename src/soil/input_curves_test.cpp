#include "soil/input_curves.h"

#include <string>

#include "soil/py_test_fixture.h"

namespace tavro {
namespace {

using testing::expectClose;
using testing::Point;

class InputCurves : public testing::PyFixture {
 protected:
  /// Set s with curves at the given X, curve i being p = slope_i y up to y = 1, flat beyond.
  void curveSet(int s, std::initializer_list<std::pair<double, double>> xAndSlope) {
    m->nPyCurveSets = std::max(m->nPyCurveSets, s);
    PyCurveSet& set = m->pyCurveSets[s];
    set.nCurves = 0;
    for (const auto& [x, slope] : xAndSlope) {
      PyCurve& c = set.curves[++set.nCurves];
      c.x = x;
      c.nPoints = 3;
      c.points[1] = {0.0, 0.0};
      c.points[2] = {slope, 1.0};
      c.points[3] = {slope, 2.0};
    }
  }
};

TEST_F(InputCurves, InterpolationOnOneCurve) {
  PyCurve c{};
  c.nPoints = 3;
  c.points[1] = {1.0, 1.0};
  c.points[2] = {3.0, 2.0};
  c.points[3] = {4.0, 4.0};
  struct Case {
    double y, p;
    const char* what;
  };
  const Case cases[] = {
      {2.0, 3.0, "at a point"},
      {1.5, 2.0, "between points 1 and 2"},
      {3.0, 3.5, "between points 2 and 3"},
      {0.0, -1.0, "below the first point: along the first segment"},
      {9.0, 4.0, "beyond the last point: the last p"},
  };
  for (const Case& k : cases) expectClose(pOnCurve(c, k.y), k.p, k.what);
}

TEST_F(InputCurves, CurvePairForACoordinate) {
  curveSet(1, {{10.0, 1.0}, {20.0, 2.0}, {40.0, 3.0}});
  struct Case {
    double x;
    int lo, hi;
  };
  const Case cases[] = {
      {0.0, 1, 2},   // above curve 1: curves 1 and 2
      {10.0, 1, 2},  // at curve 1's X, found from curve 2 on
      {20.0, 2, 2},  // at a curve's X: that curve alone
      {30.0, 2, 3},
      {40.0, 3, 3},
      {41.0, 0, 0},  // below the last curve: not reached
  };
  for (const Case& k : cases) {
    const CurvePair pair = curvePairAt(m->pyCurveSets[1], k.x);
    EXPECT_EQ(pair.lo, k.lo) << k.x;
    EXPECT_EQ(pair.hi, k.hi) << k.x;
  }
  curveSet(2, {{10.0, 1.0}});  // one curve serves every depth
  for (double x : {0.0, 10.0, 500.0}) {
    EXPECT_EQ(curvePairAt(m->pyCurveSets[2], x).hi, 1) << x;
    EXPECT_EQ(curvePairAt(m->pyCurveSets[2], x).lo, 1) << x;
  }
}

// A user-curve layer reads the set |pyCurveSet|: with -2 the layer uses set 2. Between curves
// the modulus goes linearly with the coordinate; the multipliers and depth factors apply to the
// modulus and, pf, to the reaction.
TEST_F(InputCurves, UserLayerReadsTheSetOfItsGroup) {
  layer(kUserCurves, 0.0, 40.0, Point{0.01});
  curveSet(1, {{0.0, 1.0}, {40.0, 1.0}});
  curveSet(2, {{0.0, 100.0}, {40.0, 300.0}});
  m->control.userPyCurvesOn = 1;
  ctx->group.pyCurveSet = -2;
  ctx->group.pMultiplier = 0.5;
  ctx->group.yMultiplier = 2.0;
  pile(4, 10.0, 0.0, 1.0, 0.5);  // nodes at 0, 10, 20, 30, 40; y = 0.5
  ASSERT_EQ(analyse(), kOk);
  EXPECT_FALSE(ctx->curvesShort);
  for (int j = 2; j <= 5; ++j) {
    const double x = (j - 1) * 10.0;
    const double slope = 100.0 + 200.0 * x / 40.0;
    expectClose(modulus(j), slope * 0.5 * 0.5 / (0.5 * 2.0), "Es at x = " + std::to_string(x));
    expectClose(reaction(j), -slope * 0.5 * 0.5, "P at x = " + std::to_string(x));
  }
  EXPECT_EQ(modulus(1), 0.0);  // at the ground
  // The ultimate resistance (the last p) times the spacing at every node in the soil.
  expectClose(ctx->layerResistanceIntegral[1], 10.0 * (150.0 + 200.0 + 250.0 + 300.0),
              "integral");
  // A set that stops above a node marks the evaluation short.
  curveSet(2, {{0.0, 100.0}, {25.0, 300.0}});
  ASSERT_EQ(analyse(), kOk);
  EXPECT_TRUE(ctx->curvesShort);
  EXPECT_NE(report().find("\n     P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE\n"),
            std::string::npos);
}

// The whole pile from a set: coordinates from the head down by the spacing, no modulus above
// zero, the depth factors at the coordinate.
TEST_F(InputCurves, WholePileFromASet) {
  curveSet(1, {{0.0, 100.0}, {40.0, 300.0}});
  m->control.depthFactorsOn = 1;
  m->nDepthFactorSets = 1;
  m->depthFactorSets[1].nPoints = 2;
  m->depthFactorSets[1].points[1] = {0.0, 1.0, 1.0};
  m->depthFactorSets[1].points[2] = {40.0, 0.5, 1.0};
  ctx->group.depthFactorSet = 1;
  pile(5, 10.0, -10.0, 1.0, 0.5);  // nodes at -10, 0, 10, 20, 30, 40
  PyEvaluation e = evaluation();
  evaluateInputCurves(e, 1);
  EXPECT_FALSE(ctx->curvesShort);
  EXPECT_EQ(modulus(1), 0.0);
  for (int j = 2; j <= 6; ++j) {
    const double x = (j - 2) * 10.0;
    const double slope = 100.0 + 200.0 * x / 40.0;
    const double pf = 1.0 - 0.5 * x / 40.0;
    expectClose(modulus(j), slope * pf, "Es at x = " + std::to_string(x));
    expectClose(reaction(j), -slope * 0.5 * pf, "P at x = " + std::to_string(x));
  }
  // Short of the tip: the message, and the evaluation marked short.
  curveSet(1, {{0.0, 100.0}, {25.0, 300.0}});
  evaluateInputCurves(e, 1);
  EXPECT_TRUE(ctx->curvesShort);
  EXPECT_NE(report().find("\n  -  P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE\n"),
            std::string::npos);
}

// With the cap resistance option 1, or option 2 in its equivalent lateral load mode, the cap's
// reaction is read at 0.99 of the head coordinate with the cap's own deflection, before the
// multipliers; option 2 in its springs mode leaves it alone.
TEST_F(InputCurves, CapReactionFromTheSet) {
  struct Case {
    int option, loadMode;
    bool read;
  };
  const Case cases[] = {{1, 0, true}, {2, 0, true}, {2, 1, false}, {0, 0, false}};
  const double slope = 100.0 + 200.0 * 9.9 / 40.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.option) + " mode " + std::to_string(c.loadMode));
    curveSet(1, {{0.0, 100.0}, {40.0, 300.0}});
    m->control.capEmbedmentOption = c.option;
    m->cap.capLoadMode = c.loadMode;
    m->cap.capStoredDeflection = 0.2;
    ctx->capReaction = -7.0;
    ctx->group.pMultiplier = 0.5;
    pile(2, 10.0, 10.0, 1.0, 0.5);  // head at 10
    PyEvaluation e = evaluation();
    evaluateInputCurves(e, 1);
    expectClose(ctx->capReaction, c.read ? slope * 0.2 : -7.0, "cap reaction");
    expectClose(modulus(1), (100.0 + 200.0 * 10.0 / 40.0) * 0.5, "head node, from its own X");
  }
}

}  // namespace
}  // namespace tavro
