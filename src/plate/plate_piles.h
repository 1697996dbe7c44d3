// The piles under a flexible cap: every pile head acts on the plate at its pile point through
// its nonlinear head force and tangent stiffness. The plate's displacement at the point (the
// membrane rotation there as its twist) is turned into global axes and carried down a rigid arm
// to the head when the head lies below the plate's plane; force and stiffness come back the
// same way and act on the element that holds the point as consistent blocks.
#pragma once

#include <vector>

#include "group/pile_evaluation.h"
#include "io/error_code.h"
#include "model/vector6.h"
#include "plate/plate_element.h"
#include "plate/plate_model.h"

namespace tavro {

/// The map d_p = B·u_e from an element's displacements to the plate's six components at a
/// point: the shape functions on freedoms 1-5, and on the sixth the membrane rotation
/// ½(∂UY/∂x − ∂UX/∂y). `size` is 0 when the point lies in no element or the map is not valid.
struct PointOperator {
  int size = 0;  // the element's freedoms
  std::array<std::array<double, kMaxElementFreedoms>, kPlateFreedoms> B{};
};
PointOperator pointOperator(const PlateModel& m, const PlatePointRecord& p);

/// The plate displacement B·u at the point.
Vector6 pointDisplacement(const PointOperator& op, const double* u);

/// The rigid arm from the plate's plane (global X = 0, the plane of the cap origin) down to a
/// head at depth `armX`: u(head) = H·u(plane) with u += θ × (armX, 0, 0).
Matrix6 plateToHead(double armX);

/// What the piles give the plate at one iterate, by pile group (row 0 unused).
struct PlatePileTerms {
  std::vector<int> element;           // the element of the pile point, 0 none
  std::vector<PointOperator> op;      // of the pile point
  std::vector<Matrix6> stiffness;     // -K in plate axes at the point (added to the plate's)
  std::vector<Vector6> force;         // the head force in plate axes at the point
  std::vector<Vector6> headDisplacement;  // global, at the head
  std::vector<Vector6> headForce;         // global, at the head
};

/// Evaluates every pile that has a pile point in an element (pile group k at point k) for the
/// plate displacement `total` (6 per node): its stiffness by pileHeadStiffness and its force by
/// evaluatePile at the head. The piles go through the evaluation threads and are gathered in
/// pile order. Returns the first nonzero code of a pile; a pile that does not close sets the
/// failure flag of `s.work`. With `report` (the reporting pass) every pile writes its tables
/// and no stiffness is formed.
ErrorCode evaluatePlatePiles(PileEvaluationServices& s, const PlateModel& m,
                             const std::vector<double>& total, PlatePileTerms& t,
                             const PileReportOptions* report = nullptr);

/// Adds the terms of the piles whose point lies in element `e`: K += Bᵀ·(−K_p)·B and
/// r += Bᵀ·F_p.
void addPlatePileTerms(const PlatePileTerms& t, int e, ElementSystem& sys);

}  // namespace tavro
