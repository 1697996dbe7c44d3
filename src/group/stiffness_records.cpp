/*
 * Ends each analysis of the cap stiffness estimation. A flexibility analysis writes its load,
 * displacements and flexibility column to the two stiffness work files. A completed stiffness
 * level first passes the target test, when one is on, and then writes the tangent matrix at the
 * origin followed by the piles' blocks through the function it is given. spacePileBlocks evaluates
 * each pile at the cap displacement carried to its head, collects its secant springs and head
 * stiffnesses, and gives nodes that do not move the initial moduli before writing the pile's
 * block.
 */
#include "group/stiffness_records.h"

#include <algorithm>
#include <cmath>

#include "io/channels.h"
#include "pile/axial_torsional.h"
#include "pile/lateral_pile.h"
#include "protocol/line_writer.h"

namespace tavro {
namespace {

// Five blanks, the level in I5, two blanks, then up to seven G18.8 reals under a 1P scale factor,
// each followed by three blanks: one leading value plus six freedoms at most.
constexpr const char* kWorkRecord = "(5X,I5,2X,1P,7(G18.8,3X))";
/// A load component below this is no load to divide by.
constexpr double kNoLoad = 1.0E-14;

Vector6 transform(const Matrix6& a, const Vector6& v) {
  Vector6 r{};
  multiply6(r.data(), a.data(), v.data(), 1);
  return r;
}

/// A work record of the level and the first `n` values of `v`, after `first` when given.
void writeWorkRecord(int channel, int level, const Vector6& v, int n) {
  // Only a plane cap (n == 3) writes three values; any other count writes all six.
  if (n == 3) {
    writeRecord(channel, kWorkRecord, level, v[0], v[1], v[2]);
    return;
  }
  writeRecord(channel, kWorkRecord, level, v[0], v[1], v[2], v[3], v[4], v[5]);
}

// Same as above with `first` ahead of the vector, so a record holds four reals for a plane cap and
// seven in space.
void writeWorkRecord(int channel, int level, double first, const Vector6& v, int n) {
  if (n == 3) {
    writeRecord(channel, kWorkRecord, level, first, v[0], v[1], v[2]);
    return;
  }
  writeRecord(channel, kWorkRecord, level, first, v[0], v[1], v[2], v[3], v[4], v[5]);
}

/// The initial soil modulus of every node of the pile in `s.work.nodes` (the moduli a lateral
/// analysis starts from), into `out`, on a copy of the node table.
ErrorCode initialModuli(PileEvaluationServices& s, const PileTableRow& pile,
                        Table<double, kMaxIncrements + 1>& out) {
  PileEvaluationWork& w = s.work;
  static thread_local NodeTable copy;
  // The moduli pass writes into the node table it is handed, so it works on a copy and `w.nodes`
  // keeps the deflections that holdStillNodes reads next; the static thread_local copy avoids
  // building a new table on each call.
  copy = w.nodes;
  PyEvaluation e{s.model, s.response.soil, w.pyContext, w.equivalentDepths, copy};
  if (ErrorCode rc = s.soilModuli(e, pile, SoilModuliStage::Initial); rc != kOk) return rc;
  // The 1-based result index k maps to the table's storage through nodeSlot.
  for (int k = 1; k <= copy.nNodes(); ++k) out[k] = copy.soilModulus[nodeSlot(k)];
  return kOk;
}

/// Head force over head movement, or the curve's initial slope where the head does not move.
double secantOr(double force, double movement, double initial) {
  // Example: a force of 500 over a movement of 0.05 gives 10000; with a movement of 1e-15 the
  // curve's initial slope is used instead.
  return std::fabs(movement) > kNoMovement ? force / movement : initial;
}

}  // namespace

void writePileBlock(int group, const PileStiffness& p, bool plane) {
  writeRecord(kEquivalentStiffness, "('* PILE GROUP *',I6)", group);
  writeRecord(kEquivalentStiffness, "(7X,'* PILE TOP EQUIVALENT STIFFNESSES')");
  writeReal(kEquivalentStiffness, 17, 8, p.headAxialForce);
  writeReal(kEquivalentStiffness, 17, 8, p.axialStiffness);
  if (!plane) writeReal(kEquivalentStiffness, 17, 8, p.torsionalStiffness);
  endLine(kEquivalentStiffness);
  writeRecord(kEquivalentStiffness, "(7X,'* EQUIVALENT STIFFNESSES ALONG PILE')");
  writeBlanks(kEquivalentStiffness, 6);
  writeReal(kEquivalentStiffness, 16, 8, p.spacing);
  endLine(kEquivalentStiffness);
  // Node k lies at (k-1)·h; for 20 elements of 20 in, node 21 is at 400.
  for (int k = 1; k <= p.nIncrements + 1; ++k) {
    writeBlanks(kEquivalentStiffness, 6);
    writeReal(kEquivalentStiffness, 16, 8, (k - 1) * p.spacing);
    writeReal(kEquivalentStiffness, 17, 8, p.ratioY[k]);
    if (!plane) writeReal(kEquivalentStiffness, 17, 8, p.ratioZ[k]);
    endLine(kEquivalentStiffness);
  }
}

void writeFlexibilityRecords(const EstimationPoint& p) {
  const int s = p.level;
  const bool completed = p.outcome == CapOutcome::Completed;
  // Neither completed nor partial: the level is written negated with zero load and zero vectors.
  if (!completed && p.outcome != CapOutcome::Partial) {
    const Vector6 zero{};
    writeWorkRecord(kStiffnessWorkB, -s, 0.0, zero, p.ndof);
    writeWorkRecord(kStiffnessWorkB, -s, zero, p.ndof);
    writeWorkRecord(kStiffnessWorkA, -s, zero, p.ndof);
    return;
  }
  // The flexibility of the load actually carried; a partial solution keeps its level negated.
  const int level = completed ? s : -s;
  const double F = p.load[p.dof - 1];
  Vector6 column = p.displacement;
  // The division is skipped below kNoLoad, so the column stays the raw displacement. Example: F =
  // 5000 and a displacement of 0.125 give 2.5e-5.
  if (std::fabs(F) >= kNoLoad) {
    for (double& v : column) v /= F;
  }
  // Work file B gets the load and displacement record, then the column; work file A gets the
  // column alone.
  writeWorkRecord(kStiffnessWorkB, level, F, p.displacement, p.ndof);
  writeWorkRecord(kStiffnessWorkB, level, column, p.ndof);
  writeWorkRecord(kStiffnessWorkA, level, column, p.ndof);
}

bool targetAccepted(EstimationPoint& p) {
  const TargetTest& t = p.target;
  p.computed = p.displacement[t.dof - 1];
  // A zero target counts as a 100% error, so it passes only with a tolerance of at least 100.
  // Example: computed 0.11 against a target of 0.10 is a 10% error.
  const double error = t.target == 0.0 ? 1.0 : std::fabs(p.computed - t.target) / std::fabs(t.target);
  const bool accepted = 100.0 * error <= t.tolerancePercent;
  // The "MAX. ITER. REACHED" wording appears only when the level is rejected on its last
  // iteration.
  const char* layout =
      accepted || !t.lastIteration
          ? "(5X,'STIFFNESS ESTIMATION, ',' COMPUTED DEF.: ',1P,E13.5,' TARGET DEF.: ',E13.5,"
            "' ERROR(%): ',0P,F10.4)"
          : "(5X,'STIFFNESS ESTIMATION, ',' MAX. ITER. REACHED, ',' COMPUTED DEF.: ',1P,E13.5,"
            "' TARGET DEF.: ',E13.5,' ERROR(%): ',0P,F10.4)";
  writeRecord(kStatusFile, layout, p.computed, t.target, 100.0 * error);
  return accepted;
}

void collectSecantSprings(PileEvaluationServices& s, int group, PileStiffness& out) {
  const PileTableRow& pile = s.piles[group];
  const NodeTable& t = s.work.nodes;
  const LateralPileResults& r = s.work.lateral.results;
  out.nIncrements = t.nIncrements;
  out.spacing = t.spacing;
  out.headAxialForce = r.axialForce;
  out.ratioY.fill(0.0);
  out.ratioZ.fill(0.0);
  out.eiY.fill(0.0);
  out.eiZ.fill(0.0);
  const PileProperty& property = s.model.pileProperties[pile.property];
  for (int i = 1; i <= t.nNodes(); ++i) {
    // Node i takes the section at node max(i-1,1): nodes 1 and 2 both use distance 0, node 3 uses
    // h.
    const double at = (std::max(i - 1, 1) - 1) * t.spacing;
    const SectionBendingStiffness ei =
        sectionBendingStiffness(s.response.sections, property, pile.property, at);
    out.eiY[i] = ei.eiY;
    out.eiZ[i] = ei.eiZ;
  }
  for (int k = 1; k <= t.nNodes(); ++k) {
    const int slot = nodeSlot(k);
    const double y = t.deflectionY[slot];
    const double z = t.deflectionZ[slot];
    const double secant = t.soilModulus[slot];
    // Each direction is tested on its own; one that does not move falls back to the node's secant
    // modulus.
    out.ratioY[k] = std::fabs(y) > kNoMovement ? r.y.soilReaction[slot] / y : secant;
    out.ratioZ[k] = std::fabs(z) > kNoMovement ? r.z.soilReaction[slot] / z : secant;
  }
}

void collectPileStiffness(PileEvaluationServices& s, int group, const PileHeadState& head,
                          PileStiffness& out) {
  const PileTableRow& pile = s.piles[group];
  collectSecantSprings(s, group, out);
  // The negated local axial head force over the axial head movement, or the initial axial
  // stiffness when the head does not move.
  out.axialStiffness = secantOr(-head.fLocal[0], head.dLocal[0],
                                initialAxialStiffness(s.response, group, 1));
  // A pinned connection in either lateral direction removes the torsional stiffness.
  const bool pinned = pile.connectY == kPinnedHead || pile.connectZ == kPinnedHead;
  out.torsionalStiffness =
      pinned ? 0.0
             : secantOr(-head.fLocal[3], head.dLocal[3],
                        initialTorsionalStiffness(s.response, group, 1));
}

ErrorCode holdStillNodes(PileEvaluationServices& s, int group, PileStiffness& out) {
  // A node that does not move at all takes the slope its p-y curve starts from.
  Table<double, kMaxIncrements + 1> initial{};
  if (ErrorCode rc = initialModuli(s, s.piles[group], initial); rc != kOk) return rc;
  for (int k = 1; k <= out.nIncrements + 1; ++k) {
    const int slot = nodeSlot(k);
    const double y = s.work.nodes.deflectionY[slot];
    const double z = s.work.nodes.deflectionZ[slot];
    // A node counts as still only when its combined y-z deflection is at most kNoMovement. This
    // overwrites both ratios set by collectSecantSprings, so it must run after that call.
    if (std::sqrt(y * y + z * z) > kNoMovement) continue;
    out.ratioY[k] = out.ratioZ[k] = initial[k];
  }
  return kOk;
}

ErrorCode spacePileBlocks(PileEvaluationServices& s, EstimationPoint& p) {
  const int nPiles = s.piles.NPILES;
  // Every pile starts from a default block; an error returns early and leaves the later piles at
  // their defaults.
  p.piles.piles.assign(static_cast<std::size_t>(nPiles), PileStiffness{});
  for (int g = 1; g <= nPiles; ++g) {
    PileTransformation& tr = s.work.transformation;
    formPileTransformation(s.piles, g, tr);
    PileHeadState head{};
    int failureFlag = 0;
    // The cap displacement at the origin is carried to this pile's head through originToHead.
    ErrorCode rc = evaluatePile(s, g, transform(tr.originToHead, p.displacement), head, failureFlag);
    PileStiffness& pile = p.piles.piles[static_cast<std::size_t>(g - 1)];
    if (rc == kOk) {
      collectPileStiffness(s, g, head, pile);
      rc = holdStillNodes(s, g, pile);
    }
    // A failure in either the evaluation or the moduli pass stops the loop before the pile's block
    // is written.
    if (rc != kOk) return rc;
    writePileBlock(g, pile, false);
  }
  return kOk;
}

ErrorCode writeEquivalentStiffnessFile(PileEvaluationServices& s, EstimationPoint& p,
                                       PileBlocksFunction blocks) {
  writeRecord(kEquivalentStiffness, "(5X,'* EQV. STIFFNESS MATRIX AT ORIGIN *')");
  for (int i = 1; i <= p.ndof; ++i) {
    writeBlanks(kEquivalentStiffness, 5);
    for (int j = 1; j <= p.ndof; ++j) {
      writeReal(kEquivalentStiffness, 19, 5, element(p.tangent, i, j));
    }
    endLine(kEquivalentStiffness);
  }
  const LateralPrintMode mode = s.printMode;
  // The print mode is switched only for the block pass and restored before the result is returned,
  // even when that pass fails.
  s.printMode = LateralPrintMode::EquivalentStiffness;
  const ErrorCode rc = blocks(s, p);
  s.printMode = mode;
  return rc;
}

ErrorCode endEstimationPoint(PileEvaluationServices& s, EstimationPoint& p,
                             PileBlocksFunction blocks) {
  // Reset on every call; it is set to true only when a completed level passes the target test, or
  // has none.
  p.accepted = false;
  if (p.end == EstimationEnd::Flexibility) {
    // A pile that did not close leaves its record too: one record per analysis.
    writeFlexibilityRecords(p);
    return kOk;
  }
  // Partial or failed stiffness levels write nothing and still return kOk.
  if (p.outcome != CapOutcome::Completed) return kOk;
  if (p.target.on && !targetAccepted(p)) return kOk;
  p.accepted = true;
  return writeEquivalentStiffnessFile(s, p, blocks);
}

}  // namespace tavro
