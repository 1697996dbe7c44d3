/*
 * Converts six-component vectors between global axes and plate axes using one table of source
 * components and signs. The matrix form and both vector maps share that table, and the in-plane
 * membrane rotation is taken from the nodal displacements.
 */
#include "plate/plate_axes.h"

namespace tavro {
namespace {

// For each plate component: the global component it takes, and its sign.
constexpr int kSource[6] = {2, 1, 0, 4, 5, 3};
constexpr double kSign[6] = {1.0, 1.0, -1.0, -1.0, 1.0, -1.0};

}  // namespace

Matrix6 plateFromGlobal() {
  Matrix6 t{};
  // element() is 1-based, so both the row and the column are shifted by one.
  for (int a = 0; a < 6; ++a) element(t, a + 1, kSource[a] + 1) = kSign[a];
  return t;
}

Vector6 toPlate(const Vector6& global) {
  Vector6 p{};
  for (int a = 0; a < 6; ++a) p[a] = kSign[a] * global[kSource[a]];
  return p;
}

Vector6 toGlobal(const Vector6& plate) {
  Vector6 g{};
  for (int a = 0; a < 6; ++a) g[kSource[a]] = kSign[a] * plate[a];
  return g;
}

double membraneRotation(const ElementGeometry& g, double xi, double eta, const double* u) {
  MappedPoint p;
  // A negated test also returns 0 when the map's value is NaN, not only when it is zero or
  // negative.
  if (!(mapPoint(g, xi, eta, p) > 0.0)) return 0.0;
  double dUyDx = 0.0, dUxDy = 0.0;
  for (int i = 0; i < g.nnode; ++i) {
    dUyDx += p.dX[i] * u[6 * i + 1];
    dUxDy += p.dY[i] * u[6 * i];
  }
  return 0.5 * (dUyDx - dUxDy);
}

}  // namespace tavro
