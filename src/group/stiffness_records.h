// What an analysis of the cap stiffness estimation ends with instead of the reporting pass:
// the flexibility records of one loaded freedom and level on the two stiffness work files, or,
// for a level of the stiffness scheme, the target test and the equivalent stiffness file with
// every pile's secant stiffnesses, kept in memory at full precision for the matrix at the origin.
#pragma once

#include <vector>

#include "group/cap_equilibrium.h"
#include "group/pile_evaluation.h"
#include "io/error_code.h"
#include "io/table.h"
#include "model/analysis_model.h"
#include "model/vector6.h"

namespace tavro {

/// The secant stiffnesses of one pile at a converged level.
struct PileStiffness {
  int nIncrements;  // n; the pile has n+1 nodes
  double spacing;   // h
  double headAxialForce;      // compression positive, times the pile's axial load factor
  double axialStiffness;      // axial force over axial head movement (or the curve's slope)
  double torsionalStiffness;  // torque over twist (or the curve's slope); 0 for a pinned head
  /// p/y of each lateral direction at node k = 1 .. n+1, soil reaction over deflection; a
  /// direction that does not move takes the node's secant modulus, and a node that does not
  /// move at all the initial modulus of its p-y curve.
  Table<double, kMaxIncrements + 1> ratioY;
  Table<double, kMaxIncrements + 1> ratioZ;
  /// The linear bending stiffness of node i for deflection in y and z: the section values at
  /// node max(i - 1, 1).
  Table<double, kMaxIncrements + 1> eiY;
  Table<double, kMaxIncrements + 1> eiZ;
};

/// Every pile's secant stiffnesses, pile g at [g - 1].
struct PileStiffnessState {
  std::vector<PileStiffness> piles;
};

/// Deflections and twists not above this count as none.
inline constexpr double kNoMovement = 1.0E-14;

enum class EstimationEnd {
  Flexibility,  // one load component alone: the work records
  Stiffness,    // a level of the stiffness scheme: target test, equivalent stiffness file
};

/// The target test of a level in the target-deflection basis.
struct TargetTest {
  bool on = false;
  int dof = 0;                  // 1..6, the cap freedom compared
  double target = 0.0;          // t
  double tolerancePercent = 0.0;
  bool lastIteration = false;   // the iteration limit is reached with this analysis
};

/// One analysis of the estimation: what it is, and what the solver leaves for it. A cap of
/// `ndof` freedoms holds freedom i of its vectors and matrices at place i (1-based): a plane
/// cap its vertical, horizontal and rotational freedoms at 1, 2 and 3.
struct EstimationPoint {
  EstimationEnd end = EstimationEnd::Stiffness;
  int ndof = 6;  // set by the solver: 6 for a cap in space, 3 for a plane cap
  int level = 0;  // flexibility: level s
  int dof = 0;    // flexibility: the loaded freedom j
  TargetTest target;
  // Where the estimation stands, for the progress file: the freedom j of `count` in the
  // flexibility scheme, the point of `count` in the stiffness scheme.
  int progress = 0;
  int progressCount = 0;

  // Set by the solver.
  CapOutcome outcome = CapOutcome::CapNotConverged;
  double lastConvergedFactor = 0.0;
  Vector6 displacement{};  // D of the last converged state
  Vector6 load{};          // the load carried there: lastConvergedFactor times F_total
  Matrix6 tangent{};       // the stiffness of the last cap iteration, -dR/dD
  double computed = 0.0;   // target basis: the displacement of the chosen freedom
  bool accepted = false;   // a stiffness level that gives a stiffness: `piles` is filled
  PileStiffnessState piles;
};

/// The records of a flexibility analysis on work file B (channel 12) and work file A (channel
/// 11): the load and displacements, then the flexibility column D/F_j; a failed analysis
/// writes its level negated with zeros, a partial one negated with the flexibility of the load
/// it carried, so that no stiffness is formed from either.
void writeFlexibilityRecords(const EstimationPoint& p);

/// The target test of a completed level in the target-deflection basis: the computed and
/// target displacements and the error to the runtime status file; true when within the
/// tolerance.
bool targetAccepted(EstimationPoint& p);

/// Evaluates every pile (or plane row) once more at the displacement of `p`, collects its
/// secant stiffnesses into `p.piles` and writes its block of the equivalent stiffness file.
using PileBlocksFunction = ErrorCode (*)(PileEvaluationServices& s, EstimationPoint& p);

/// The blocks of the piles of a cap in space.
ErrorCode spacePileBlocks(PileEvaluationServices& s, EstimationPoint& p);

/// The equivalent stiffness file after a level: the ndof × ndof tangent stiffness of the last
/// iteration, then the piles' blocks written by `blocks`.
ErrorCode writeEquivalentStiffnessFile(PileEvaluationServices& s, EstimationPoint& p,
                                       PileBlocksFunction blocks);

/// Ends an analysis of the estimation (called by the cap solver once the outcome is known,
/// with `p` holding it): the flexibility records, or for a completed stiffness level the target
/// test and the equivalent stiffness file with the piles' blocks of `blocks`. The case status
/// line follows it.
ErrorCode endEstimationPoint(PileEvaluationServices& s, EstimationPoint& p,
                             PileBlocksFunction blocks);

/// The secant stiffnesses of pile `group` just evaluated into `s.work` at the global head
/// displacement `head.dGlobal`.
void collectPileStiffness(PileEvaluationServices& s, int group, const PileHeadState& head,
                          PileStiffness& out);

/// What every pile shares of its secant stiffnesses, from the evaluation just made into
/// `s.work`: the nodes, the element length, the head axial force, the bending stiffnesses and
/// the p/y ratios of each direction (a direction that does not move takes the node's secant
/// modulus).
void collectSecantSprings(PileEvaluationServices& s, int group, PileStiffness& out);

/// The nodes of the pile just evaluated into `s.work` that do not move at all take the
/// initial modulus of their p-y curves as their ratios.
ErrorCode holdStillNodes(PileEvaluationServices& s, int group, PileStiffness& out);

/// The block of pile `group` in the equivalent stiffness file: its stiffness line (the head
/// axial force, the axial and, in space, the torsional stiffness) and one line per node (the
/// ratios of both directions in space, of the one lateral direction of a plane row).
void writePileBlock(int group, const PileStiffness& p, bool plane);

}  // namespace tavro
