// One Newton iteration of the plate at a load factor, and the listings of a converged
// increment: displacements, reactions, stress resultants with their extremes, and the step
// data with the resultants carried to the nodes.
//
// The increment loop that drives the iterations (steps, halving, the piles' evaluation) is the
// caller's: it passes the piles' terms in through `ElementTerms`.
#pragma once

#include <functional>
#include <vector>

#include "io/error_code.h"
#include "plate/frontal_solver.h"
#include "plate/plate_element.h"
#include "plate/plate_model.h"

namespace tavro {

/// The displacement state of a solution, 6 values per node (node n at 6(n - 1)).
struct PlateState {
  std::vector<double> ASDIS;      // total at the end of the last converged increment
  std::vector<double> TSDIS;      // accumulated within the current increment
  std::vector<double> DSDIS;      // the correction of the last iteration
  std::vector<double> reactions;  // of the last iteration, at restrained freedoms
};

/// Zero displacements and reactions sized for the model.
void resetPlateState(const PlateModel& m, PlateState& s);

/// The norms of one iteration: of the assembled residual (RHS over freedoms 1-3, RRHS over
/// 4-6), of the correction (D, R) and of the increment's displacement (U, RU), and the ratios
/// ERR1 = D/U and ERR2 = R/RU (D and R alone when U or RU is 0).
struct PlateIterationNorms {
  double RHS = 0.0, RRHS = 0.0, D = 0.0, R = 0.0, U = 0.0, RU = 0.0, ERR1 = 0.0, ERR2 = 0.0;
};

/// True when a later iteration (not the first of its increment) has converged: translations
/// by ERR1, RHS, D or U, rotations by ERR2, RRHS, R or RU.
bool plateIterationConverged(const PlateIterationNorms& n);

/// The heading of an increment attempt (step, TCUR, DTCUR) to the console, log and trace.
void writePlateStepLine(const PlateChannels& ch, int step, double TCUR, double DTCUR);

/// The norms of iteration k in full to the log and trace, ERR1 and ERR2 to the console.
void writePlateIterationLine(const PlateChannels& ch, int k, const PlateIterationNorms& n);

/// The end of the increments below the smallest one allowed, to the console and log.
void writePlateBelowMinimum(const PlateChannels& ch);

/// Terms that act on an element beyond the plate and the deck's springs and loads (the piles):
/// called with the element's total displacement after its internal forces are in r.
using ElementTerms = std::function<ErrorCode(int e, const double* u, ElementSystem& s)>;

/// One iteration at load factor `lambda`: every element's system at the displacement
/// ASDIS + TSDIS (stiffness, r = -K·u, then `extra` when it is set, then the loads times
/// lambda), solved by the frontal solution into DSDIS; TSDIS += DSDIS. Writes the iteration
/// trace (DSDIS, TSDIS and their sum with ASDIS) to the trace channel.
ErrorCode plateIteration(const PlateModel& m, const PlateChannels& ch, double lambda,
                         const ElementTerms& extra, PlateState& state, FrontalWork& work,
                         PlateIterationNorms& norms);

/// Writes the listings of converged increment `step` at load factor `TCUR` for the total
/// displacement ASDIS: displacements, reactions, the resultants at every integration point
/// and their extremes to the listing; the step's block to the step data file, with the heading
/// of the file before the first step.
ErrorCode writePlateResults(const PlateModel& m, const PlateChannels& ch, int step, double TCUR,
                            bool firstStep, const PlateState& state);

/// The resultants of every node: the values at the integration points of the elements around
/// it, weighted by the inverse square of their distance to it (a point on the node itself
/// gives it its value alone). 8 values per node.
ErrorCode nodalResultants(const PlateModel& m, const std::vector<double>& displacement,
                          std::vector<double>& out);

}  // namespace tavro
