// The cap stiffness estimation of a plane frame: the rows' blocks of the equivalent stiffness
// file, and the 3×3 equivalent stiffness matrix at the cap origin built from them.
#pragma once

#include "group/pile_evaluation.h"
#include "group/stiffness_records.h"
#include "io/error_code.h"
#include "model/pile_table.h"
#include "model/vector6.h"

namespace tavro {

/// Every row evaluated once more at the cap displacement of `p` (vertical, horizontal,
/// rotation at places 1 to 3): its secant stiffnesses into `p.piles` (the one lateral ratio in
/// both directions) and its block of the equivalent stiffness file, with two values on the
/// stiffness line and one ratio per node.
ErrorCode rowPileBlocks(PileEvaluationServices& s, EstimationPoint& p);

/// K0 = Σ M·S·Mᵀ · pileCount over the rows, S the plane head stiffness of one pile of the row
/// and M = Tᵀ its transformation to the origin (head displacements Mᵀ·D, forces at the origin
/// M·f); the rows' linear models go to the flexibility estimation trace (channel 29).
Matrix3 planeStiffnessAtOrigin(const PileTable& piles, const PileStiffnessState& state,
                               bool withAxialForce);

}  // namespace tavro
