// The pool of runs on one machine: every run of a batch as its own `tavro run` process (the
// same executable, started by fork and exec, never through a shell), a few at a time, each
// followed to its end and recorded in its folder; a time limit and Ctrl-C stop a run through
// its stop-request file first and kill it only when it does not heed the request.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "batch/batch_plan.h"
#include "batch/batch_record.h"

namespace tavro::batch {

/// How one run ended, as the pool saw it.
struct RunEnd {
  bool started = false;       // false: the process could not be started
  std::string startProblem;   // why not
  bool exited = false;        // the process exited (else a signal ended it)
  int exitStatus = 0;         // when exited
  int signal = 0;             // when ended by a signal
  bool timedOut = false;      // the pool asked it to stop at the time limit
  bool interrupted = false;   // the pool asked it to stop because the batch was interrupted
  int interruptSignal = 0;    // SIGINT or SIGTERM, when interrupted
  bool killedByPool = false;  // the pool killed it: no end within the grace, or a second signal
  double timeoutSeconds = 0;  // the limit in force
  double graceSeconds = 0;    // the grace in force
  double seconds = 0;         // wall time
  std::filesystem::path log;  // the file that holds the run's stdout and stderr
};

/// The outcome and reason that a run's end gives its record.
using OutcomeOfEnd = std::function<void(const RunEnd&, std::string& outcome, std::string& reason)>;

/// What the pool tells while it works, for a progress line.
struct PoolEvent {
  enum class Kind { kStarted, kEnded, kStopping, kTick };
  Kind kind = Kind::kTick;
  const BatchRun* run = nullptr;       // kStarted, kEnded, kStopping (null: every run)
  const BatchRecord* record = nullptr; // kEnded
  std::string why;                     // kStopping: the reason in a few words
  int total = 0;                       // runs of the batch, skipped ones included
  int ended = 0;                       // ended or skipped
  int running = 0;
  int failed = 0;
  double elapsedSeconds = 0;
};

struct PoolOptions {
  int jobs = 1;                 // runs at a time
  int threadsPerRun = 0;        // --threads of each run; 0: not given (the machine's cores)
  double timeoutSeconds = 0;    // 0: no limit
  double graceSeconds = 5;      // from the stop request to the kill
  int skipped = 0;              // runs of the batch left out (complete already): for the counts
  std::string executable = "/proc/self/exe";
  OutcomeOfEnd outcomeOf;       // required
  std::function<void(const PoolEvent&)> onEvent;  // may be empty
};

struct PoolResult {
  int interruptSignal = 0;     // the signal that interrupted the batch; 0 none
  std::vector<int> notStarted; // plan indices of runs the interrupt kept from starting
};

/// Runs `runs` in their order, `options.jobs` at a time, and writes each run's record in its
/// folder when it ends. SIGINT and SIGTERM are taken by the pool while it works: the first asks
/// every running run to stop through its stop-request file and starts no other, the second
/// kills them; the pool returns only when every process it started has ended.
void runPool(const std::vector<const BatchRun*>& runs, const PoolOptions& options,
             PoolResult& result);

/// The stop-request file of a run: OUTDIR/STEM.stop, STEM the input's stem.
std::filesystem::path stopFileOf(const BatchRun& run);
/// The results of a run for people: OUTDIR/STEM.json.
std::filesystem::path resultsFileOf(const BatchRun& run);

}  // namespace tavro::batch
