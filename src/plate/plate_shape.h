// The isoparametric quadrilaterals of the plate: shape functions of the 4-, 8- and 9-node
// elements in natural coordinates (ξ, η) ∈ [-1, 1]², the Gauss rules, the map to the plane and
// the location of a point of the plane in the mesh.
//
// Node order: corners counter-clockwise from (-1, -1), then the mid-sides of the sides 1-2, 2-3,
// 3-4, 4-1, then the centre of the nine-node element.
#pragma once

#include <array>

#include "plate/plate_model.h"

namespace tavro {

/// Shape functions and their derivatives with respect to ξ and η at one point.
struct ShapeValues {
  std::array<double, kMaxElementNodes> N{};
  std::array<double, kMaxElementNodes> dXi{};
  std::array<double, kMaxElementNodes> dEta{};
};

/// The values at (ξ, η) of the `nnode`-node element (4, 8 or 9; any other count gives zeros).
ShapeValues shapeFunctions(int nnode, double xi, double eta);

/// The natural coordinates of node `i` (0-based) of an element.
std::array<double, 2> naturalNode(int i);

/// A Gauss rule along one direction: positions and weights, held in single precision.
struct GaussRule {
  int points = 0;
  std::array<double, 3> position{};
  std::array<double, 3> weight{};
};

/// The rule of 1, 2 or 3 points (exact for polynomials of degree 1, 3, 5 within single
/// precision); any other count gives a rule of no points.
GaussRule gaussRule(int points);

/// The coordinates of an element's nodes.
struct ElementGeometry {
  int nnode = 0;
  std::array<double, kMaxElementNodes> x{};
  std::array<double, kMaxElementNodes> y{};
};

/// The geometry of element `e` of the model; false when a node number lies outside 1..NPOIN.
bool elementGeometry(const PlateModel& m, int e, ElementGeometry& g);

/// The map of an element at one point: position, Jacobian determinant and the Cartesian
/// derivatives of the shape functions (set only when det J > 0).
struct MappedPoint {
  ShapeValues shape;
  double x = 0.0, y = 0.0;
  double detJ = 0.0;
  std::array<double, kMaxElementNodes> dX{};
  std::array<double, kMaxElementNodes> dY{};
};

/// Maps (ξ, η) of the element; returns det J (the derivatives are left at zero when it is not
/// positive).
double mapPoint(const ElementGeometry& g, double xi, double eta, MappedPoint& p);

/// Where a point of the plane lies: its element (0 for none) and natural coordinates there.
struct PointLocation {
  int element = 0;
  double xi = 0.0;
  double eta = 0.0;
};

/// Finds the first element of the model that holds (x, y), by Newton steps on the inverse map
/// from the element's centre. A point on an element's edge or node belongs to the first
/// element that touches it. Elements with node numbers outside 1..NPOIN are passed over.
PointLocation locatePoint(const PlateModel& m, double x, double y);

/// Locates every point of the list that has no element yet.
void locatePoints(const PlateModel& m, std::vector<PlatePointRecord>& points);

}  // namespace tavro
