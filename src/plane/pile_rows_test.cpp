#include "plane/pile_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "group/cap_test_fixture.h"

namespace tavro {
namespace {

using testing::kPi;

// ---- The row transformation against the rigid motion of the cap ------------------------------

struct RowGeometry {
  const char* what;
  double slopeDegrees;  // batter from the vertical, toward +Y
  double x, y;          // head
};
const RowGeometry kGeometries[] = {
    {"vertical row at the origin", 0.0, 0.0, 0.0},
    {"vertical row below and beside the origin", 0.0, 5.0, 3.0},
    {"row battered toward +Y", 20.0, 12.0, -40.0},
    {"row battered toward -Y", -14.0, 8.0, 25.0},
};

PileTableRow planeRow(double slopeDegrees, double x, double y) {
  PileTableRow r{};
  r.planeX = x;
  r.planeY = y;
  r.planeSlope = slopeDegrees * kPi / 180.0;
  return r;
}

TEST(RowTransformation, CarriesTheCapMotionToTheHeadAndTheHeadForceToTheOrigin) {
  const Vector3 D = {0.03, -0.07, 0.002};
  const Vector3 f = {150.0, -40.0, 900.0};
  for (const RowGeometry& g : kGeometries) {
    SCOPED_TRACE(g.what);
    const PileTableRow row = planeRow(g.slopeDegrees, g.x, g.y);
    const double c = std::cos(row.planeSlope);
    const double s = std::sin(row.planeSlope);
    // A rotation theta about Z moves the point (x, y) by theta·(-y, x).
    const double headX = D[0] - D[2] * g.y;
    const double headY = D[1] + D[2] * g.x;
    const Matrix3 T = rowTransformation(row);
    const Vector3 d = timesVector(T, D);
    EXPECT_NEAR(d[0], c * headX + s * headY, 1.0E-15);   // along the pile (c, s)
    EXPECT_NEAR(d[1], -s * headX + c * headY, 1.0E-15);  // across it (-s, c)
    EXPECT_EQ(d[2], D[2]);
    // The head force resolved into X and Y, with its moment x·F_Y - y·F_X about the origin.
    const double FX = c * f[0] - s * f[1];
    const double FY = s * f[0] + c * f[1];
    const Vector3 F = transposeTimesVector(T, f);
    EXPECT_NEAR(F[0], FX, 1.0E-12);
    EXPECT_NEAR(F[1], FY, 1.0E-12);
    EXPECT_NEAR(F[2], f[2] + g.x * FY - g.y * FX, 1.0E-10);
  }
}

TEST(RowTransformation, CapRotationMovesAVerticalRowByItsOffsets) {
  // Head at height x and offset y: theta gives the row -y·theta along it and x·theta across.
  const Vector3 d = timesVector(rowTransformation(planeRow(0.0, 5.0, 3.0)), {0.0, 0.0, 0.01});
  EXPECT_DOUBLE_EQ(d[0], -0.03);
  EXPECT_DOUBLE_EQ(d[1], 0.05);
  EXPECT_DOUBLE_EQ(d[2], 0.01);
}

// ---- Rows of the plane frame against the same piles in space ---------------------------------

class PileRows : public testing::CapEquilibriumTest {
 protected:
  /// Rows given both ways on one table: the plane geometry the rows read and the geometry in
  /// space (Z = 0, batter in the X-Y plane) that the piles read.
  void rows(const std::vector<RowGeometry>& geometry, int connection = kFixedHead) {
    std::vector<testing::PileTop> tops;
    for (const RowGeometry& g : geometry) tops.push_back({g.y, 0.0, 0.0, 90.0 - g.slopeDegrees});
    group(tops, connection);
    for (int i = 1; i <= piles->NPILES; ++i) {
      PileTableRow& r = piles->rows[i];
      const RowGeometry& g = geometry[static_cast<std::size_t>(i - 1)];
      r.x = r.xCopy = g.x;
      r.planeX = g.x;
      r.planeY = g.y;
      r.planeSlope = g.slopeDegrees * kPi / 180.0;
    }
  }
  ErrorCode allRows(const Vector3& D, Vector3& R) {
    resetPileEvaluationWork(*work);
    *response = PileResponseState{};
    PileEvaluationServices s = services();
    return evaluateAllRows(s, D, R);
  }
  ErrorCode oneRow(int g, const Vector3& D, RowHeadState& head) {
    resetPileEvaluationWork(*work);
    *response = PileResponseState{};
    PileEvaluationServices s = services();
    return evaluateRow(s, g, D, head, work->pileFailureFlag);
  }
};

const std::vector<RowGeometry> kFrame = {
    {"vertical", 0.0, 0.0, -30.0},
    {"battered", 15.0, 10.0, 40.0},
    {"battered back", -10.0, 0.0, 0.0},
};

TEST_F(PileRows, PlaneFrameGivesTheForcesOfTheSamePilesInSpace) {
  // One pile per row: the rows and the piles in space must load the cap alike for any cap
  // motion in the plane. The two take the same soil moduli; they differ only by the rounding
  // of the transformations (cos 90° is not 0 in floating point), hence a relative 1e-9.
  for (int connection : {kPinnedHead, kFixedHead}) {
    rows(kFrame, connection);
    for (const Vector3& D : {Vector3{0.05, 0.0, 0.0}, Vector3{0.0, 0.2, 0.0},
                             Vector3{0.0, 0.0, 0.003}, Vector3{0.04, -0.15, 0.002}}) {
      SCOPED_TRACE(std::to_string(connection) + ": " + std::to_string(D[0]) + " " +
                   std::to_string(D[1]) + " " + std::to_string(D[2]));
      Vector3 R{};
      ASSERT_EQ(allRows(D, R), kOk);
      Vector6 R6{};
      resetPileEvaluationWork(*work);
      *response = PileResponseState{};
      PileEvaluationServices s = services();
      ASSERT_EQ(evaluateAllPiles(s, {D[0], D[1], 0.0, 0.0, 0.0, D[2]}, R6), kOk);
      const double scale = std::max({std::fabs(R6[0]), std::fabs(R6[1]), 1.0});
      EXPECT_NEAR(R[0], R6[0], 1.0E-9 * scale);
      EXPECT_NEAR(R[1], R6[1], 1.0E-9 * scale);
      EXPECT_NEAR(R[2], R6[5], 1.0E-9 * std::max(std::fabs(R6[5]), 1.0));
      EXPECT_NEAR(R6[2], 0.0, 1.0E-9 * scale);  // nothing leaves the plane
      EXPECT_EQ(work->pileFailureFlag, 0);
    }
  }
}

TEST_F(PileRows, RowPushedIntoTheGroundPushesTheCapBack) {
  // Input curve 1 carries 10000 per unit of axial movement: a cap pushed down by 0.05 meets
  // 500 per pile, upward (negative X) on the cap; a cap pushed along +Y meets a force along -Y.
  rows({{"vertical", 0.0, 0.0, 0.0}});
  Vector3 R{};
  ASSERT_EQ(allRows({0.05, 0.0, 0.0}, R), kOk);
  EXPECT_NEAR(R[0], -500.0, 1.0E-9);
  EXPECT_NEAR(R[1], 0.0, 1.0E-9);
  ASSERT_EQ(allRows({0.0, 0.1, 0.0}, R), kOk);
  EXPECT_LT(R[1], 0.0);
  EXPECT_LT(R[2], 0.0);  // the fixed head resists the pile's bending back on the cap
}

TEST_F(PileRows, RowOfFourPilesGivesFourTimesTheForceOfOne) {
  rows(kFrame);
  const Vector3 D = {0.03, 0.12, -0.001};
  RowHeadState one{};
  ASSERT_EQ(oneRow(2, D, one), kOk);
  Vector3 single{};
  ASSERT_EQ(allRows(D, single), kOk);
  piles->rows[2].multiplicity = 4.0;
  RowHeadState four{};
  ASSERT_EQ(oneRow(2, D, four), kOk);
  EXPECT_EQ(four.axialForce, one.axialForce);  // one pile, as before
  EXPECT_EQ(four.lateralForce, one.lateralForce);
  EXPECT_EQ(four.headMoment, one.headMoment);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(four.fLocal[i], 4.0 * one.fLocal[i]) << i;
    EXPECT_EQ(four.fOrigin[i], 4.0 * one.fOrigin[i]) << i;
  }
  Vector3 withFour{};
  ASSERT_EQ(allRows(D, withFour), kOk);
  for (int i = 0; i < 3; ++i) {
    const double expected = single[i] + 3.0 * one.fOrigin[i];
    EXPECT_NEAR(withFour[i], expected, 1.0E-9 * (std::fabs(expected) + 1.0)) << i;
  }
}

struct LengthCase {
  const char* what;
  double head;  // X of the head; the pile is 400 long and the layer ends at 2000
  bool inputCurves;
  ErrorCode expected;
};
const LengthCase kLengthCases[] = {
    {"tip on the bottom of the layer", 1600.0, false, kOk},
    {"tip below the bottom of the layer", 1700.0, false, kRowBelowDeepestLayer},
    {"tip below, on an input curve set", 1700.0, true, kOk},
};

TEST_F(PileRows, RowThatReachesBelowTheDeepestLayerStopsWith13) {
  for (const LengthCase& c : kLengthCases) {
    SCOPED_TRACE(c.what);
    rows({{"vertical", 0.0, c.head, 0.0}});
    m->control.userPyCurvesOn = c.inputCurves ? 1 : 0;
    piles->rows[1].pyCurveSet = c.inputCurves ? 1 : 0;
    ASSERT_TRUE(openChannel(kReport, dir.file(std::to_string(kReport)), OpenMode::TextOutput));
    EXPECT_EQ(checkRowLength(*m, *piles, *profile, 1, work->nodes), c.expected);
    EXPECT_EQ(work->nodes.x[nodeSlot(21)], c.head + 400.0);
    const std::string report = text(kReport);
    EXPECT_EQ(report.find("EXTENDS BELOW THE") != std::string::npos, c.expected != kOk);
  }
}

TEST_F(PileRows, RowBelowTheDeepestLayerIsStillAnalysedLaterally) {
  rows({{"vertical", 0.0, 1700.0, 0.0}});
  RowHeadState head{};
  work->lateral.iterations = 0;
  EXPECT_EQ(oneRow(1, {0.0, 0.1, 0.0}, head), kRowBelowDeepestLayer);
  EXPECT_GE(work->lateral.iterations, 2);
}

}  // namespace
}  // namespace tavro
