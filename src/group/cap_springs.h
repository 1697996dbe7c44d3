// The embedded cap as a rigid block on lateral p-y springs over its embedded depth: the
// equivalent lateral springs form of the cap's own resistance.
//
// The springs stand at nodes evenly spaced from the ground surface (or the cap top when the
// ground lies above it) down to the cap bottom, no farther apart than the node spacing of the
// shortest pile property and at least 5 of them. Every node lies on the cap's vertical axis and
// moves with the cap as a rigid body: its lateral displacement is the cap displacement carried
// from the origin by the rule that gives a pile head its displacement. The soil criteria of the
// profile give each node its secant modulus at the resultant of its two displacements, for the
// cap width the load mode uses (the diagonal in three dimensions), at the node's depth below
// the ground surface, with equivalent depths as for a pile and no group multipliers or depth
// factors; soil movement does not act on the cap. The reactions, integrated by the trapezoidal
// rule, give a lateral force and moment at the cap element's head that are carried to the
// origin like a pile's.
#pragma once

#include "group/cap_passive.h"
#include "group/pile_evaluation.h"
#include "io/error_code.h"

namespace tavro {

/// Where the springs stand: `nNodes` nodes from `top` down at `spacing`; none when the cap is
/// not embedded.
struct CapSpringLayout {
  int nNodes;
  double top;
  double spacing;
};

/// The layout for a cap whose top is at `capTop`, with its thickness, the ground relative to
/// the cap top, and the node spacing it may not exceed.
CapSpringLayout capSpringLayout(double capTop, double capThickness, double groundBelowTop,
                                double largestSpacing);

/// The shortest pile property the piles use; 0 without one. Its node spacing bounds the
/// springs' spacing, and the criteria read it as the property of the cap element.
int shortestProperty(const AnalysisModel& m, const PileTable& piles);

/// F_c at the origin for the cap displacement D. Returns 0 or the code of the p-y evaluation.
ErrorCode capSpringForce(PileEvaluationServices& s, const Vector6& D, Vector6& F);

/// F_c at D and its stiffness by central differences with the steps of the pile-head
/// stiffness. `F.force` holds F_c; `F.resultant` the length of its lateral force.
ErrorCode capSpringResistance(PileEvaluationServices& s, const Vector6& D, CapPassiveForce& F,
                              Matrix6& K);

}  // namespace tavro
