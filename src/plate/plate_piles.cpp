/*
 * Couples pile heads to the plate. Each pile point becomes an operator that maps its element's
 * nodal freedoms to six point displacements. evaluatePlatePiles rebuilds the per-pile rows of the
 * terms and runs the pile batch through sumOriginForces with platePileForce. addPlatePileTerms
 * then scatters each row's stiffness and force into the system of the element that holds the pile,
 * so the terms must be evaluated for the current displacement first.
 */
#include "plate/plate_piles.h"

#include <cmath>

#include "group/pile_geometry.h"
#include "plate/plate_axes.h"
#include "plate/plate_shape.h"
#include "report/result_tables.h"

namespace tavro {
namespace {

// Terms below this magnitude are left out of the element system.
constexpr double kNegligible = 1.0e-30;

Vector6 times(const Matrix6& a, const Vector6& v) {
  Vector6 out{};
  multiply6(out.data(), a.data(), v.data(), 1);
  return out;
}

Matrix6 transposed(const Matrix6& a) {
  Matrix6 t{};
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) element(t, i, j) = element(a, j, i);
  }
  return t;
}

// Aᵀ·K·A.
Matrix6 congruent(const Matrix6& a, const Matrix6& k) {
  Matrix6 ka{}, out{};
  multiply6(ka.data(), k.data(), a.data(), 6);
  const Matrix6 at = transposed(a);
  multiply6(out.data(), at.data(), ka.data(), 6);
  return out;
}

struct PlatePileContext {
  const PlateModel* model;
  const std::vector<double>* total;
  PlatePileTerms* terms;
};

// One pile of the batch: the head displacement from the plate, the stiffness and the force,
// kept in the pile's own row of the terms (rows are disjoint between threads). Adds nothing to
// the sum at the origin. In the reporting pass the pile writes its tables instead of forming
// its stiffness.
ErrorCode platePileForce(PileEvaluationServices& s, int g, const void* context, int& failureFlag,
                         Vector6& force, const PileReportOptions* report) {
  force.fill(0.0);
  const PlatePileContext& c = *static_cast<const PlatePileContext*>(context);
  PlatePileTerms& t = *c.terms;
  const std::size_t k = static_cast<std::size_t>(g);
  // Piles past the rows, or whose point lies in no element, keep zero stiffness and force.
  if (k >= t.element.size() || t.element[k] == 0) return kOk;
  std::array<double, kMaxElementFreedoms> u{};
  gatherElement(*c.model, t.element[k], *c.total, u.data());
  const Matrix6 T = plateFromGlobal();
  const Matrix6 H = plateToHead(s.piles[g].x);
  const Matrix6 toHead = [&] {
    Matrix6 out{};
    const Matrix6 Tt = transposed(T);
    multiply6(out.data(), H.data(), Tt.data(), 6);
    return out;
  }();  // d_head = H·Tᵀ·d_p
  const Vector6 dHead = times(toHead, pointDisplacement(t.op[k], u.data()));

  formPileTransformation(s.piles, g, s.work.transformation);
  Matrix6 K{};
  // The reporting pass skips the stiffness, so K stays zero and the stored row stiffness is zero
  // too.
  if (report == nullptr) {
    if (const ErrorCode rc = pileHeadStiffness(s, g, dHead, K); rc != kOk) return rc;
  }
  PileHeadState head;
  if (const ErrorCode rc = evaluatePile(s, g, dHead, head, failureFlag); rc != kOk) return rc;
  if (report != nullptr) {
    reportPile({g, s.piles[g], head.dGlobal, head.dLocal, head.fLocal, head.fGlobal, s.work.nodes,
                s.work.lateral.results, s.work.lateral.iterations,
                s.responseState.solution.movement, s.work.transformation.localToGlobal},
               *report);
  }

  const Matrix6 Kp = congruent(toHead, K);
  // The congruent transform carries the head stiffness to the point freedoms, and the row keeps it
  // with its sign reversed.
  for (int i = 0; i < 36; ++i) t.stiffness[k][static_cast<std::size_t>(i)] = -Kp[i];
  // The head force returns to the point through the transpose of the same map, so force and
  // stiffness share one frame.
  t.force[k] = times(transposed(toHead), head.fGlobal);
  t.headDisplacement[k] = dHead;
  t.headForce[k] = head.fGlobal;
  return kOk;
}

}  // namespace

PointOperator pointOperator(const PlateModel& m, const PlatePointRecord& p) {
  PointOperator op;
  ElementGeometry g;
  if (p.element == 0 || !elementGeometry(m, p.element, g)) return op;
  MappedPoint at;
  // A non-positive or NaN result from mapPoint leaves the operator at size 0, so the pile is
  // treated as lying in no element.
  if (!(mapPoint(g, p.xi, p.eta, at) > 0.0)) return op;
  op.size = kPlateFreedoms * g.nnode;
  for (int i = 0; i < g.nnode; ++i) {
    const std::size_t c = static_cast<std::size_t>(kPlateFreedoms * i);
    // The first five point freedoms interpolate the matching nodal freedoms. ROTZ is 0.5·(dX·uy −
    // dY·ux) summed over the nodes.
    for (std::size_t a = 0; a < 5; ++a) op.B[a][c + a] = at.shape.N[static_cast<std::size_t>(i)];
    op.B[5][c + 1] = 0.5 * at.dX[static_cast<std::size_t>(i)];
    op.B[5][c] = -0.5 * at.dY[static_cast<std::size_t>(i)];
  }
  return op;
}

Vector6 pointDisplacement(const PointOperator& op, const double* u) {
  Vector6 d{};
  for (std::size_t a = 0; a < 6; ++a) {
    for (int j = 0; j < op.size; ++j) d[a] += op.B[a][static_cast<std::size_t>(j)] * u[j];
  }
  return d;
}

Matrix6 plateToHead(double armX) {
  Matrix6 h{};
  for (int i = 1; i <= 6; ++i) element(h, i, i) = 1.0;
  // θ × (a, 0, 0) = (0, a·θz, −a·θy).
  element(h, 2, 6) = armX;
  element(h, 3, 5) = -armX;
  return h;
}

ErrorCode evaluatePlatePiles(PileEvaluationServices& s, const PlateModel& m,
                             const std::vector<double>& total, PlatePileTerms& t,
                             const PileReportOptions* report) {
  const std::size_t rows = static_cast<std::size_t>(s.piles.NPILES) + 1;
  // Every call clears all rows, so piles without a point keep zero terms.
  t.element.assign(rows, 0);
  t.op.assign(rows, PointOperator{});
  t.stiffness.assign(rows, Matrix6{});
  t.force.assign(rows, Vector6{});
  t.headDisplacement.assign(rows, Vector6{});
  t.headForce.assign(rows, Vector6{});
  if (m.control.IPILE <= 0) return kOk;
  // Pile point k−1 of the list feeds pile k, and piles beyond the list keep element 0.
  for (std::size_t k = 1; k < rows && k <= m.pilePoints.size(); ++k) {
    const PlatePointRecord& p = m.pilePoints[k - 1];
    t.op[k] = pointOperator(m, p);
    if (t.op[k].size > 0) t.element[k] = p.element;
  }
  const PlatePileContext context{&m, &total, &t};
  Vector6 unused{};
  // The origin sum stays zero because platePileForce returns no force, and the results come back
  // through the context's terms.
  return sumOriginForces(s, platePileForce, &context, unused, report);
}

void addPlatePileTerms(const PlatePileTerms& t, int e, ElementSystem& sys) {
  for (std::size_t k = 1; k < t.element.size(); ++k) {
    if (t.element[k] != e) continue;
    const PointOperator& op = t.op[k];
    const Matrix6& K = t.stiffness[k];
    const Vector6& F = t.force[k];
    for (int a = 1; a <= 6; ++a) {
      const auto& Ba = op.B[static_cast<std::size_t>(a - 1)];
      // Force enters the residual as Bᵀ·F and stiffness as Bᵀ·K·B. Terms below kNegligible and
      // zero products are skipped.
      if (std::fabs(F[static_cast<std::size_t>(a - 1)]) >= kNegligible) {
        for (int i = 0; i < op.size; ++i) {
          sys.r[static_cast<std::size_t>(i)] += Ba[static_cast<std::size_t>(i)] * F[a - 1];
        }
      }
      for (int b = 1; b <= 6; ++b) {
        const double kab = element(K, a, b);
        if (std::fabs(kab) < kNegligible) continue;
        const auto& Bb = op.B[static_cast<std::size_t>(b - 1)];
        for (int i = 0; i < op.size; ++i) {
          const double bi = Ba[static_cast<std::size_t>(i)] * kab;
          if (bi == 0.0) continue;
          for (int j = 0; j < op.size; ++j) sys.k(i, j) += bi * Bb[static_cast<std::size_t>(j)];
        }
      }
    }
  }
}

}  // namespace tavro
