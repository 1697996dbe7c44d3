#include "plate/plate_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plate/plate_test_fixture.h"

namespace tavro {
namespace {

const int kElementKinds[] = {4, 8, 9};

// Points inside, on the sides and at the corners of the reference square.
const std::vector<std::array<double, 2>> kSamplePoints = {
    {0.0, 0.0}, {0.3, -0.7}, {-0.9, 0.45}, {1.0, 0.2}, {-1.0, -1.0}, {0.61, 1.0}, {0.999, -0.25}};

TEST(PlateShape, FunctionsSumToOneAndTheirDerivativesToZero) {
  for (int nnode : kElementKinds) {
    for (const auto& p : kSamplePoints) {
      const ShapeValues s = shapeFunctions(nnode, p[0], p[1]);
      double sum = 0.0, sumXi = 0.0, sumEta = 0.0;
      for (int i = 0; i < nnode; ++i) {
        sum += s.N[i];
        sumXi += s.dXi[i];
        sumEta += s.dEta[i];
      }
      EXPECT_NEAR(sum, 1.0, 1e-14) << nnode << " nodes at " << p[0] << ", " << p[1];
      EXPECT_NEAR(sumXi, 0.0, 1e-14) << nnode << " nodes at " << p[0] << ", " << p[1];
      EXPECT_NEAR(sumEta, 0.0, 1e-14) << nnode << " nodes at " << p[0] << ", " << p[1];
    }
  }
}

TEST(PlateShape, EachFunctionIsOneAtItsNodeAndZeroAtTheOthers) {
  for (int nnode : kElementKinds) {
    for (int j = 0; j < nnode; ++j) {
      const auto at = naturalNode(j);
      const ShapeValues s = shapeFunctions(nnode, at[0], at[1]);
      for (int i = 0; i < nnode; ++i) {
        EXPECT_EQ(s.N[i], i == j ? 1.0 : 0.0) << nnode << " nodes: N" << i + 1 << " at node "
                                               << j + 1;
      }
    }
  }
}

TEST(PlateShape, DerivativesAreTheSlopesOfTheFunctions) {
  const double h = 1e-6;
  for (int nnode : kElementKinds) {
    for (const auto& p : kSamplePoints) {
      const ShapeValues s = shapeFunctions(nnode, p[0], p[1]);
      const ShapeValues xp = shapeFunctions(nnode, p[0] + h, p[1]);
      const ShapeValues xm = shapeFunctions(nnode, p[0] - h, p[1]);
      const ShapeValues ep = shapeFunctions(nnode, p[0], p[1] + h);
      const ShapeValues em = shapeFunctions(nnode, p[0], p[1] - h);
      for (int i = 0; i < nnode; ++i) {
        EXPECT_NEAR(s.dXi[i], (xp.N[i] - xm.N[i]) / (2 * h), 1e-8) << nnode << " N" << i + 1;
        EXPECT_NEAR(s.dEta[i], (ep.N[i] - em.N[i]) / (2 * h), 1e-8) << nnode << " N" << i + 1;
      }
    }
  }
}

TEST(PlateShape, ElementsReproduceTheFieldsOfTheirDegree) {
  // On a straight-sided element every kind interpolates a linear field exactly; the nine-node
  // element also every quadratic one (x and y are bilinear in ξ and η, so x², xy, y² lie in its
  // biquadratic space). The element below has no parallel sides.
  const std::array<double, 4> cornerX = {0.0, 3.0, 2.6, -0.4}, cornerY = {0.0, 0.5, 2.2, 1.7};
  auto linear = [](double x, double y) { return 1.5 - 2.0 * x + 0.7 * y; };
  auto quadratic = [](double x, double y) { return 0.4 * x * x - 1.1 * x * y + 0.9 * y * y + x; };
  for (int nnode : kElementKinds) {
    ElementGeometry g;
    g.nnode = nnode;
    for (int i = 0; i < nnode; ++i) {
      const auto at = naturalNode(i);
      const ShapeValues bilinear = shapeFunctions(4, at[0], at[1]);
      for (int c = 0; c < 4; ++c) {
        g.x[i] += bilinear.N[c] * cornerX[c];
        g.y[i] += bilinear.N[c] * cornerY[c];
      }
    }
    for (const auto& p : kSamplePoints) {
      MappedPoint mp;
      ASSERT_GT(mapPoint(g, p[0], p[1], mp), 0.0);
      double lin = 0.0, quad = 0.0, linX = 0.0, linY = 0.0;
      for (int i = 0; i < nnode; ++i) {
        lin += mp.shape.N[i] * linear(g.x[i], g.y[i]);
        quad += mp.shape.N[i] * quadratic(g.x[i], g.y[i]);
        linX += mp.dX[i] * linear(g.x[i], g.y[i]);
        linY += mp.dY[i] * linear(g.x[i], g.y[i]);
      }
      EXPECT_NEAR(lin, linear(mp.x, mp.y), 1e-13) << nnode;
      EXPECT_NEAR(linX, -2.0, 1e-13) << nnode;
      EXPECT_NEAR(linY, 0.7, 1e-13) << nnode;
      if (nnode == 9) {
        EXPECT_NEAR(quad, quadratic(mp.x, mp.y), 1e-13);
      }
    }
  }
}

// ∫ over [-1, 1] of s^p.
double exactMoment(int p) { return p % 2 == 1 ? 0.0 : 2.0 / (p + 1); }

TEST(PlateShape, GaussRulesIntegratePolynomialsOfTheirDegree) {
  // n points integrate every degree up to 2n - 1, in each direction and in products; the
  // positions and weights are single-precision numbers, hence the tolerance.
  for (int n = 1; n <= 3; ++n) {
    const GaussRule r = gaussRule(n);
    ASSERT_EQ(r.points, n);
    for (int p = 0; p <= 2 * n - 1; ++p) {
      for (int q = 0; q <= 2 * n - 1; ++q) {
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
          for (int j = 0; j < n; ++j) {
            sum += r.weight[i] * r.weight[j] * std::pow(r.position[i], p) *
                   std::pow(r.position[j], q);
          }
        }
        EXPECT_NEAR(sum, exactMoment(p) * exactMoment(q), 3e-7) << n << " points, " << p << ", "
                                                                << q;
      }
    }
    // And not beyond: degree 2n is integrated with an error.
    double even = 0.0;
    for (int i = 0; i < n; ++i) even += r.weight[i] * std::pow(r.position[i], 2 * n);
    EXPECT_GT(std::fabs(even - exactMoment(2 * n)), 1e-3) << n << " points";
  }
  EXPECT_EQ(gaussRule(4).points, 0);
}

TEST(PlateShape, PointsAreFoundInsideOnEdgesAndOnNodes) {
  // Four kinds of mesh (regular and distorted, 4 and 8 nodes), points at element centres, on
  // centre lines, edges and nodes, and outside: the point found maps back to the given one.
  struct Case {
    const char* label;
    testing::MeshLayout layout;
  };
  const std::vector<Case> meshes = {
      {"regular 4-node", {4, 3, 2, 3.0, 2.0, 0.0}},
      {"regular 8-node", {8, 3, 2, 3.0, 2.0, 0.0}},
      {"distorted 8-node", {8, 3, 3, 3.0, 3.0, 0.2}},
      {"distorted 9-node", {9, 3, 3, 3.0, 3.0, 0.2}},
  };
  const std::vector<std::array<double, 2>> inside = {
      {0.5, 0.5}, {1.5, 0.5}, {0.5, 1.0}, {1.0, 1.0}, {0.0, 0.0}, {3.0, 2.0},
      {2.0, 0.0}, {1.25, 0.75}, {2.999, 1.999}, {0.0, 1.3}, {1.0, 0.25}};
  for (const Case& c : meshes) {
    const PlateModel m = testing::gridModel(c.layout);
    for (const auto& p : inside) {
      const PointLocation at = locatePoint(m, p[0], p[1]);
      ASSERT_GT(at.element, 0) << c.label << ": " << p[0] << ", " << p[1];
      EXPECT_LE(std::fabs(at.xi), 1.0 + 1e-6) << c.label;
      EXPECT_LE(std::fabs(at.eta), 1.0 + 1e-6) << c.label;
      ElementGeometry g;
      ASSERT_TRUE(elementGeometry(m, at.element, g));
      MappedPoint mp;
      mapPoint(g, at.xi, at.eta, mp);
      EXPECT_NEAR(mp.x, p[0], 1e-9) << c.label;
      EXPECT_NEAR(mp.y, p[1], 1e-9) << c.label;
    }
    for (const auto& p : std::vector<std::array<double, 2>>{{-0.01, 0.5}, {1.0, 3.5}, {4, 4}}) {
      EXPECT_EQ(locatePoint(m, p[0], p[1]).element, 0) << c.label << ": " << p[0] << ", "
                                                       << p[1];
    }
  }
}

TEST(PlateShape, APointOnASharedEdgeBelongsToTheFirstElement) {
  const PlateModel m = testing::gridModel({8, 2, 1, 2.0, 1.0, 0.0});
  const PointLocation at = locatePoint(m, 1.0, 0.5);
  EXPECT_EQ(at.element, 1);
  EXPECT_NEAR(at.xi, 1.0, 1e-12);
  EXPECT_NEAR(at.eta, 0.0, 1e-12);
}

TEST(PlateShape, PointsAreFoundWhenTheElementsFirstAxisRunsAlongY) {
  // Node order turned a quarter: ξ runs along y, η along -x. The element stays
  // counter-clockwise, and every point of it is found.
  testing::MeshLayout layout{4, 1, 1, 2.0, 4.0, 0.0};
  PlateModel m = testing::gridModel(layout);
  PlateElement& e = m.elements[1];
  e.nodes = {e.nodes[1], e.nodes[2], e.nodes[3], e.nodes[0]};
  for (const auto& p : std::vector<std::array<double, 2>>{{1.0, 2.0}, {0.0, 1.0}, {2.0, 4.0},
                                                          {1.0, 0.0}, {0.3, 3.1}}) {
    const PointLocation at = locatePoint(m, p[0], p[1]);
    EXPECT_EQ(at.element, 1) << p[0] << ", " << p[1];
    // x = 1 - η and y = 2(ξ + 1).
    EXPECT_NEAR(at.xi, p[1] / 2.0 - 1.0, 1e-10);
    EXPECT_NEAR(at.eta, 1.0 - p[0], 1e-10);
  }
}

}  // namespace
}  // namespace tavro
