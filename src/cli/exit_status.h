// The exit status of the tavro command: one number per class of outcome, so that a script can
// tell a completed run, a stop, a bad input and a failed analysis apart without reading files.
#pragma once

#include "io/error_code.h"

namespace tavro::cli {

/// The exit statuses of `tavro run` and `tavro check`, one per class of outcome.
enum ExitStatus : int {
  kExitCompleted = 0,      // result code 0; for check: the input is valid
  kExitAnalysisError = 1,  // an error found by the analysis: result codes 1-35 but 4, 106, 107
  kExitUsage = 2,          // the command line is not understood
  kExitIncomplete = 3,     // result code 0, but some analysis did not complete its whole load
  kExitStopped = 4,        // a stop request ended the run: result code 4
  kExitInputError = 5,     // the input data file is wrong: result codes 103, 104, 105
  kExitNotAvailable = 6,   // the input needs a piece this version lacks: result code 198
  kExitInternal = 7,       // an internal failure: result code 199
  kExitOtherCode = 8,      // any other result code
  kExitFiles = 9,          // a file problem: the input or output directory, result 101, 102, 109
};

/// The class of a result code of the engine.
ExitStatus exitStatusOf(ErrorCode code);

/// The exit status of `tavro run`: the class of the result code, except that a run that
/// completed while some load case or combination did not (a partial solution, no convergence,
/// a singular stiffness matrix) exits with kExitIncomplete.
ExitStatus exitStatusOfRun(ErrorCode code, bool someAnalysisIncomplete);

/// The exit status of `tavro batch` from the outcomes of its runs: kExitCompleted when every
/// run completed, kExitIncomplete when every run ended but some analyses did not complete,
/// kExitAnalysisError when some run failed (did not start, crashed, was killed, timed out or
/// ended with an error), kExitStopped when the batch itself was stopped before its end.
ExitStatus exitStatusOfBatch(int incompleteRuns, int failedRuns, bool batchStopped);

/// A few words naming the class, for messages ("input data error").
const char* exitStatusName(ExitStatus status);

}  // namespace tavro::cli
