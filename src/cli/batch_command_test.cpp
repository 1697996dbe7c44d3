#include "cli/batch_command.h"

#include <gtest/gtest.h>

#include <csignal>

#include "cli/exit_status.h"
#include "test_support.h"

namespace tavro::cli {
namespace {

using batch::RunEnd;

RunEnd exitedWith(int status) {
  RunEnd e;
  e.started = true;
  e.exited = true;
  e.exitStatus = status;
  e.timeoutSeconds = 2;
  e.graceSeconds = 5;
  return e;
}

RunEnd signalled(int sig) {
  RunEnd e = exitedWith(0);
  e.exited = false;
  e.signal = sig;
  return e;
}

template <class Change>
RunEnd with(RunEnd e, Change change) {
  change(e);
  return e;
}

// Every way a run can end gives the outcome and the reason of its record: a run that ended on
// its own keeps its outcome even when a stop was asked at the same time; every other end says
// which of a stop request, a kill, a crash or an error it was.
TEST(BatchOutcome, EveryWayARunEnds) {
  struct Case {
    const char* what;
    RunEnd end;
    const char* outcome;
    const char* reason;
  };
  const auto timedOut = [](RunEnd& e) { e.timedOut = true; };
  const auto interrupted = [](RunEnd& e) {
    e.interrupted = true;
    e.interruptSignal = SIGINT;
  };
  const auto killed = [](RunEnd& e) { e.killedByPool = true; };
  const Case cases[] = {
      {"completed", exitedWith(0), "completed", ""},
      {"incomplete", exitedWith(3), "incomplete", "some analyses did not complete"},
      {"input error", exitedWith(5), "failed", "input data error (exit status 5)"},
      {"analysis error", exitedWith(1), "failed", "analysis error (exit status 1)"},
      {"file problem", exitedWith(9), "failed", "file error (exit status 9)"},
      {"stopped by someone", exitedWith(4), "failed",
       "stopped by a request in its stop-request file (exit status 4)"},
      {"not executed", exitedWith(127), "failed",
       "exit status 127: the command could not be started"},
      {"crash", signalled(SIGSEGV), "failed", "crashed: signal 11 (Segmentation fault)"},
      {"killed from outside", signalled(SIGKILL), "failed", "killed by signal 9 (Killed)"},
      {"time limit, stopped", with(exitedWith(4), timedOut), "failed",
       "timed out after 2 s: stopped through its stop request"},
      {"time limit, ended anyway", with(exitedWith(0), timedOut), "completed", ""},
      {"time limit, killed after the grace", with(with(signalled(SIGKILL), timedOut), killed),
       "failed", "timed out after 2 s: killed 5 s after its stop request"},
      {"time limit, then an error", with(exitedWith(5), timedOut), "failed",
       "timed out after 2 s, then ended with exit status 5 (input data error)"},
      {"Ctrl-C, stopped", with(exitedWith(4), interrupted), "failed",
       "the batch was stopped by Ctrl-C: stopped through its stop request"},
      {"Ctrl-C twice", with(with(signalled(SIGKILL), interrupted), killed), "failed",
       "the batch was stopped by Ctrl-C: killed"},
      {"SIGTERM to the batch", with(exitedWith(4), [](RunEnd& e) {
         e.interrupted = true;
         e.interruptSignal = SIGTERM;
       }),
       "failed", "the batch received SIGTERM: stopped through its stop request"},
      {"end not seen", signalled(0), "failed", "the end of the run could not be seen"},
      {"not started", with(RunEnd{}, [](RunEnd& e) { e.startProblem = "cannot create the folder"; }),
       "failed", "not started: cannot create the folder"},
  };
  for (const Case& c : cases) {
    std::string outcome = "x", reason = "x";
    outcomeOfRunEnd(c.end, outcome, reason);
    EXPECT_EQ(outcome, c.outcome) << c.what;
    EXPECT_EQ(reason, c.reason) << c.what;
  }
}

// A run that ended with an error gets the line of its log that names the error, the message
// under the class of the error, or the command's own problem; a run that ended well does not.
TEST(BatchOutcome, ErrorsCarryTheLineOfTheLogThatTellsThem) {
  struct Case {
    const char* what;
    int status;
    std::string log;
    const char* reason;
  };
  const Case cases[] = {
      {"input error", 5,
       "report:  a.out\ntavro: input data error (result code 103)\n  * ERROR READING INPUT DATA *\n"
       "  /x/a.inp, line 6: expected a real for capThickness, found 'X'\nsummary: a.sum\n",
       "input data error (exit status 5): /x/a.inp, line 6: expected a real for capThickness, "
       "found 'X'"},
      {"file problem", 9, "tavro run: the input data file 'a.inp' does not exist\n",
       "file error (exit status 9): tavro run: the input data file 'a.inp' does not exist"},
      {"nothing to tell", 1, "report:  a.out\n", "analysis error (exit status 1)"},
      {"completed", 0, "  some line\n", ""},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    RunEnd end = exitedWith(c.status);
    end.log = dir.path() / "batch-run.log";
    testing::writeFile(end.log.string(), c.log);
    std::string outcome, reason;
    outcomeOfRunEnd(end, outcome, reason);
    EXPECT_EQ(reason, c.reason) << c.what;
  }
}

TEST(BatchOutcome, ProgressTellsTheCountsAndTheTimeLeft) {
  struct Case {
    int total, ended, running, failed;
    double elapsed;
    const char* text;
  };
  const Case cases[] = {
      {10, 0, 2, 0, 3.0, "0/10 done, 2 running, 0 failed, 3.0 s"},
      // A quarter done in 10 s: three quarters take about 30 s more.
      {8, 2, 2, 1, 10.0, "2/8 done, 2 running, 1 failed, 10.0 s, about 30.0 s left"},
      {4, 4, 0, 0, 75.0, "4/4 done, 0 running, 0 failed, 1:15"},
  };
  for (const Case& c : cases) {
    batch::PoolEvent e;
    e.total = c.total;
    e.ended = c.ended;
    e.running = c.running;
    e.failed = c.failed;
    e.elapsedSeconds = c.elapsed;
    EXPECT_EQ(batchProgressText(e), c.text);
  }
}

}  // namespace
}  // namespace tavro::cli
