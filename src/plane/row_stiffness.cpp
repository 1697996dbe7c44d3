/*
 * Evaluates every pile row once more at an estimation point's cap displacement and turns each
 * result into that row's secant stiffness block. It then sums the rows' linear head stiffnesses,
 * each moved to the cap origin, into one 3×3 matrix. rowPileBlocks fills p.piles.piles by row,
 * with row g at index g-1, and planeStiffnessAtOrigin reads a stiffness state indexed the same
 * way. The first failing row ends the pass with its code.
 */
#include "plane/row_stiffness.h"

#include <algorithm>
#include <cmath>

#include "group/equivalent_stiffness.h"
#include "group/origin_stiffness.h"
#include "io/channels.h"
#include "pile/axial_torsional.h"
#include "plane/pile_rows.h"

namespace tavro {

ErrorCode rowPileBlocks(PileEvaluationServices& s, EstimationPoint& p) {
  const int nRows = s.piles.NPILES;
  const Vector3 D = {p.displacement[0], p.displacement[1], p.displacement[2]};
  // Each block starts from default, so nothing from an earlier point survives; on an early return,
  // the rows after the failing one stay default.
  p.piles.piles.assign(static_cast<std::size_t>(nRows), PileStiffness{});
  for (int g = 1; g <= nRows; ++g) {
    RowHeadState head{};
    int failureFlag = 0;
    if (ErrorCode rc = evaluateRow(s, g, D, head, failureFlag); rc != kOk) return rc;
    PileStiffness& row = p.piles.piles[static_cast<std::size_t>(g - 1)];
    collectSecantSprings(s, g, row);
    // One lateral direction: its ratio stands for both.
    for (int k = 1; k <= row.nIncrements + 1; ++k) row.ratioZ[k] = row.ratioY[k];
    // Axial force over axial head movement, or the curve's initial slope where the head does
    // not move.
    const double u = head.dLocal[0];
    // The threshold keeps a head that barely moves from giving a huge or infinite ratio.
    row.axialStiffness = std::fabs(u) > kNoMovement ? head.axialForce / u
                                                    : initialAxialStiffness(s.response, g, 1);
    row.torsionalStiffness = 0.0;
    if (ErrorCode rc = holdStillNodes(s, g, row); rc != kOk) return rc;
    writePileBlock(g, row, true);
  }
  return kOk;
}

Matrix3 planeStiffnessAtOrigin(const PileTable& piles, const PileStiffnessState& state,
                               bool withAxialForce) {
  Matrix3 K0{};
  writeRecord(kFlexibilityTrace, "(5X,'NPILES=',I5)", piles.NPILES);
  // A state shorter than the table limits the sum to the rows it holds.
  const int n = std::min(piles.NPILES, static_cast<int>(state.piles.size()));
  for (int g = 1; g <= n; ++g) {
    const PileTableRow& row = piles[g];
    const PileBeam beam = pileBeamOf(state.piles[static_cast<std::size_t>(g - 1)]);
    traceLinearPile(g, beam, true);
    bool released = false;
    const Matrix3 S =
        linearRowHeadStiffness(beam, row.connectY, row.springY, withAxialForce, &released);
    if (released) warnReleasedWithoutStiffness(g);
    const Matrix3 k = rowStiffnessAtOrigin(rowTransformation(row), row.multiplicity, S);
    // Matrix3 is a flat array of nine entries, so the nine entries are added element by element.
    for (int i = 0; i < 9; ++i) K0[static_cast<std::size_t>(i)] += k[static_cast<std::size_t>(i)];
  }
  return K0;
}

}  // namespace tavro
