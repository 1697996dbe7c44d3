/*
 * Builds one plate element's system, with six freedoms per node. elementStiffness integrates Bᵀ·S
 * over the Gauss points, using the rows from strainRows, then adds a drilling spring on the
 * in-plane rotation and the deck's springs. addElementLoads adds λ-scaled loads to r,
 * subtractInternalForces forms r − K·u, and elementStresses evaluates S·u at each point. A point
 * whose Jacobian is not positive ends in misshapen. Nodal records count only in the node's
 * firstElement, so a shared node receives them once.
 */
#include "plate/plate_element.h"

#include <cmath>

#include "io/channels.h"

namespace tavro {
namespace {

// Terms smaller than this are not added.
constexpr double kNegligible = 1e-30;

// The generalised strains of a point as rows over the element's freedoms (8 × NEVAB) and the
// stress matrix S = D·B of the point.
struct StrainRows {
  // Rows 0–2 are membrane strains, 3–5 curvatures and 6–7 transverse shear; columns run node by
  // node, six freedoms each.
  std::array<std::array<double, kMaxElementFreedoms>, kPlateStresses> B{};
  std::array<std::array<double, kMaxElementFreedoms>, kPlateStresses> S{};
};

// Offsets of a node's six freedoms; kRotZ is stiffened only by the drilling spring added in
// elementStiffness.
enum : int { kUx = 0, kUy, kUz, kRotX, kRotY, kRotZ };

void strainRows(const MappedPoint& p, int nnode, const PlateRigidities& d, double nu,
                StrainRows& out) {
  // Only B needs zeroing: every S entry in the first n columns is written below, and no caller
  // reads beyond n.
  for (auto& row : out.B) row.fill(0.0);
  for (int i = 0; i < nnode; ++i) {
    // Column block of local node i, e.g. node 2 starts at column 12.
    const int c = kPlateFreedoms * i;
    const double N = p.shape.N[i], dx = p.dX[i], dy = p.dY[i];
    out.B[0][c + kUx] = dx;
    out.B[1][c + kUy] = dy;
    out.B[2][c + kUx] = dy;
    out.B[2][c + kUy] = dx;
    out.B[3][c + kRotX] = -dx;
    out.B[4][c + kRotY] = -dy;
    out.B[5][c + kRotX] = -dy;
    out.B[5][c + kRotY] = -dx;
    out.B[6][c + kUz] = dx;
    // Shear strain γxz = ∂w/∂x − θx, so the rotation enters through the shape value N rather than
    // a derivative.
    out.B[6][c + kRotX] = -N;
    out.B[7][c + kUz] = dy;
    out.B[7][c + kRotY] = -N;
  }
  const int n = kPlateFreedoms * nnode;
  // Membrane and bending share the isotropic form [[1, ν, 0], [ν, 1, 0], [0, 0, (1 - ν)/2]].
  const double half = 0.5 * (1.0 - nu);
  // Base 0 is the membrane block and base 3 the bending block; e.g. a = 1, b = 0, ν = 0.3 gives S
  // rows r and 0.3·r, and a zero shear row.
  for (int base : {0, 3}) {
    const double r = base == 0 ? d.membrane : d.bending;
    for (int j = 0; j < n; ++j) {
      const double a = out.B[base][j], b = out.B[base + 1][j], c = out.B[base + 2][j];
      out.S[base][j] = r * (a + nu * b);
      out.S[base + 1][j] = r * (nu * a + b);
      out.S[base + 2][j] = r * half * c;
    }
  }
  // Transverse shear has no coupling, so each shear row is simply scaled by the shear rigidity.
  for (int j = 0; j < n; ++j) {
    out.S[6][j] = d.shear * out.B[6][j];
    out.S[7][j] = d.shear * out.B[7][j];
  }
}

// Writes the halt record of a misshapen element; the detail names its deck line when known.
ErrorCode misshapen(const PlateModel& m, int listing, int e) {
  writeRecord(listing,
              "(/,/,' PROGRAM HALTED IN SUBROUTINE JACOB2',/,11X,' ZERO OR NEGATIVE AREA',/,10X,"
              "' ELEMENT NUMBER ',I5)",
              e);
  // A line of 0 or less means the deck line is unknown, and the detail then leaves it out.
  const int line = m.elements[static_cast<std::size_t>(e)].line;
  setErrorDetail("FLEXIBLE CAP, ELEMENT " + std::to_string(e) +
                 (line > 0 ? " (DECK LINE " + std::to_string(line) + ")" : std::string()) +
                 ": ZERO OR NEGATIVE AREA");
  return kFlexibleCapModelError;
}

// The local slot of node `node` in element `e`, -1 when it is not there.
int slotOf(const PlateModel& m, int e, int node) {
  const PlateElement& el = m.elements[static_cast<std::size_t>(e)];
  // Returns the first matching slot among the element's NNODE nodes.
  for (int i = 0; i < m.control.NNODE; ++i) {
    if (el.nodes[static_cast<std::size_t>(i)] == node) return i;
  }
  return -1;
}

// k·NᵢNⱼ on freedom a of every node pair, for the six values k.
void addConsistentSpring(ElementSystem& s, int nnode, const ShapeValues& sv, const Vector6& k,
                         double weight) {
  for (int a = 0; a < kPlateFreedoms; ++a) {
    // A freedom couples only with the same freedom at other nodes, so each nonzero k[a] fills one
    // NNODE × NNODE block.
    if (std::fabs(k[a]) < kNegligible) continue;
    for (int i = 0; i < nnode; ++i) {
      for (int j = 0; j < nnode; ++j) {
        s.k(kPlateFreedoms * i + a, kPlateFreedoms * j + a) += k[a] * sv.N[i] * sv.N[j] * weight;
      }
    }
  }
}

// The natural coordinates of side `side` (1..4) at t ∈ [-1, 1], from its first corner to its
// second, and their rates dξ/dt, dη/dt.
struct SidePoint {
  double xi, eta, dXi, dEta;
};
SidePoint sidePoint(int side, double t) {
  // Side 1 runs along η = −1 with ξ rising; side 3 runs along η = 1 with ξ falling, so each side
  // goes from its first corner to its second. Any other value falls to side 4, and validEdge keeps
  // edge records to 1..4.
  switch (side) {
    case 1:
      return {t, -1.0, 1.0, 0.0};
    case 2:
      return {1.0, t, 0.0, 1.0};
    case 3:
      return {-t, 1.0, -1.0, 0.0};
    default:
      return {-1.0, -t, 0.0, -1.0};
  }
}

// Along side `side` of the element, at the points of `rule`: the shape functions, the value of
// the quadratic through the three side values, and the length element ds.
template <class Visit>
void alongSide(const ElementGeometry& g, const GaussRule& rule, int side,
               const std::array<double, 3>& values, Visit visit) {
  for (int p = 0; p < rule.points; ++p) {
    const double t = rule.position[p];
    const SidePoint sp = sidePoint(side, t);
    const ShapeValues sv = shapeFunctions(g.nnode, sp.xi, sp.eta);
    double tx = 0.0, ty = 0.0;
    for (int i = 0; i < g.nnode; ++i) {
      // Chain rule: dx/dt = Σ (∂Nᵢ/∂ξ·dξ/dt + ∂Nᵢ/∂η·dη/dt)·xᵢ, so ds is the tangent length times
      // the Gauss weight.
      const double rate = sv.dXi[i] * sp.dXi + sv.dEta[i] * sp.dEta;
      tx += rate * g.x[i];
      ty += rate * g.y[i];
    }
    // Quadratic Lagrange interpolation through the side values at t = −1, 0 and 1; at t = 0 it
    // gives values[1], and at t = 1 it gives values[2].
    const double q = values[0] * 0.5 * t * (t - 1.0) + values[1] * (1.0 - t * t) +
                     values[2] * 0.5 * t * (t + 1.0);
    visit(sv, q, std::sqrt(tx * tx + ty * ty) * rule.weight[p]);
  }
}

bool validEdge(const PlateEdgeRecord& r) {
  // Both side and freedom are 1-based on the record.
  return r.side >= 1 && r.side <= 4 && r.freedom >= 1 && r.freedom <= kPlateFreedoms;
}

}  // namespace

void ElementSystem::clear(int n) {
  // Only the leading n × n block and the first n entries of r are zeroed; the row stride stays
  // kMaxElementFreedoms.
  size = n;
  for (int i = 0; i < n; ++i) {
    std::fill_n(K.begin() + i * kMaxElementFreedoms, n, 0.0);
  }
  std::fill_n(r.begin(), n, 0.0);
}

PlateRigidities plateRigidities(const PlateMaterial& mat) {
  PlateRigidities d;
  // E = 1000, ν = 0.3, t = 0.1 gives membrane ≈ 1098.9, bending ≈ 0.0916, shear 100/3.12 ≈ 32.05
  // and G ≈ 384.6.
  const double oneMinusNu2 = 1.0 - mat.nu * mat.nu;
  d.membrane = mat.E / oneMinusNu2;
  d.bending = mat.E * mat.t * mat.t * mat.t / (12.0 * oneMinusNu2);
  // 2.4(1 + ν) is 2(1 + ν)/(5/6): G·t scaled by the shear factor 5/6.
  d.shear = mat.E * mat.t / (2.4 * (1.0 + mat.nu));
  d.shearModulus = mat.E / (2.0 * (1.0 + mat.nu));
  return d;
}

ErrorCode elementStiffness(const PlateModel& m, int e, int listing, ElementSystem& s) {
  const int nnode = m.control.NNODE, nevab = m.control.NEVAB();
  s.clear(nevab);
  ElementGeometry g;
  if (!elementGeometry(m, e, g)) return misshapen(m, listing, e);
  const PlateElement& el = m.elements[static_cast<std::size_t>(e)];
  const PlateMaterial& mat = m.materials[static_cast<std::size_t>(el.material)];
  const PlateRigidities d = plateRigidities(mat);
  const GaussRule rule = gaussRule(m.control.NGAUS);

  MappedPoint centre;
  // The centre at ξ = η = 0 is the reference point for the polar moment J_p.
  mapPoint(g, 0.0, 0.0, centre);
  // Distributed springs of the element, summed.
  Vector6 area{};
  // Several records on the same element add together before integration.
  for (const PlateElementRecord& r : m.distributedStiffnesses) {
    if (r.element != e) continue;
    for (int a = 0; a < kPlateFreedoms; ++a) area[a] += r.values[a];
  }

  StrainRows rows;
  double polar = 0.0;  // J_p = ∫ r² dA about the centre
  // Membrane rigidity carries no thickness, so membrane rows are scaled by t here. A zero
  // thickness falls back to 1, which also keeps the drilling division finite.
  const double membraneThickness = mat.t != 0.0 ? mat.t : 1.0;
  for (int i = 0; i < rule.points; ++i) {
    for (int j = 0; j < rule.points; ++j) {
      MappedPoint p;
      // The negated comparison also fails a NaN determinant.
      if (!(mapPoint(g, rule.position[i], rule.position[j], p) > 0.0)) return misshapen(m, listing, e);
      const double dV = p.detJ * rule.weight[i] * rule.weight[j];
      strainRows(p, nnode, d, mat.nu, rows);
      for (int row = 0; row < kPlateStresses; ++row) {
        const double w = row < 3 ? dV * membraneThickness : dV;
        const auto& B = rows.B[row];
        const auto& S = rows.S[row];
        for (int a = 0; a < nevab; ++a) {
          // Most B entries are exact zeros, since each row touches only one or two freedoms per
          // node.
          if (B[a] == 0.0) continue;
          const double ba = B[a] * w;
          // Adds Bᵀ·D·B·w one row at a time; D is symmetric, so the sum stays symmetric.
          for (int b = 0; b < nevab; ++b) s.k(a, b) += ba * S[b];
        }
      }
      polar += ((p.x - centre.x) * (p.x - centre.x) + (p.y - centre.y) * (p.y - centre.y)) * dV;
      addConsistentSpring(s, nnode, p.shape, area, dV);
    }
  }
  // For a 3 × 2 rectangle, J_p = 3·2·(9 + 4)/12 = 6.5; with G = 1000 and t = 0.5, k_d = 13000, and
  // each of 4 nodes gets 3250.
  const double drilling = d.shearModulus * polar / membraneThickness / nnode;
  for (int i = 0; i < nnode; ++i) {
    s.k(kPlateFreedoms * i + kRotZ, kPlateFreedoms * i + kRotZ) += drilling;
  }

  for (const PlateNodalRecord& r : m.nodalStiffnesses) {
    if (r.node < 1 || r.node > m.control.NPOIN) continue;
    // Only the node's first element adds the spring, so global assembly counts it once.
    if (m.firstElement[static_cast<std::size_t>(r.node)] != e) continue;
    const int i = slotOf(m, e, r.node);
    for (int a = 0; a < kPlateFreedoms; ++a) {
      if (std::fabs(r.values[a]) < kNegligible) continue;
      s.k(kPlateFreedoms * i + a, kPlateFreedoms * i + a) += r.values[a];
    }
  }
  for (const PlatePointRecord& r : m.concentratedStiffnesses) {
    if (r.element != e) continue;
    // A concentrated spring has no area, so its weight is 1 and it enters as k·NᵢNⱼ at its natural
    // coordinates.
    addConsistentSpring(s, nnode, shapeFunctions(nnode, r.xi, r.eta), r.values, 1.0);
  }
  for (const PlateEdgeRecord& r : m.edgeStiffnesses) {
    if (r.element != e || !validEdge(r)) continue;
    const int a = r.freedom - 1;
    // k is the spring value interpolated at this point along the side, and ds already includes the
    // Gauss weight.
    alongSide(g, rule, r.side, r.values, [&](const ShapeValues& sv, double k, double ds) {
      if (std::fabs(k) < kNegligible) return;
      for (int i = 0; i < nnode; ++i) {
        for (int j = 0; j < nnode; ++j) {
          s.k(kPlateFreedoms * i + a, kPlateFreedoms * j + a) += k * sv.N[i] * sv.N[j] * ds;
        }
      }
    });
  }
  return kOk;
}

void subtractInternalForces(ElementSystem& s, const double* u) {
  for (int a = 0; a < s.size; ++a) {
    double sum = 0.0;
    // Uses K as stored; u must hold at least size values.
    for (int b = 0; b < s.size; ++b) sum += s.k(a, b) * u[b];
    s.r[static_cast<std::size_t>(a)] -= sum;
  }
}

void addElementLoads(const PlateModel& m, int e, double lambda, ElementSystem& s) {
  const int nnode = m.control.NNODE;
  auto add = [&](int i, int a, double value) {
    // Terms below kNegligible after scaling are dropped, so λ = 0 adds nothing.
    const double term = lambda * value;
    if (std::fabs(term) >= kNegligible) {
      s.r[static_cast<std::size_t>(kPlateFreedoms * i + a)] += term;
    }
  };
  for (const PlateNodalRecord& r : m.nodalLoads) {
    if (r.node < 1 || r.node > m.control.NPOIN) continue;
    if (m.firstElement[static_cast<std::size_t>(r.node)] != e) continue;
    const int i = slotOf(m, e, r.node);
    for (int a = 0; a < kPlateFreedoms; ++a) add(i, a, r.values[a]);
  }
  ElementGeometry g;
  // Without a valid map only the nodal loads, already added above, take effect.
  if (!elementGeometry(m, e, g)) return;
  const GaussRule rule = gaussRule(m.control.NGAUS);
  Vector6 q{};
  // The flag skips integration when no distributed record names this element.
  bool distributed = false;
  for (const PlateElementRecord& r : m.distributedLoads) {
    if (r.element != e) continue;
    distributed = true;
    for (int a = 0; a < kPlateFreedoms; ++a) q[a] += r.values[a];
  }
  if (distributed) {
    for (int i = 0; i < rule.points; ++i) {
      for (int j = 0; j < rule.points; ++j) {
        MappedPoint p;
        // The determinant is not checked here; elementStiffness checks the same points.
        mapPoint(g, rule.position[i], rule.position[j], p);
        const double dV = p.detJ * rule.weight[i] * rule.weight[j];
        for (int n = 0; n < nnode; ++n) {
          for (int a = 0; a < kPlateFreedoms; ++a) add(n, a, q[a] * p.shape.N[n] * dV);
        }
      }
    }
  }
  for (const PlatePointRecord& r : m.concentratedLoads) {
    if (r.element != e) continue;
    const ShapeValues sv = shapeFunctions(nnode, r.xi, r.eta);
    for (int n = 0; n < nnode; ++n) {
      for (int a = 0; a < kPlateFreedoms; ++a) add(n, a, r.values[a] * sv.N[n]);
    }
  }
  for (const PlateEdgeRecord& r : m.edgeLoads) {
    if (r.element != e || !validEdge(r)) continue;
    alongSide(g, rule, r.side, r.values, [&](const ShapeValues& sv, double load, double ds) {
      // Edge loads act only on the record's 1-based freedom.
      for (int n = 0; n < nnode; ++n) add(n, r.freedom - 1, load * sv.N[n] * ds);
    });
  }
}

ErrorCode elementStresses(const PlateModel& m, int e, const double* u, int listing,
                          std::vector<PointStress>& out) {
  // out is emptied first, so on failure it holds the points before the bad one, in order with ξ
  // outer and η inner.
  out.clear();
  ElementGeometry g;
  if (!elementGeometry(m, e, g)) return misshapen(m, listing, e);
  const PlateMaterial& mat =
      m.materials[static_cast<std::size_t>(m.elements[static_cast<std::size_t>(e)].material)];
  const PlateRigidities d = plateRigidities(mat);
  const GaussRule rule = gaussRule(m.control.NGAUS);
  const int nevab = m.control.NEVAB();
  StrainRows rows;
  for (int i = 0; i < rule.points; ++i) {
    for (int j = 0; j < rule.points; ++j) {
      MappedPoint p;
      if (!(mapPoint(g, rule.position[i], rule.position[j], p) > 0.0)) return misshapen(m, listing, e);
      strainRows(p, g.nnode, d, mat.nu, rows);
      PointStress ps;
      ps.x = p.x;
      ps.y = p.y;
      for (int row = 0; row < kPlateStresses; ++row) {
        double sum = 0.0;
        // Each resultant is a row of S·u, in the order σxx, σyy, σxy, Mx, My, Mxy, Qxz, Qyz.
        for (int b = 0; b < nevab; ++b) sum += rows.S[row][b] * u[b];
        ps.value[row] = sum;
      }
      out.push_back(ps);
    }
  }
  return kOk;
}

void gatherElement(const PlateModel& m, int e, const std::vector<double>& global, double* u) {
  const PlateElement& el = m.elements[static_cast<std::size_t>(e)];
  for (int i = 0; i < m.control.NNODE; ++i) {
    const int n = el.nodes[static_cast<std::size_t>(i)];
    for (int a = 0; a < kPlateFreedoms; ++a) {
      // Node numbers are 1-based, e.g. node 3, freedom 2 reads global index 14.
      u[kPlateFreedoms * i + a] = global[static_cast<std::size_t>(kPlateFreedoms * (n - 1) + a)];
    }
  }
}

}  // namespace tavro
