// The plate solved alone on a deck, without piles: the deck's own load steps (DT from TINI to
// TEND, halved down to DTMIN, MAXITER iterations each), its listing, step data and solution
// log in files of their own. Pile points of the deck take no part.
#pragma once

#include <string>

#include "io/error_code.h"
#include "plate/plate_model.h"
#include "plate/plate_solution.h"

namespace tavro {

/// How a solution on the deck's load steps ended.
struct PlateDeckOutcome {
  int steps = 0;              // converged increments
  double reached = 0.0;       // the load factor of the last converged increment (TINI: none)
  bool belowMinimum = false;  // an increment failed at DTMIN: the load stops at `reached`
  int pilePoints = 0;         // pile points of the deck, which take no part
};

/// The deck's load steps checked for a solution that ends: DT above 0, TEND above TINI, DTMIN
/// above 0, at most 100000 steps. Empty, or what is wrong, naming the deck line of the time-stepping record.
std::string plateTimeSteppingProblem(const PlateModel& m, const std::string& deckName);

/// Solves the read deck `m` on its own load steps: the load factor TCUR from TINI + DT to TEND
/// (a first or last increment beyond TEND ends on it), each increment iterated to convergence
/// within MAXITER iterations, a failed one retried at half the increment above the last converged
/// factor until the increment falls below DTMIN. Writes the steps and iterations to the log
/// and console, the listing and step data of every converged increment, and "END_STEP_DATA".
/// Returns 0 (also when the increments ended below DTMIN: see `outcome`) or 108 for an element
/// of no area or a singular system.
ErrorCode solvePlateDeck(const PlateModel& m, const PlateChannels& ch, PlateState& state,
                         PlateDeckOutcome& outcome);

/// Reads the deck at `deckPath` and solves it alone, writing the listing, the step data and
/// the solution log to the three files named (created or emptied; opened on channels of its
/// own and closed before it returns). Returns 0 (see `outcome` for a solution that ended below
/// DTMIN), 102 when the deck cannot be read or an output file cannot be opened, 109 when one
/// cannot be written, or 108 for a deck that fails its reading or checks, an element of no
/// area or a singular system; the error detail says what and, where the reader knows it, on
/// which line.
ErrorCode runPlateDeck(const std::string& deckPath, const std::string& listingPath,
                       const std::string& stepDataPath, const std::string& logPath,
                       PlateDeckOutcome& outcome);

}  // namespace tavro
