/*
 * Turns a pile's head movement or twist into a force or torque by interpolating its
 * load-settlement or torque-rotation curve, returning 0 past either end and, in the reporting
 * pass, writing and counting the failure warning. When the case varies the axial load and the
 * pile's curve is generated (lsCurve not positive), axialForceAt instead runs the t-z and q-w
 * curve generation and the axial pile solution, keeping the force at every slot. checkPileLength
 * lays out the node coordinates and gives each soil layer its first and last node. Every pile
 * evaluation shares one process-wide PileResponseState.
 */
#include "pile/axial_torsional.h"

#include "io/channels.h"
#include "io/warning_note.h"
#include "protocol/unit_labels.h"

namespace tavro {
namespace {

// Zero-filled before any run, so the failure counts start at 0 with reporting off.
constinit PileResponseState theState{};

enum class CurvePlace { Inside, BelowFirst, BeyondLast };

struct CurveReading {
  CurvePlace place;
  double value;        // inside the curve: the interpolated force
  double endMovement;  // outside it: the movement of the end that was passed
};

/// Linear interpolation in a movement curve; a movement equal to a point takes that point.
CurveReading readCurve(const MovementCurve* c, double u) {
  // A null curve counts as zero points, so the loop is skipped and the reading is BeyondLast with
  // an end movement of 0; a one-point curve is BeyondLast too.
  const int n = c != nullptr ? c->nPoints : 0;
  // Finds the first point from the second whose movement is at or above u. With points (-2,-100),
  // (-1,-60), (0,0), (1,50), (3,80): u = 2 stops at j = 5 and gives 50 + 30·(2-1)/2 = 65; u = 4
  // passes j = 5 (BeyondLast, end 3); u = -3 stops at j = 2 but lies below -2 (BelowFirst).
  int j = 2;
  while (j <= n && !(u <= c->movement[j])) ++j;
  if (j > n) return {CurvePlace::BeyondLast, 0.0, n >= 1 ? c->movement[n] : 0.0};
  if (u < c->movement[1]) return {CurvePlace::BelowFirst, 0.0, c->movement[1]};
  const double x0 = c->movement[j - 1];
  const double f0 = c->force[j - 1];
  const double value = f0 + (c->force[j] - f0) * (u - x0) / (c->movement[j] - x0);
  return {CurvePlace::Inside, value, 0.0};
}

void warnAxialFailure(const char* layout, int group, double u, double end, int& count) {
  writeRecord(kPileFailureWork, layout, group, u, end, 0.0);
  ++count;
}

// Mode 0 takes the chord from the first point to the last. Any other mode takes the segment ending
// at the first point from the second with a movement of 0 or more, capped at the last point; for
// (-0.2,-40), (0,5), (0.1,25) that is 45/0.2. A segment of zero width gives 0 rather than dividing
// by it.
double curveSlope(const MovementCurve* c, int mode) {
  if (c == nullptr || c->nPoints < 2) return 0.0;
  const int n = c->nPoints;
  int j = n;
  int i = 1;
  if (mode != 0) {
    j = 2;
    while (j < n && c->movement[j] < 0.0) ++j;
    i = j - 1;
  }
  const double dx = c->movement[j] - c->movement[i];
  return dx != 0.0 ? (c->force[j] - c->force[i]) / dx : 0.0;
}

ErrorCode distributeAxialForce(const PileResponseInputs& in, PileResponseState& state,
                               const PileTableRow& row, double u) {
  const int property = row.property;
  const TransferInputs t{in.model, in.soil, in.sections, in.piles};
  // The t-z curves and then the q-w curve must be generated into the shared transfer work before
  // the solution reads them; the first error stops the chain.
  if (ErrorCode rc = generateTzCurves(t, property, u, state.transfer); rc != kOk) return rc;
  if (ErrorCode rc = generateQwCurve(t, property, u, state.transfer); rc != kOk) return rc;
  return solveAxialPile(t, property, u, in.curves.generatedAxial[property], state.transfer,
                        state.solution);
}

}  // namespace

PileResponseInputs pileResponseInputs() {
  return {model(), pileTable(), curveStore(), soilProfile(), sectionProperties()};
}

PileResponseState& pileResponseState() { return theState; }

double axialForceAt(const PileResponseInputs& in, PileResponseState& state, int group, double u,
                    ErrorCode& error) {
  // Cleared at every call, so that no pile reads the distribution, or prints the movement along
  // the pile, of another.
  state.axialForceDistribution.fill(0.0);
  state.solution.movement.fill(0.0);
  // Returns after the clearing, so a zero movement leaves no distribution or movement behind; the
  // curve is not read.
  if (u == 0.0) return 0.0;
  const PileTableRow& row = in.piles[group];
  const CurveReading r = readCurve(axialCurveOf(in.curves, row.lsCurve), u);
  PileFailureCounts& f = state.failures;
  if (r.place == CurvePlace::BeyondLast) {
    if (f.reporting) {
      warnAxialFailure("(/,5X,'** WARNING **  ','APPARENT FAILURE IN BEARING    ,',2X,"
                       "'PILE GROUP',I5,/,20X,'AX. DISP.=',E12.4,' > ',E12.4,5X,"
                       "'AX. FORCE=',E12.4)",
                       group, u, r.endMovement, f.bearing);
      noteWarning(WarningKind::Bearing, group, "APPARENT FAILURE IN BEARING");
    }
    return 0.0;
  }
  if (r.place == CurvePlace::BelowFirst) {
    if (f.reporting) {
      warnAxialFailure("(/,5X,'** WARNING **  ','APPARENT FAILURE IN PULL OUT    ',2X,"
                       "'PILE GROUP',I5,/,20X,'AX. DISP.=',E12.4,' > ',E12.4,5X,"
                       "'AX. FORCE=',E12.4)",
                       group, u, r.endMovement, f.pullOut);
      noteWarning(WarningKind::PullOut, group, "APPARENT FAILURE IN PULL OUT");
    }
    return 0.0;
  }
  // An input curve (lsCurve positive), or a case without the variation, takes the interpolated
  // value; only a generated curve under the variation is replaced by the solution.
  if (!axialLoadVariationOn(in.model) || row.lsCurve > 0) return r.value;
  if (ErrorCode rc = distributeAxialForce(in, state, row, u); rc != kOk) {
    error = rc;
    return 0.0;
  }
  // The distribution is scaled by the axial load factor, while the head force returned below is
  // not.
  for (int slot = 1; slot <= kNodeSlots; ++slot) {
    state.axialForceDistribution[slot] = state.solution.force[slot] * row.axialLoadFactor;
  }
  return state.solution.force[kHeadSlot];
}

double torqueAt(const PileResponseInputs& in, PileResponseState& state, int group, double phi) {
  const PileTableRow& row = in.piles[group];
  const CurveReading r = readCurve(torqueCurveOf(in.curves, row.trCurve), phi);
  if (r.place == CurvePlace::Inside) return r.value;
  PileFailureCounts& f = state.failures;
  if (f.reporting) {
    writeRecord(kPileFailureWork,
                "(/,5X,'** WARNING **  ','APPARENT FAILURE IN TORSION     ',2X,'PILE GROUP',I5,"
                "/,20X,'ROTATION =',E12.4,' > ',E12.4,5X,'T. MOMENT=',E12.4)",
                group, phi, r.endMovement, 0.0);
    ++f.torsion;
    noteWarning(WarningKind::Torsion, group, "APPARENT FAILURE IN TORSION");
  }
  return 0.0;
}

bool axialInsideCurve(const PileResponseInputs& in, int group, double u) {
  const MovementCurve* c = axialCurveOf(in.curves, in.piles[group].lsCurve);
  if (u == 0.0 || c == nullptr || c->nPoints < 2) return true;
  return readCurve(c, u).place == CurvePlace::Inside;
}

bool twistInsideCurve(const PileResponseInputs& in, int group, double phi) {
  const MovementCurve* c = torqueCurveOf(in.curves, in.piles[group].trCurve);
  if (c == nullptr || c->nPoints < 2) return true;
  return readCurve(c, phi).place == CurvePlace::Inside;
}

double initialAxialStiffness(const PileResponseInputs& in, int group, int mode) {
  return curveSlope(axialCurveOf(in.curves, in.piles[group].lsCurve), mode);
}

double initialTorsionalStiffness(const PileResponseInputs& in, int group, int mode) {
  return curveSlope(torqueCurveOf(in.curves, in.piles[group].trCurve), mode);
}

ErrorCode checkPileLength(const AnalysisModel& m, const PileTable& piles, const SoilProfile& soil,
                          int group, NodeTable& nodes, ErrorCode fatalCode) {
  const PileTableRow& row = piles[group];
  const PileProperty& prop = m.pileProperties[row.property];
  const int n = prop.increments;
  const double h = prop.length / n;
  // Node coordinates grow from the head x by h = length / increments, so x increases with depth.
  nodes.nIncrements = n;
  nodes.spacing = h;
  nodes.x[nodeSlot(1)] = row.x;
  for (int k = 2; k <= n + 1; ++k) nodes.x[nodeSlot(k)] = nodes.x[nodeSlot(k - 1)] + h;
  // Input p-y curves leave both layer tables exactly as they were and skip the depth check.
  if (m.control.userPyCurvesOn == 1 && row.pyCurveSet > 0) return kOk;

  nodes.layerFirstNode.fill(0);
  nodes.layerLastNode.fill(0);
  const int nl = soil.nLayers;
  if (nl < 1) return kOk;
  // A tip that the rounding of the node spacing puts a hair below the deepest bottom is on it.
  const double deepest = soil.layerBottom[nl];
  // Only nodes below the head are checked; a tip within kEps6 of the deepest bottom is accepted.
  for (int k = 2; k <= n + 1; ++k) {
    if (nodes.x[nodeSlot(k)] - deepest <= kEps6) continue;
    const char* layout =
        "(/,/,/,5X,'**** FATAL ERROR ****',/,5X,'THE PILE LENGTH, ',E10.2,'(',A3,')',"
        "', EXTENDS BELOW THE',/,5X,'BOTTOM OF THE DEEPEST LAYER.')";
    writeRecord(kReport, layout, prop.length, unitLabels().lengthLabel3);
    writeRecord(kStatusFile, layout, prop.length, unitLabels().lengthLabel3);
    return fatalCode;
  }
  // A layer's first node is the first node at or below its top; a pile ending above the layer
  // leaves it 0.
  for (int l = 1; l <= nl; ++l) {
    for (int k = 1; k <= n + 1; ++k) {
      if (nodes.x[nodeSlot(k)] >= soil.layerTop[l]) {
        nodes.layerFirstNode[l] = k;
        break;
      }
    }
  }
  const double tip = nodes.x[nodeSlot(n + 1)];
  for (int l = 1; l <= nl; ++l) {
    // A tip below a layer's bottom ends that layer one node before the next layer's first node;
    // otherwise, and always for the deepest layer, the range runs to the tip (n+1). Nodes at 0,
    // 10, 20, 30 in layers 0–10, 10–30 and 30–50 give first nodes 1, 2, 4 and last nodes 1, 4, 4.
    const bool tipBelow = l < nl && tip > soil.layerBottom[l];
    nodes.layerLastNode[l] = tipBelow ? nodes.layerFirstNode[l + 1] - 1 : n + 1;
  }
  return kOk;
}

}  // namespace tavro
