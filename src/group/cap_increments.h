// The pieces of the cap equilibrium that the rigid cap in space and the plane cap share: the
// start of a case, the increment loop with its halving, the norms and convergence tests of one
// iteration, the status lines, the failure summary and the outcome. Each solver brings its own
// iteration (how it forms the reactions, the stiffness and the correction).
//
// A plane cap displacement (X, Y, rotation about Z) travels in the six-component vectors of the
// loop at the places the same motion of a cap in space takes: 0, 1 and 5.
#pragma once

#include <array>

#include "group/cap_equilibrium.h"
#include "group/cap_passive.h"
#include "group/pile_evaluation.h"
#include "group/stiffness_records.h"
#include "io/error_code.h"
#include "model/analysis_model.h"
#include "model/vector6.h"

namespace tavro {

/// The state of one case through its increments and iterations.
struct CaseState {
  Vector6 total;  // F_total
  Vector6 D{};
  Vector6 increment{};  // D_inc
  Vector6 converged{};  // D_conv
  Vector6 R{};
  Vector6 correction{};
  double currentFactor = 0.0;
  double stepFactor = 0.0;
  double minimumStep = 0.0;
  double lastConvergedFactor = 0.0;
  bool anyConverged = false;
  bool failed = false;
  int step = 0;
  int increments = 0;
  int iterations = 0;
  int lastIncrementIterations = 0;  // of the last converged increment
  CapPassiveForce passive{};           // of the last iteration
  CapPassiveForce convergedPassive{};  // of the last converged increment
  // The cap displacement and applied load the reduction factors were formed from in the last
  // iteration, and in the iteration that converged last: the report reuses the latter.
  Vector6 factorD{};
  Vector6 factorF{};
  Vector6 convergedFactorD{};
  Vector6 convergedFactorF{};
  Matrix6 tangent{};  // K of the last iteration that formed one
  // The unknowns of a cap that is not a rigid body (the plate of a flexible cap), which its
  // iteration keeps; D then holds the displacement at the origin.
  void* solverState = nullptr;
};

enum class IterationResult { Converged, NotConverged, Forced };

/// One Newton-Raphson iteration k at st.D: sets st.R, corrects st.D and st.increment, and says
/// whether the increment converged, not yet, or must be halved at once (Forced).
using CapIteration = ErrorCode (*)(PileEvaluationServices& s, const CapCase& c, CaseState& st,
                                   int k, IterationResult& result);

/// Resets the failure state, the print mode and the cap deflection the cap pass reads, writes
/// the status heading and sets the first load factor and the smallest step.
void startCase(PileEvaluationServices& s, const CapCase& c, CaseState& st, CapSolution& out);

/// The load factor the case starts from and the smallest step it may halve to, so that no case
/// needs more than 1/minimum increments. An increment factor above 1, or not above 0, would
/// never carry the load: the case is then analysed in one increment. A minimum of zero or below
/// would halve for ever: it is taken as 0.001. A factor below the minimum is raised to it. The
/// status file notes each change.
void setIncrementControls(const AnalysisModel& m, CaseState& st);

/// The increments of the case, each iterated by `iterate` to convergence or halved. Returns
/// the first nonzero code of an iteration.
ErrorCode runIncrements(PileEvaluationServices& s, const CapCase& c, CaseState& st,
                        CapIteration iterate);

/// The group reduction factors for the cap displacement D and the applied load F.
void updateFactors(PileEvaluationServices& s, const Vector6& D, const Vector6& F);

/// Norms at or below `floor` count as converged, and from iteration `relaxedFrom` on those at
/// or below `relaxedFloor`.
struct NormFloors {
  double floor;
  double relaxedFloor;
  int relaxedFrom;
};

/// The start of iteration k of the increment: clears the failure state, rewrites the progress
/// file, reads the stop request (code 4), forms the applied load F of the current factor and
/// the reduction factors of D and F.
ErrorCode beginIteration(PileEvaluationServices& s, const CapCase& c, CaseState& st, int k,
                         Vector6& F);

/// After the correction of iteration k: the norms to the runtime status file, and whether both
/// the translations and the rotations have converged (never at k = 1).
bool incrementConverged(const CurrentAnalysis& cur, const CaseState& st, int k,
                        const NormFloors& floors);

/// The warning of a singular cap stiffness, and the failure flag 2.
void singularStiffness(PileEvaluationWork& w);

/// The warnings of the piles beyond their curves in the last evaluation, with the texts the
/// piles left in the pile failure work file.
void writeFailureSummary(PileEvaluationServices& s);

CapOutcome outcomeOf(const PileEvaluationWork& w, const CaseState& st);

/// Whether a case that ended so reports its results (Table L and the pile tables).
inline bool reportsResults(CapOutcome outcome) {
  return outcome == CapOutcome::Completed || outcome == CapOutcome::Partial;
}

/// The case status log line of the outcome.
void writeOutcome(CapOutcome outcome, double factor);

/// The failure summary and the outcome of the case, copied into `out`, without a status line.
CapOutcome settleCase(PileEvaluationServices& s, const CaseState& st, CapSolution& out);

/// The same; a case that reports no
/// results gets its status line here and the displacement of its last converged increment.
CapOutcome concludeCase(PileEvaluationServices& s, const CaseState& st, CapSolution& out);

/// The warning that the results are for `factor` of the load, to the report and summary file.
void writePartialLoadWarning(double factor);

/// What an analysis of the stiffness estimation hands over, by the kind of cap: its freedoms,
/// where each travels in the loop's six-component vectors, and the piles' (or rows') blocks of
/// the equivalent stiffness file.
struct CapFreedoms {
  int count;                // 6 in space, 3 in the plane
  std::array<int, 6> place;  // freedom i + 1 at place[i] of the loop's vectors
  PileBlocksFunction pileBlocks;
};

/// Ends an analysis of the estimation in place of the reporting pass: the converged state of
/// `st` handed to `p` with freedom i at place i, the estimation's records, then the status
/// line; a level that must be iterated again on its load factor is noted as such.
ErrorCode endEstimationAnalysis(PileEvaluationServices& s, const CaseState& st,
                                CapOutcome outcome, EstimationPoint& p,
                                const CapFreedoms& freedoms);

/// A solver's reporting pass over the converged state it reports: Table L and its piles' (or
/// rows') tables.
using CapReportPass = ErrorCode (*)(PileEvaluationServices& s, const CapCase& c, CaseState& st,
                                    CapOutcome outcome);

/// One case from its first increment to its end: the increments iterated by `iterate`, then
/// the end of an estimation analysis over `freedoms`, or else the outcome and, when the case
/// reports results, `report` over the last converged state with its reduction factors.
ErrorCode solveCase(PileEvaluationServices& s, const CapCase& c, CapSolution& out,
                    CapIteration iterate, const CapFreedoms& freedoms, CapReportPass report);

}  // namespace tavro
