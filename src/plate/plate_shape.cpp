/*
 * Computes the shape functions of the 4-, 8- and 9-node quadrilaterals and their ξ, η derivatives
 * from one table of natural node positions. It uses them in two directions: mapPoint carries (ξ,
 * η) to the plane with the Jacobian and Cartesian derivatives, and invertMap runs Newton steps
 * back from a plane point. Both sum the same N, ∂N/∂ξ and ∂N/∂η against node coordinates that
 * elementGeometry fetches. locatePoint tries elements in numbering order and stops at the first
 * whose inverse lands in the square, and locatePoints fills only records still without an element.
 */
#include "plate/plate_shape.h"

#include <cmath>

#include "io/numeric.h"

namespace tavro {
namespace {

// fourNodes reads rows 0-3, eightNodes rows 0-7 and nineNodes all nine, so the corners must stay
// first and the centre last.
constexpr std::array<std::array<double, 2>, kMaxElementNodes> kNaturalNodes = {{
    {-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0},
    {0.0, -1.0}, {1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0},
    {0.0, 0.0},
}};

// The quadratic Lagrange polynomial of the node at s = node (-1, 0 or 1), and its derivative.
double lagrange(double node, double s) {
  // At node −1: s = −1 gives 0.5·(−1)·(−2) = 1, while s = 0 and s = 1 give 0, as a Lagrange
  // polynomial must.
  if (node < 0.0) return 0.5 * s * (s - 1.0);
  if (node > 0.0) return 0.5 * s * (s + 1.0);
  return 1.0 - s * s;
}
double lagrangeSlope(double node, double s) {
  if (node < 0.0) return s - 0.5;
  if (node > 0.0) return s + 0.5;
  return -2.0 * s;
}

void fourNodes(double xi, double eta, ShapeValues& v) {
  for (int i = 0; i < 4; ++i) {
    const double a = kNaturalNodes[i][0], b = kNaturalNodes[i][1];
    v.N[i] = 0.25 * (1.0 + xi * a) * (1.0 + eta * b);
    v.dXi[i] = 0.25 * a * (1.0 + eta * b);
    v.dEta[i] = 0.25 * b * (1.0 + xi * a);
  }
}

void eightNodes(double xi, double eta, ShapeValues& v) {
  for (int i = 0; i < 4; ++i) {
    const double a = kNaturalNodes[i][0], b = kNaturalNodes[i][1];
    // Serendipity corner: at its own corner s = t = 2 and u = 1, so N = 1. At the centre s = t = 1
    // and u = −1, so N = −0.25. With the four mid-sides at 0.5 each, the sum is 4·(−0.25) + 4·0.5
    // = 1.
    const double s = 1.0 + xi * a, t = 1.0 + eta * b, u = xi * a + eta * b - 1.0;
    v.N[i] = 0.25 * s * t * u;
    // The product rule on s·t·u with ∂s/∂ξ = ∂u/∂ξ = a gives a·t·(u + s).
    v.dXi[i] = 0.25 * a * t * (u + s);
    v.dEta[i] = 0.25 * b * s * (u + t);
  }
  for (int i = 4; i < 8; ++i) {
    const double a = kNaturalNodes[i][0], b = kNaturalNodes[i][1];
    if (a == 0.0) {  // on a side η = ±1
      v.N[i] = 0.5 * (1.0 - xi * xi) * (1.0 + eta * b);
      v.dXi[i] = -xi * (1.0 + eta * b);
      v.dEta[i] = 0.5 * b * (1.0 - xi * xi);
    } else {  // on a side ξ = ±1
      v.N[i] = 0.5 * (1.0 + xi * a) * (1.0 - eta * eta);
      v.dXi[i] = 0.5 * a * (1.0 - eta * eta);
      v.dEta[i] = -eta * (1.0 + xi * a);
    }
  }
}

void nineNodes(double xi, double eta, ShapeValues& v) {
  for (int i = 0; i < 9; ++i) {
    const double a = kNaturalNodes[i][0], b = kNaturalNodes[i][1];
    v.N[i] = lagrange(a, xi) * lagrange(b, eta);
    v.dXi[i] = lagrangeSlope(a, xi) * lagrange(b, eta);
    v.dEta[i] = lagrange(a, xi) * lagrangeSlope(b, eta);
  }
}

// Newton steps toward the natural coordinates of (x, y) in one element, from its centre.
// False when the map is singular on the way or the steps do not settle.
bool invertMap(const ElementGeometry& g, double x, double y, double& xi, double& eta) {
  // Newton iteration solves [xξ xη; yξ yη]·(dξ, dη) = (x − px, y − py) by Cramer's rule. On a
  // parallelogram the map is linear, so the first step lands and the second step is zero.
  constexpr int kMaxSteps = 50;
  constexpr double kStepTolerance = 1e-10;
  xi = 0.0;
  eta = 0.0;
  for (int step = 0; step < kMaxSteps; ++step) {
    const ShapeValues s = shapeFunctions(g.nnode, xi, eta);
    double px = 0.0, py = 0.0, xXi = 0.0, xEta = 0.0, yXi = 0.0, yEta = 0.0;
    for (int i = 0; i < g.nnode; ++i) {
      px += s.N[i] * g.x[i];
      py += s.N[i] * g.y[i];
      xXi += s.dXi[i] * g.x[i];
      xEta += s.dEta[i] * g.x[i];
      yXi += s.dXi[i] * g.y[i];
      yEta += s.dEta[i] * g.y[i];
    }
    const double det = xXi * yEta - xEta * yXi;
    // Only an exactly zero determinant stops here. A negative one is stepped through, and a point
    // outside converges to |ξ| or |η| > 1, which locatePoint then rejects.
    if (det == 0.0) return false;
    const double rx = x - px, ry = y - py;
    const double dXi = (yEta * rx - xEta * ry) / det;
    const double dEta = (xXi * ry - yXi * rx) / det;
    xi += dXi;
    eta += dEta;
    // A nearly singular Jacobian can throw the step to infinity or NaN, which the tolerance test
    // below would never catch.
    if (!std::isfinite(xi) || !std::isfinite(eta)) return false;
    if (std::fabs(dXi) < kStepTolerance && std::fabs(dEta) < kStepTolerance) return true;
  }
  return false;
}

}  // namespace

// A count other than 4, 8 or 9 matches no branch, so the value-initialised arrays come back as
// zeros.
ShapeValues shapeFunctions(int nnode, double xi, double eta) {
  ShapeValues v;
  if (nnode == 4) fourNodes(xi, eta, v);
  if (nnode == 8) eightNodes(xi, eta, v);
  if (nnode == 9) nineNodes(xi, eta, v);
  return v;
}

std::array<double, 2> naturalNode(int i) { return kNaturalNodes[static_cast<std::size_t>(i)]; }

// Positions and weights go through single() from float literals, so sums over them carry errors
// near 1e-7. Any count other than 1-3 returns points = 0.
GaussRule gaussRule(int points) {
  GaussRule r;
  switch (points) {
    case 1:
      r = {1, {0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}};
      break;
    case 2:
      r = {2, {-single(0.57735026f), single(0.57735026f), 0.0}, {1.0, 1.0, 0.0}};
      break;
    case 3:
      r = {3,
           {-single(0.77459669f), 0.0, single(0.77459669f)},
           {single(0.55555558f), single(0.88888889f), single(0.55555558f)}};
      break;
    default:
      break;
  }
  return r;
}

bool elementGeometry(const PlateModel& m, int e, ElementGeometry& g) {
  const PlateElement& el = m.elements[static_cast<std::size_t>(e)];
  g.nnode = m.control.NNODE;
  for (int i = 0; i < g.nnode; ++i) {
    const int n = el.nodes[static_cast<std::size_t>(i)];
    // Nodes are numbered from 1 and m.nodes is indexed by that number. On failure g is left partly
    // filled.
    if (n < 1 || n > m.control.NPOIN) return false;
    g.x[i] = m.nodes[static_cast<std::size_t>(n)].x;
    g.y[i] = m.nodes[static_cast<std::size_t>(n)].y;
  }
  return true;
}

double mapPoint(const ElementGeometry& g, double xi, double eta, MappedPoint& p) {
  p.shape = shapeFunctions(g.nnode, xi, eta);
  const ShapeValues& s = p.shape;
  double xXi = 0.0, xEta = 0.0, yXi = 0.0, yEta = 0.0;
  p.x = 0.0;
  p.y = 0.0;
  for (int i = 0; i < g.nnode; ++i) {
    p.x += s.N[i] * g.x[i];
    p.y += s.N[i] * g.y[i];
    xXi += s.dXi[i] * g.x[i];
    xEta += s.dEta[i] * g.x[i];
    yXi += s.dXi[i] * g.y[i];
    yEta += s.dEta[i] * g.y[i];
  }
  // J = [[∂x/∂ξ, ∂y/∂ξ], [∂x/∂η, ∂y/∂η]]; (∂/∂x, ∂/∂y) = J⁻¹·(∂/∂ξ, ∂/∂η).
  p.detJ = xXi * yEta - yXi * xEta;
  // Zeroing first keeps a reused MappedPoint from carrying derivatives of an earlier call when
  // this map fails.
  p.dX.fill(0.0);
  p.dY.fill(0.0);
  // The negated test also rejects a NaN determinant.
  if (!(p.detJ > 0.0)) return p.detJ;
  for (int i = 0; i < g.nnode; ++i) {
    p.dX[i] = (yEta * s.dXi[i] - yXi * s.dEta[i]) / p.detJ;
    p.dY[i] = (-xEta * s.dXi[i] + xXi * s.dEta[i]) / p.detJ;
  }
  return p.detJ;
}

PointLocation locatePoint(const PlateModel& m, double x, double y) {
  // A point on an edge or a node converges to |ξ| or |η| = 1 within rounding.
  constexpr double kInside = 1.0 + 1e-6;
  ElementGeometry g;
  for (int e = 1; e <= m.control.NELEM; ++e) {
    if (!elementGeometry(m, e, g)) continue;
    double xi = 0.0, eta = 0.0;
    if (!invertMap(g, x, y, xi, eta)) continue;
    if (std::fabs(xi) <= kInside && std::fabs(eta) <= kInside) return {e, xi, eta};
  }
  // The default PointLocation, element 0, means the point lies outside every element.
  return {};
}

void locatePoints(const PlateModel& m, std::vector<PlatePointRecord>& points) {
  for (PlatePointRecord& p : points) {
    // A record that already has an element keeps it. A point not found keeps 0 and is searched
    // again on the next call.
    if (p.element != 0) continue;
    const PointLocation at = locatePoint(m, p.x, p.y);
    p.element = at.element;
    p.xi = at.xi;
    p.eta = at.eta;
  }
}

}  // namespace tavro
