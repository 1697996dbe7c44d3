#include "plate/plate_axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plate/plate_test_fixture.h"

namespace tavro {
namespace {

TEST(PlateAxes, TheMapIsASignedPermutationAndItsTransposeUndoesIt) {
  const Matrix6 t = plateFromGlobal();
  const Vector6 g = {1.5, -2.0, 3.25, 0.1, -0.2, 0.3};
  const Vector6 p = toPlate(g);
  // UX = Z, UY = Y, UZ = -X, ROTX = -θY, ROTY = θZ, ROTZ = -θX.
  EXPECT_EQ(p, (Vector6{3.25, -2.0, -1.5, 0.2, 0.3, -0.1}));
  EXPECT_EQ(toGlobal(p), g);
  for (int i = 1; i <= 6; ++i) {
    double row = 0.0;
    for (int j = 1; j <= 6; ++j) {
      row += element(t, i, j) * g[j - 1];
      double dot = 0.0;
      for (int k = 1; k <= 6; ++k) dot += element(t, k, i) * element(t, k, j);
      EXPECT_EQ(dot, i == j ? 1.0 : 0.0);
    }
    EXPECT_EQ(row, p[i - 1]);
  }
}

// The strain energy ½·dᵀ·K·d of the plate when every node follows a rigid motion of the cap
// (translation t, rotation θ about the origin), mapped by `map`. The drilling spring ties
// ROTZ to the ground and stores no strain, so ROTZ is left at rest.
double rigidMotionEnergy(const PlateModel& m, testing::DenseSystem& d, const Vector6& motion,
                         Vector6 (*map)(const Vector6&)) {
  std::vector<double> u(static_cast<std::size_t>(d.size), 0.0);
  for (int n = 1; n <= m.control.NPOIN; ++n) {
    // The node's global position: X = 0 (the plate's plane), Y = y, Z = x.
    const double r[3] = {0.0, m.nodes[n].y, m.nodes[n].x};
    const double* th = &motion[3];
    const Vector6 global = {motion[0] + th[1] * r[2] - th[2] * r[1],
                            motion[1] + th[2] * r[0] - th[0] * r[2],
                            motion[2] + th[0] * r[1] - th[1] * r[0],
                            th[0], th[1], th[2]};
    const Vector6 plate = map(global);
    for (int a = 0; a < 5; ++a) {
      u[static_cast<std::size_t>(kPlateFreedoms * (n - 1) + a)] = plate[a];
    }
  }
  const std::vector<double> f = testing::times(d, u);
  double energy = 0.0;
  for (int i = 0; i < d.size; ++i) energy += 0.5 * u[i] * f[i];
  return energy;
}

// The rotations of the normal taken the other way round: ROTX = θZ, ROTY = θY.
Vector6 crossedRotations(const Vector6& g) {
  Vector6 p = toPlate(g);
  p[3] = g[5];
  p[4] = g[4];
  return p;
}

TEST(PlateAxes, ARigidMotionOfTheCapStrainsNoPartOfThePlate) {
  const PlateModel m = testing::gridModel({8, 3, 2, 3.0, 2.0, 0.2, 0.0, 2, {3.0e4, 0.2, 0.8}});
  testing::DenseSystem d = testing::denseSystem(m);
  // A deflection w = x with the normals kept upright (pure shear strain), for the scale of an
  // energy.
  std::vector<double> bent(static_cast<std::size_t>(d.size), 0.0);
  for (int n = 1; n <= m.control.NPOIN; ++n) bent[kPlateFreedoms * (n - 1) + 2] = m.nodes[n].x;
  const std::vector<double> f = testing::times(d, bent);
  double scale = 0.0;
  for (int i = 0; i < d.size; ++i) scale += 0.5 * bent[i] * f[i];
  ASSERT_GT(scale, 0.0);
  struct Motion {
    const char* label;
    Vector6 motion;
    bool crossedStrains;  // whether the crossed rotations strain the plate
  };
  const std::vector<Motion> motions = {
      {"settlement", {0.01, 0, 0, 0, 0, 0}, false},
      {"sway along Y", {0, 0.01, 0, 0, 0, 0}, false},
      {"sway along Z", {0, 0, 0.01, 0, 0, 0}, false},
      {"twist about X", {0, 0, 0, 0.01, 0, 0}, false},
      {"tilt about Y", {0, 0, 0, 0, 0.01, 0}, true},
      {"tilt about Z", {0, 0, 0, 0, 0, 0.01}, true},
      {"all at once", {0.01, -0.02, 0.005, 0.003, -0.004, 0.002}, true},
  };
  for (const Motion& c : motions) {
    EXPECT_LT(std::fabs(rigidMotionEnergy(m, d, c.motion, toPlate)), 1e-12 * scale) << c.label;
    const double crossed = rigidMotionEnergy(m, d, c.motion, crossedRotations);
    if (c.crossedStrains) {
      EXPECT_GT(crossed, 1e-6 * scale) << c.label;
    }
  }
}

TEST(PlateAxes, MembraneRotationIsTheTurnOfTheMiddleSurface) {
  // A rigid turn φ in the plane, a pure shear, and the cap's twist θX (whose plate rotation
  // is ROTZ = -θX), at points of a distorted 8-node element.
  const PlateModel m = testing::gridModel({8, 2, 2, 2.0, 2.0, 0.2, 0.0, 2});
  ElementGeometry g;
  ASSERT_TRUE(elementGeometry(m, 4, g));
  struct Case {
    const char* label;
    double ux, uy;  // displacement per unit y and per unit x: UX = ux·y, UY = uy·x
    double rotation;
  };
  const std::vector<Case> cases = {
      {"turn", -0.02, 0.02, 0.02},
      {"shear", 0.03, 0.03, 0.0},
      {"twist of the cap about X by 0.01", 0.01, -0.01, -0.01},
  };
  for (const Case& c : cases) {
    std::vector<double> u(static_cast<std::size_t>(kPlateFreedoms * g.nnode), 0.0);
    for (int i = 0; i < g.nnode; ++i) {
      u[kPlateFreedoms * i] = c.ux * g.y[i];
      u[kPlateFreedoms * i + 1] = c.uy * g.x[i];
    }
    for (const auto& p : {std::array<double, 2>{0.0, 0.0}, std::array<double, 2>{0.3, -0.8},
                          std::array<double, 2>{1.0, 1.0}}) {
      EXPECT_NEAR(membraneRotation(g, p[0], p[1], u.data()), c.rotation, 1e-14) << c.label;
    }
  }
}

}  // namespace
}  // namespace tavro
