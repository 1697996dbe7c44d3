// Meshes for the plate tests: a rectangle divided into nx × ny elements of 4, 8 or 9 nodes,
// optionally distorted by moving the inner corners (sides stay straight, mid-side nodes at the
// middle of their side, the centre node at the mean of the corners).
#pragma once

#include <cmath>
#include <vector>

#include "plate/plate_element.h"
#include "plate/plate_model.h"

namespace tavro::testing {

struct MeshLayout {
  int nnode = 8;
  int nx = 2, ny = 2;
  double lx = 2.0, ly = 2.0;
  double distortion = 0.0;  // inner corners move by up to this share of an element's size
  double skew = 0.0;        // x += skew·y for every node (an affine shear of the mesh)
  int ngaus = 2;
  PlateMaterial material{1000.0, 0.3, 0.1};
};

/// A mesh laid out on the lattice of (2nx + 1) × (2ny + 1) points, numbered row by row from
/// y = 0 (the 4-node element uses the even points only, the 8-node element all but the centres).
inline PlateModel gridModel(const MeshLayout& s) {
  PlateModel m;
  const int lx = 2 * s.nx + 1, ly = 2 * s.ny + 1;
  auto used = [&](int i, int j) {
    if (s.nnode == 4) return i % 2 == 0 && j % 2 == 0;
    if (s.nnode == 8) return i % 2 == 0 || j % 2 == 0;
    return true;
  };
  // Corner positions, inner corners moved.
  std::vector<double> cx((s.nx + 1) * (s.ny + 1)), cy(cx.size());
  const double hx = s.lx / s.nx, hy = s.ly / s.ny;
  for (int j = 0; j <= s.ny; ++j) {
    for (int i = 0; i <= s.nx; ++i) {
      const bool inner = i > 0 && i < s.nx && j > 0 && j < s.ny;
      const double dx = inner ? s.distortion * hx * std::sin(1.3 * i + 2.1 * j) : 0.0;
      const double dy = inner ? s.distortion * hy * std::cos(0.7 * i + 1.9 * j) : 0.0;
      cx[j * (s.nx + 1) + i] = i * hx + dx + s.skew * (j * hy + dy);
      cy[j * (s.nx + 1) + i] = j * hy + dy;
    }
  }
  auto corner = [&](int i, int j, bool wantX) {
    const std::size_t k = static_cast<std::size_t>(j * (s.nx + 1) + i);
    return wantX ? cx[k] : cy[k];
  };
  // Lattice point (i, j) as the mean of the corners around it.
  auto position = [&](int i, int j, bool wantX) {
    const int i0 = i / 2, j0 = j / 2, i1 = (i + 1) / 2, j1 = (j + 1) / 2;
    return 0.25 * (corner(i0, j0, wantX) + corner(i1, j0, wantX) + corner(i0, j1, wantX) +
                   corner(i1, j1, wantX));
  };
  std::vector<int> number(static_cast<std::size_t>(lx * ly), 0);
  m.nodes.push_back({});
  for (int j = 0; j < ly; ++j) {
    for (int i = 0; i < lx; ++i) {
      if (!used(i, j)) continue;
      m.nodes.push_back(
          {static_cast<int>(m.nodes.size()), position(i, j, true), position(i, j, false)});
      number[static_cast<std::size_t>(j * lx + i)] = static_cast<int>(m.nodes.size()) - 1;
    }
  }
  auto at = [&](int i, int j) { return number[static_cast<std::size_t>(j * lx + i)]; };
  m.elements.push_back({});
  for (int ej = 0; ej < s.ny; ++ej) {
    for (int ei = 0; ei < s.nx; ++ei) {
      const int i = 2 * ei, j = 2 * ej;
      PlateElement e;
      e.label = static_cast<int>(m.elements.size());
      e.material = 1;
      const int all[9] = {at(i, j),         at(i + 2, j), at(i + 2, j + 2),
                          at(i, j + 2),     at(i + 1, j), at(i + 2, j + 1),
                          at(i + 1, j + 2), at(i, j + 1), at(i + 1, j + 1)};
      for (int k = 0; k < s.nnode; ++k) e.nodes[static_cast<std::size_t>(k)] = all[k];
      m.elements.push_back(e);
    }
  }
  m.materials = {{}, s.material};
  PlateControl& c = m.control;
  c.NPOIN = static_cast<int>(m.nodes.size()) - 1;
  c.NELEM = static_cast<int>(m.elements.size()) - 1;
  c.NMATS = 1;
  c.NNODE = s.nnode;
  c.NGAUS = s.ngaus;
  markAppearances(m);
  return m;
}

/// The whole system of a model assembled densely (for checks on small meshes): the stiffness
/// (6·NPOIN square, by rows) and the loads at factor 1.
struct DenseSystem {
  int size = 0;
  std::vector<double> K;
  std::vector<double> f;
  double& k(int i, int j) { return K[static_cast<std::size_t>(i * size + j)]; }
};

inline DenseSystem denseSystem(const PlateModel& m) {
  DenseSystem d;
  d.size = kPlateFreedoms * m.control.NPOIN;
  d.K.assign(static_cast<std::size_t>(d.size) * d.size, 0.0);
  d.f.assign(static_cast<std::size_t>(d.size), 0.0);
  ElementSystem s;
  for (int e = 1; e <= m.control.NELEM; ++e) {
    if (elementStiffness(m, e, 0, s) != 0) return {};
    addElementLoads(m, e, 1.0, s);
    const PlateElement& el = m.elements[static_cast<std::size_t>(e)];
    for (int i = 0; i < s.size; ++i) {
      const int gi = kPlateFreedoms * (el.nodes[i / kPlateFreedoms] - 1) + i % kPlateFreedoms;
      d.f[static_cast<std::size_t>(gi)] += s.r[static_cast<std::size_t>(i)];
      for (int j = 0; j < s.size; ++j) {
        const int gj = kPlateFreedoms * (el.nodes[j / kPlateFreedoms] - 1) + j % kPlateFreedoms;
        d.k(gi, gj) += s.k(i, j);
      }
    }
  }
  return d;
}

/// K·u of a dense system.
inline std::vector<double> times(DenseSystem& d, const std::vector<double>& u) {
  std::vector<double> out(static_cast<std::size_t>(d.size), 0.0);
  for (int i = 0; i < d.size; ++i) {
    for (int j = 0; j < d.size; ++j) out[static_cast<std::size_t>(i)] += d.k(i, j) * u[j];
  }
  return out;
}

/// Solves the dense system with the freedoms marked in `held` kept at zero, by Gaussian
/// elimination with row pivoting; empty when it is singular.
inline std::vector<double> denseSolve(const DenseSystem& d, const std::vector<bool>& held) {
  std::vector<int> free;
  for (int i = 0; i < d.size; ++i) {
    if (!held[static_cast<std::size_t>(i)]) free.push_back(i);
  }
  const std::size_t n = free.size();
  std::vector<double> a(n * (n + 1));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      a[i * (n + 1) + j] = d.K[static_cast<std::size_t>(free[i] * d.size + free[j])];
    }
    a[i * (n + 1) + n] = d.f[static_cast<std::size_t>(free[i])];
  }
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t best = c;
    for (std::size_t r = c + 1; r < n; ++r) {
      if (std::fabs(a[r * (n + 1) + c]) > std::fabs(a[best * (n + 1) + c])) best = r;
    }
    if (a[best * (n + 1) + c] == 0.0) return {};
    for (std::size_t j = 0; j <= n; ++j) std::swap(a[c * (n + 1) + j], a[best * (n + 1) + j]);
    for (std::size_t r = c + 1; r < n; ++r) {
      const double f = a[r * (n + 1) + c] / a[c * (n + 1) + c];
      for (std::size_t j = c; j <= n; ++j) a[r * (n + 1) + j] -= f * a[c * (n + 1) + j];
    }
  }
  std::vector<double> u(static_cast<std::size_t>(d.size), 0.0);
  for (std::size_t i = n; i-- > 0;) {
    double sum = a[i * (n + 1) + n];
    for (std::size_t j = i + 1; j < n; ++j) sum -= a[i * (n + 1) + j] * u[free[j]];
    u[free[i]] = sum / a[i * (n + 1) + i];
  }
  return u;
}

}  // namespace tavro::testing
