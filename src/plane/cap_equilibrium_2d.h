// Cap equilibrium of a plane frame: the cap displacement (X, Y, rotation about Z) at which the
// rows' reactions and the embedded cap's resistance balance the applied load. The increment
// loop, halving, failure summary and outcome are the rigid cap's; the plane cap differs in its
// stiffness (central differences of the whole foundation at the origin), its inverse (the
// adjugate), its convergence floors (1e-10, never relaxed) and its tables.
#pragma once

#include "group/cap_equilibrium.h"
#include "group/pile_evaluation.h"
#include "io/error_code.h"
#include "model/analysis_model.h"
#include "model/pile_table.h"
#include "model/vector6.h"

namespace tavro {

struct ResultRecorder;  // report/result_tables.h

/// The steps of the central differences, held in single precision: 2.54e-7 for translations in
/// SI units and 1e-5 otherwise, 1e-8 for the rotation.
struct PlaneDifferenceSteps {
  double translation;
  double rotation;
};
PlaneDifferenceSteps planeDifferenceSteps(int unitsCode);

/// Inverts K in place by its adjugate. False, with K unchanged, when |det K| is not above 1e-14.
bool invertPlaneStiffness(Matrix3& K);

/// The passive resistance of the embedded cap: the horizontal force E and its moment Mc about
/// the origin, both against the cap's horizontal movement, and the X at which E acts.
struct PlaneCapPassive {
  double force;     // E, negated when D_Y < 0
  double moment;    // Mc, negated when D_Y < 0
  double position;  // X of the resultant; `headX` when the cap resists nothing
};

/// From the cap's soil reaction per length `capReaction`, the ground offset of the p-y
/// evaluation (the cap is embedded by |offset| when the offset is below -1e-6), the cap
/// thickness and the X of the pile heads: over the embedded depth h (at most the thickness)
/// the reaction grows linearly from pt at the top to pc at the pile heads. The cap adds
/// (0, -E, Mc) to the reactions on it.
PlaneCapPassive planeCapPassive(double dY, double capReaction, double groundOffset,
                                double capThickness, double headX);

/// One case or combination of a plane frame, with c.load holding (V, H, M) at 0, 1 and 5 and
/// the solution given back at the same places; a recorder is given the load and the
/// displacement at the origin in the same places, and the rows through the reporting pass. Returns 0 (the engineering outcome is in `out`
/// and the case status log), 4 on a stop request, or the code of a row evaluation.
ErrorCode solveCapEquilibrium2D(PileEvaluationServices& s, const CapCase& c, CapSolution& out);

/// The same on the process-wide tables of the run, for the load (V, H, M) at the origin. With
/// `legacyEcho` 2 or more (the printed-curves value of the input) the older echo of the input
/// comes first. An analysis of the stiffness estimation (`estimation` given) ends with its
/// records instead of the reporting pass.
ErrorCode solvePlaneCap(AnalysisModel& m, const PileTable& piles, const PileLoads& loads,
                        bool combination, int number, const Vector3& load,
                        const ResultRecorder* recorder = nullptr, int legacyEcho = 0,
                        EstimationPoint* estimation = nullptr);

}  // namespace tavro
