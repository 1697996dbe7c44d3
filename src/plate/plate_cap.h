// The flexible cap of one case: the plate on the piles, loaded in increments of the load factor
// by the cap's own increment loop and halving rule, each increment iterated by Newton steps of
// the plate with the piles' terms, then the listings of every converged increment and one
// reporting pass of the piles at the final displacement.
#pragma once

#include "group/cap_equilibrium.h"
#include "group/pile_evaluation.h"
#include "io/error_code.h"
#include "plate/plate_model.h"
#include "plate/plate_piles.h"
#include "plate/plate_solution.h"

namespace tavro {

/// What a solved flexible cap leaves: the plate's state and the piles' terms at its last
/// converged displacement, the converged increments and the origin node's displacement.
struct PlateCapResult {
  PlateState state;
  PlatePileTerms terms;
  int steps = 0;  // converged increments
};

/// Solves case `c` on the plate `m` (its loads already the case's, at factor 1). The load
/// factor runs from the analysis's increment factor to 1, halving as the rigid cap does; the
/// deck's time stepping is not read. The listings go to `ch`; the reporting pass of the piles
/// runs when an increment converged, and "END_STEP_DATA" closes the step data. Returns 4 on a
/// stop request, the code of a pile evaluation, or 108 when the plate cannot be solved; the
/// engineering outcome is in `out` and the case status log.
ErrorCode solvePlateCap(PileEvaluationServices& s, const PlateModel& m, const PlateChannels& ch,
                        const CapCase& c, CapSolution& out, PlateCapResult& result);

}  // namespace tavro
