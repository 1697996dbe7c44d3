#include "plate/plate_element.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "io/channels.h"
#include "plate/plate_test_fixture.h"
#include "test_support.h"

namespace tavro {
namespace {

using testing::DenseSystem;
using testing::MeshLayout;

// A displacement state of the plate as a function of position: the six freedoms at (x, y).
using State = std::function<Vector6(double x, double y)>;

std::vector<double> nodalState(const PlateModel& m, const State& state) {
  std::vector<double> u(static_cast<std::size_t>(kPlateFreedoms * m.control.NPOIN));
  for (int n = 1; n <= m.control.NPOIN; ++n) {
    const Vector6 v = state(m.nodes[n].x, m.nodes[n].y);
    for (int a = 0; a < kPlateFreedoms; ++a) u[kPlateFreedoms * (n - 1) + a] = v[a];
  }
  return u;
}

double largest(const std::vector<double>& v) {
  double big = 0.0;
  for (double x : v) big = std::max(big, std::fabs(x));
  return big;
}

struct Mesh {
  const char* label;
  MeshLayout layout;
};

// Distorted meshes of every element kind and rule.
const std::vector<Mesh> kDistortedMeshes = {
    {"4-node, 1 point", {4, 3, 2, 3.0, 2.0, 0.25, 0.0, 1}},
    {"4-node, 2 points", {4, 3, 2, 3.0, 2.0, 0.25, 0.0, 2}},
    {"8-node, 2 points", {8, 3, 2, 3.0, 2.0, 0.25, 0.0, 2}},
    {"8-node, 3 points", {8, 3, 2, 3.0, 2.0, 0.25, 0.0, 3}},
    {"9-node, 2 points", {9, 3, 2, 3.0, 2.0, 0.25, 0.0, 2}},
    {"9-node, 3 points", {9, 3, 2, 3.0, 2.0, 0.25, 0.0, 3}},
};

TEST(PlateElement, RigidBodyMotionsGiveNoForce) {
  struct Motion {
    const char* label;
    State state;
  };
  const std::vector<Motion> motions = {
      {"UX", [](double, double) { return Vector6{1, 0, 0, 0, 0, 0}; }},
      {"UY", [](double, double) { return Vector6{0, 1, 0, 0, 0, 0}; }},
      {"UZ", [](double, double) { return Vector6{0, 0, 1, 0, 0, 0}; }},
      {"turn in the plane", [](double x, double y) { return Vector6{-y, x, 0, 0, 0, 0}; }},
      {"tilt about y", [](double x, double) { return Vector6{0, 0, x, 1, 0, 0}; }},
      {"tilt about x", [](double, double y) { return Vector6{0, 0, y, 0, 1, 0}; }},
  };
  for (const Mesh& mesh : kDistortedMeshes) {
    const PlateModel m = testing::gridModel(mesh.layout);
    DenseSystem d = testing::denseSystem(m);
    ASSERT_EQ(d.size, kPlateFreedoms * m.control.NPOIN) << mesh.label;
    const double scale = largest(d.K);
    for (const Motion& motion : motions) {
      const std::vector<double> u = nodalState(m, motion.state);
      const std::vector<double> f = testing::times(d, u);
      EXPECT_LT(largest(f), 1e-12 * scale * largest(u)) << mesh.label << ", " << motion.label;
    }
    // A bending state does strain the plate: the check above can see a force.
    const std::vector<double> bent =
        nodalState(m, [](double x, double) { return Vector6{0, 0, x * x, 0, 0, 0}; });
    EXPECT_GT(largest(testing::times(d, bent)), 1e-3 * scale) << mesh.label;
  }
}

TEST(PlateElement, MatrixIsSymmetric) {
  for (const Mesh& mesh : kDistortedMeshes) {
    const PlateModel m = testing::gridModel(mesh.layout);
    ElementSystem s;
    ASSERT_EQ(elementStiffness(m, 5, 0, s), kOk);
    for (int i = 0; i < s.size; ++i) {
      for (int j = 0; j < i; ++j) {
        EXPECT_NEAR(s.k(i, j), s.k(j, i), 1e-12 * std::fabs(s.k(i, i))) << mesh.label;
      }
    }
  }
}

TEST(PlateElement, DrillingSpringIsAnEqualShareOfTheElementsTorsionalStiffness) {
  // One rectangle a × b: J_p = a·b·(a² + b²)/12, k_d = G·J_p/t, each node k_d/NNODE on ROTZ
  // and nothing else in its row or column.
  const double a = 3.0, b = 2.0;
  const PlateMaterial mat{2600.0, 0.3, 0.4};
  const double G = mat.E / (2 * (1 + mat.nu));
  const double kd = G * a * b * (a * a + b * b) / 12.0 / mat.t;
  for (int nnode : {4, 8, 9}) {
    for (int gauss : {2, 3}) {
      const PlateModel m = testing::gridModel({nnode, 1, 1, a, b, 0.0, 0.0, gauss, mat});
      ElementSystem s;
      ASSERT_EQ(elementStiffness(m, 1, 0, s), kOk);
      for (int i = 0; i < nnode; ++i) {
        const int r = kPlateFreedoms * i + 5;
        EXPECT_NEAR(s.k(r, r), kd / nnode, 1e-6 * kd) << nnode << " nodes, node " << i + 1;
        for (int j = 0; j < s.size; ++j) {
          if (j == r) continue;
          EXPECT_EQ(s.k(r, j), 0.0);
          EXPECT_EQ(s.k(j, r), 0.0);
        }
      }
    }
  }
}

// A constant-strain state: the displacements, the resultants it gives at every point and the
// forces it puts on the right edge (x = length) of the patch per unit edge length.
struct PatchState {
  const char* label;
  State state;
  std::array<double, kPlateStresses> resultants;
  int edgeFreedom;     // 0-based freedom whose forces the right edge sums
  double edgeForce;    // their sum per unit length of the edge
};

// Applies the state to the mesh: interior nodes must carry no force, the right edge the
// resultant, and every integration point the state's resultants.
void checkPatch(const Mesh& mesh, const PatchState& c) {
  const PlateModel m = testing::gridModel(mesh.layout);
  DenseSystem d = testing::denseSystem(m);
  const std::vector<double> u = nodalState(m, c.state);
  const std::vector<double> f = testing::times(d, u);
  const double scale = largest(d.K) * largest(u);
  double edge = 0.0;
  for (int n = 1; n <= m.control.NPOIN; ++n) {
    const double x = m.nodes[n].x, y = m.nodes[n].y;
    const bool onRight = std::fabs(x - mesh.layout.lx - mesh.layout.skew * y) < 1e-12;
    const bool onBoundary = onRight || std::fabs(x - mesh.layout.skew * y) < 1e-12 ||
                            std::fabs(y) < 1e-12 || std::fabs(y - mesh.layout.ly) < 1e-12;
    if (onRight) edge += f[kPlateFreedoms * (n - 1) + c.edgeFreedom];
    if (onBoundary) continue;
    for (int a = 0; a < kPlateFreedoms; ++a) {
      EXPECT_NEAR(f[kPlateFreedoms * (n - 1) + a], 0.0, 1e-7 * scale)
          << mesh.label << ", " << c.label << ": node " << n << " freedom " << a + 1;
    }
  }
  EXPECT_NEAR(edge, c.edgeForce * mesh.layout.ly, 1e-6 * std::fabs(c.edgeForce * mesh.layout.ly))
      << mesh.label << ", " << c.label;
  std::vector<double> ue(kMaxElementFreedoms);
  std::vector<PointStress> points;
  for (int e = 1; e <= m.control.NELEM; ++e) {
    gatherElement(m, e, u, ue.data());
    ASSERT_EQ(elementStresses(m, e, ue.data(), 0, points), kOk);
    ASSERT_EQ(points.size(), static_cast<std::size_t>(mesh.layout.ngaus * mesh.layout.ngaus));
    for (const PointStress& p : points) {
      for (int k = 0; k < kPlateStresses; ++k) {
        const double want = c.resultants[k];
        EXPECT_NEAR(p.value[k], want, 1e-9 * (1.0 + largest({c.resultants.begin(),
                                                              c.resultants.end()})))
            << mesh.label << ", " << c.label << ": element " << e << " value " << k + 1;
      }
    }
  }
}

TEST(PlateElement, ConstantMembraneStrainIsReproducedOnADistortedMesh) {
  const PlateMaterial mat{1000.0, 0.3, 0.1};
  const double eps = 0.002, gamma = 0.003, G = mat.E / (2 * (1 + mat.nu));
  const std::vector<PatchState> states = {
      {"uniaxial stretch",
       [&](double x, double y) { return Vector6{eps * x, -mat.nu * eps * y, 0, 0, 0, 0}; },
       {mat.E * eps, 0, 0, 0, 0, 0, 0, 0},
       0,
       mat.E * eps * mat.t},
      {"shear",
       [&](double x, double y) { return Vector6{0.5 * gamma * y, 0.5 * gamma * x, 0, 0, 0, 0}; },
       {0, 0, G * gamma, 0, 0, 0, 0, 0},
       1,
       G * gamma * mat.t},
  };
  for (const Mesh& mesh : kDistortedMeshes) {
    for (const PatchState& s : states) checkPatch(mesh, s);
  }
}

TEST(PlateElement, ConstantCurvatureIsReproducedOnADistortedMesh) {
  // w quadratic in x and y, rotations its slopes: no shear. The nine-node element holds every
  // quadratic on a distorted mesh of straight sides; the eight-node element on a sheared one.
  const PlateMaterial mat{1000.0, 0.3, 0.1};
  const double A = 0.01, B = 0.004;
  const double t3 = mat.t * mat.t * mat.t;
  const std::vector<PatchState> states = {
      {"cylindrical bending",
       [&](double x, double y) {
         return Vector6{0, 0, 0.5 * A * (x * x - mat.nu * y * y), A * x, -mat.nu * A * y, 0};
       },
       {0, 0, 0, -mat.E * t3 * A / 12, 0, 0, 0, 0},
       3,
       mat.E * t3 * A / 12},
      {"twist",
       [&](double x, double y) { return Vector6{0, 0, B * x * y, B * y, B * x, 0}; },
       {0, 0, 0, 0, 0, -mat.E * t3 * B / (12 * (1 + mat.nu)), 0, 0},
       4,
       mat.E * t3 * B / (12 * (1 + mat.nu))},
  };
  const std::vector<Mesh> meshes = {
      {"9-node distorted, 2 points", {9, 3, 2, 3.0, 2.0, 0.25, 0.0, 2, mat}},
      {"9-node distorted, 3 points", {9, 3, 2, 3.0, 2.0, 0.25, 0.0, 3, mat}},
      {"8-node sheared, 2 points", {8, 3, 2, 3.0, 2.0, 0.0, 0.4, 2, mat}},
      {"8-node sheared, 3 points", {8, 3, 2, 3.0, 2.0, 0.0, 0.4, 3, mat}},
  };
  for (const Mesh& mesh : meshes) {
    for (const PatchState& s : states) checkPatch(mesh, s);
  }
}

TEST(PlateElement, SlopesOfTheMiddleSurfaceGiveShearForces) {
  // w = γ·x + δ·y with the normal kept upright: Qxz = D_s·γ and Qyz = D_s·δ everywhere, with
  // D_s = E·t/(2.4(1 + ν)), and no other resultant.
  const PlateMaterial mat{1000.0, 0.25, 0.2};
  const double gamma = 0.002, delta = -0.005, Ds = mat.E * mat.t / (2.4 * (1 + mat.nu));
  for (Mesh mesh : kDistortedMeshes) {
    mesh.layout.material = mat;
    const PlateModel m = testing::gridModel(mesh.layout);
    const std::vector<double> u = nodalState(
        m, [&](double x, double y) { return Vector6{0, 0, gamma * x + delta * y, 0, 0, 0}; });
    std::vector<double> ue(kMaxElementFreedoms);
    std::vector<PointStress> points;
    for (int e = 1; e <= m.control.NELEM; ++e) {
      gatherElement(m, e, u, ue.data());
      ASSERT_EQ(elementStresses(m, e, ue.data(), 0, points), kOk);
      for (const PointStress& p : points) {
        const std::array<double, kPlateStresses> want = {0, 0, 0, 0, 0, 0, Ds * gamma,
                                                         Ds * delta};
        for (int k = 0; k < kPlateStresses; ++k) {
          EXPECT_NEAR(p.value[k], want[k], 1e-12) << mesh.label << ", value " << k + 1;
        }
      }
    }
  }
}

TEST(PlateElement, UniformSpringsUnderAUniformLoadSettleByLoadOverStiffness) {
  // Consistent springs: K·(w = q/k everywhere) equals the consistent load of q, on every node
  // (an 8-node corner included, whose share of a uniform load is negative).
  const double k = 250.0, q = -7.5;
  for (const Mesh& mesh : kDistortedMeshes) {
    PlateModel m = testing::gridModel(mesh.layout);
    for (int e = 1; e <= m.control.NELEM; ++e) {
      m.distributedStiffnesses.push_back({e, {0, 0, k, 0, 0, 0}});
      m.distributedLoads.push_back({e, {0, 0, q, 0, 0, 0}});
    }
    DenseSystem d = testing::denseSystem(m);
    const std::vector<double> u =
        nodalState(m, [&](double, double) { return Vector6{0, 0, q / k, 0, 0, 0}; });
    const std::vector<double> f = testing::times(d, u);
    for (int i = 0; i < d.size; ++i) {
      EXPECT_NEAR(f[i], d.f[i], 1e-12 * largest(d.f) + 1e-9 * std::fabs(d.f[i])) << mesh.label;
    }
    // The springs' entries add up to k·area, the loads to q·area.
    const double area = mesh.layout.lx * mesh.layout.ly;
    double springs = 0.0, loads = 0.0;
    PlateModel bare = testing::gridModel(mesh.layout);
    DenseSystem plate = testing::denseSystem(bare);
    for (int i = 2; i < d.size; i += kPlateFreedoms) {
      loads += d.f[i];
      for (int j = 2; j < d.size; j += kPlateFreedoms) springs += d.k(i, j) - plate.k(i, j);
    }
    EXPECT_NEAR(springs, k * area, 1e-6 * k * area) << mesh.label;
    EXPECT_NEAR(loads, q * area, 1e-6 * std::fabs(q * area)) << mesh.label;
  }
}

TEST(PlateElement, PointLoadsAndSpringsAreSharedWithTheirLever) {
  // A concentrated load shared out by the shape functions keeps its sum and its moments about
  // both axes; a concentrated spring's block adds up to its stiffness. Nodal records reach
  // their node once, however many elements hold it.
  const Mesh mesh = kDistortedMeshes[2];
  PlateModel m = testing::gridModel(mesh.layout);
  m.concentratedLoads.push_back({1.3, 0.7, {0, 0, 40.0, 0, 0, 0}});
  m.concentratedStiffnesses.push_back({2.2, 1.6, {0, 0, 900.0, 0, 0, 0}});
  const int shared = m.elements[1].nodes[2];  // a corner of four elements
  m.nodalLoads.push_back({shared, {1, 2, 3, 4, 5, 6}});
  m.nodalStiffnesses.push_back({shared, {10, 20, 30, 40, 50, 60}});
  locatePoints(m, m.concentratedLoads);
  locatePoints(m, m.concentratedStiffnesses);
  ASSERT_GT(m.concentratedLoads[0].element, 0);
  ASSERT_GT(m.concentratedStiffnesses[0].element, 0);
  DenseSystem d = testing::denseSystem(m);
  DenseSystem bare = testing::denseSystem(testing::gridModel(mesh.layout));
  double sum = 0.0, mx = 0.0, my = 0.0, spring = 0.0;
  for (int n = 1; n <= m.control.NPOIN; ++n) {
    const int w = kPlateFreedoms * (n - 1) + 2;
    const double f = d.f[w] - (n == shared ? 3.0 : 0.0);
    sum += f;
    mx += f * m.nodes[n].x;
    my += f * m.nodes[n].y;
    for (int j = 1; j <= m.control.NPOIN; ++j) {
      const int v = kPlateFreedoms * (j - 1) + 2;
      spring += d.k(w, v) - bare.k(w, v) - (n == shared && j == shared ? 30.0 : 0.0);
    }
  }
  EXPECT_NEAR(sum, 40.0, 1e-12);
  EXPECT_NEAR(mx, 40.0 * 1.3, 1e-11);
  EXPECT_NEAR(my, 40.0 * 0.7, 1e-11);
  EXPECT_NEAR(spring, 900.0, 1e-10);
  for (int a = 0; a < kPlateFreedoms; ++a) {
    const int g = kPlateFreedoms * (shared - 1) + a;
    if (a != 2) {
      EXPECT_DOUBLE_EQ(d.f[g], a + 1.0);
    }
    EXPECT_NEAR(d.k(g, g) - bare.k(g, g), 10.0 * (a + 1), 1e-9);
  }
}

TEST(PlateElement, EdgeRecordsActAlongTheirSideOnly) {
  // Side 2 of element 3 (x = 3, y from 0 to 1 on a regular 3 × 2 mesh): a load rising from 2
  // through 5 to 4 totals (2 + 4·5 + 4)/6 and has the moment ∫q·y about y = 0.
  struct Case {
    int nnode, gauss;
  };
  for (const Case c : {Case{4, 2}, Case{8, 2}, Case{8, 3}, Case{9, 3}}) {
    PlateModel m = testing::gridModel({c.nnode, 3, 2, 3.0, 2.0, 0.0, 0.0, c.gauss});
    m.edgeLoads.push_back({3, 2, 2, {2.0, 5.0, 4.0}});
    m.edgeStiffnesses.push_back({3, 2, 1, {6.0, 6.0, 6.0}});
    DenseSystem d = testing::denseSystem(m);
    DenseSystem bare = testing::denseSystem(testing::gridModel({c.nnode, 3, 2, 3.0, 2.0, 0.0, 0.0,
                                                                c.gauss}));
    // q(y) = 2 + 10y - 8y² (through 2, 5, 4 at y = 0, ½, 1): ∫q = 13/3, ∫q·y = 1 + 10/3 - 2.
    double total = 0.0, moment = 0.0, spring = 0.0;
    for (int n = 1; n <= m.control.NPOIN; ++n) {
      const int g = kPlateFreedoms * (n - 1) + 1;
      const bool onSide = std::fabs(m.nodes[n].x - 3.0) < 1e-12 && m.nodes[n].y <= 1.0 + 1e-12;
      if (!onSide) {
        EXPECT_EQ(d.f[g], 0.0) << c.nnode << " nodes, node " << n;
        continue;
      }
      total += d.f[g];
      moment += d.f[g] * m.nodes[n].y;
      for (int j = 1; j <= m.control.NPOIN; ++j) {
        const int v = kPlateFreedoms * (j - 1);
        spring += d.k(g - 1, v) - bare.k(g - 1, v);
      }
    }
    EXPECT_NEAR(total, 13.0 / 3.0, 1e-6) << c.nnode << " nodes";
    EXPECT_NEAR(moment, 1.0 + 10.0 / 3.0 - 2.0, 1e-6) << c.nnode << " nodes";
    EXPECT_NEAR(spring, 6.0, 1e-6) << c.nnode << " nodes";
  }
}

TEST(PlateElement, AnElementTurnedInsideOutHaltsNamingIt) {
  testing::TempDir dir;
  const int listing = 40;
  ASSERT_TRUE(openChannel(listing, dir.file("plate.lst"), OpenMode::TextOutput));
  PlateModel m = testing::gridModel({8, 2, 1, 2.0, 1.0});
  std::swap(m.elements[2].nodes[1], m.elements[2].nodes[3]);  // clockwise corners
  ElementSystem s;
  EXPECT_EQ(elementStiffness(m, 1, listing, s), kOk);
  EXPECT_EQ(elementStiffness(m, 2, listing, s), kFlexibleCapModelError);
  closeChannel(listing);
  clearErrorDetail();
  const std::vector<std::string> expected = {
      "",
      "",
      " PROGRAM HALTED IN SUBROUTINE JACOB2",
      "            ZERO OR NEGATIVE AREA",
      "           ELEMENT NUMBER     2",
  };
  EXPECT_EQ(testing::readLines(dir.file("plate.lst")), expected);
}

}  // namespace
}  // namespace tavro
