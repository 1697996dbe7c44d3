#include "batch/run_pool.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "test_support.h"

namespace tavro::batch {
namespace {
namespace fs = std::filesystem;

// Stand-ins for `tavro run` that behave in the ways a run can: each is started as the pool
// starts a run, with "run INPUT --outdir OUTDIR --quiet" as its arguments.
constexpr const char* kHeedsStop =  // ends with exit status 4 once its stop file holds 1
    "#!/bin/sh\nstop=\"$4/$(basename \"$2\" .inp).stop\"\necho started\n"
    "while ! grep -q 1 \"$stop\" 2>/dev/null; do sleep 0.02; done\nexit 4\n";
constexpr const char* kIgnoresStop = "#!/bin/sh\nexec sleep 30\n";
constexpr const char* kCrashes = "#!/bin/sh\nkill -SEGV $$\n";
constexpr const char* kFails = "#!/bin/sh\necho 'tavro: error' >&2\nexit 5\n";
constexpr const char* kCompletes = "#!/bin/sh\nexit 0\n";

class RunPool : public ::testing::Test {
 protected:
  testing::TempDir dir;

  // A plan of runs that each start `script`.
  std::vector<BatchRun> runs(int count) {
    std::vector<BatchRun> made;
    for (int k = 1; k <= count; ++k) {
      BatchRun r;
      r.index = k;
      r.name = "r" + std::to_string(k);
      r.input = dir.path() / (r.name + ".inp");
      r.outdir = dir.path() / "out" / r.name;
      testing::writeFile(r.input.string(), "input\n");
      made.push_back(r);
    }
    return made;
  }
  PoolOptions options(const char* script) {
    const std::string file = dir.file("stand-in-" + std::to_string(scripts_++));
    testing::writeFile(file, script);
    fs::permissions(file, fs::perms::owner_all);
    PoolOptions o;
    o.executable = file;
    o.graceSeconds = 0.3;
    o.outcomeOf = [this](const RunEnd& end, std::string& outcome, std::string& reason) {
      ends_.push_back(end);
      outcome = end.exited && end.exitStatus == 0 ? kOutcomeCompleted : kOutcomeFailed;
      reason = "seen";
    };
    return o;
  }
  std::vector<RunEnd> ends_;

 private:
  int scripts_ = 0;
};

std::vector<const BatchRun*> pointers(const std::vector<BatchRun>& runs) {
  std::vector<const BatchRun*> p;
  for (const BatchRun& r : runs) p.push_back(&r);
  return p;
}

// Each way a run ends is seen as it is: a run that heeds its stop request at the time limit, one
// that does not and is killed after the grace, a crash, an error, a completed run.
TEST_F(RunPool, EveryWayARunEndsIsSeen) {
  struct Case {
    const char* what;
    const char* script;
    double timeout;
    bool exited;
    int statusOrSignal;
    bool timedOut, killed;
  };
  const Case cases[] = {
      {"heeds its stop request", kHeedsStop, 0.2, true, 4, true, false},
      {"ignores its stop request", kIgnoresStop, 0.2, false, SIGKILL, true, true},
      {"crashes", kCrashes, 0, false, SIGSEGV, false, false},
      {"fails", kFails, 0, true, 5, false, false},
      {"completes", kCompletes, 10, true, 0, false, false},
  };
  for (const Case& c : cases) {
    ends_.clear();
    const std::vector<BatchRun> plan = runs(1);
    PoolOptions o = options(c.script);
    o.timeoutSeconds = c.timeout;
    PoolResult result;
    runPool(pointers(plan), o, result);
    ASSERT_EQ(ends_.size(), 1u) << c.what;
    const RunEnd& e = ends_[0];
    EXPECT_TRUE(e.started) << c.what;
    EXPECT_EQ(e.exited, c.exited) << c.what;
    EXPECT_EQ(e.exited ? e.exitStatus : e.signal, c.statusOrSignal) << c.what;
    EXPECT_EQ(e.timedOut, c.timedOut) << c.what;
    EXPECT_EQ(e.killedByPool, c.killed) << c.what;
    EXPECT_FALSE(e.interrupted) << c.what;
    EXPECT_LT(e.seconds, 5.0) << c.what;  // the grace, not the sleep, ended the stubborn one
    EXPECT_EQ(result.interruptSignal, 0);
    // The record is written with the outcome given and the hash of the input.
    BatchRecord record;
    std::string problem;
    ASSERT_TRUE(readBatchRecord(plan[0].outdir / kRecordFileName, record, problem)) << problem;
    EXPECT_EQ(record.reason, "seen");
    EXPECT_EQ(record.inputHash, hashOfFile(plan[0].input));
    EXPECT_EQ(record.exitStatus.has_value(), c.exited) << c.what;
    // A stop request the pool wrote is set back once the run has ended.
    if (c.timedOut) {
      EXPECT_EQ(testing::readFile(stopFileOf(plan[0]).string()), "0\n") << c.what;
    }
    fs::remove_all(dir.path() / "out");
  }
}

// No more than N runs go at a time, every run is started in the order of the plan, and each
// one's output lands in its log.
TEST_F(RunPool, RunsGoNAtATimeInTheirOrder) {
  const std::vector<BatchRun> plan = runs(5);
  PoolOptions o = options("#!/bin/sh\necho \"$2\"\nsleep 0.1\n");
  o.jobs = 2;
  int most = 0;
  std::vector<std::string> started;
  o.onEvent = [&](const PoolEvent& e) {
    most = std::max(most, e.running);
    if (e.kind == PoolEvent::Kind::kStarted) started.push_back(e.run->name);
    EXPECT_EQ(e.total, 5);
  };
  PoolResult result;
  runPool(pointers(plan), o, result);
  EXPECT_EQ(most, 2);
  EXPECT_EQ(started, (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5"}));
  for (const BatchRun& r : plan) {
    EXPECT_EQ(testing::readFile((r.outdir / kRunLogFileName).string()), r.input.string() + "\n");
  }
}

// An interrupt asks every running run to stop, starts no other, and waits for the runs.
TEST_F(RunPool, InterruptStopsTheRunningAndStartsNoOther) {
  const std::vector<BatchRun> plan = runs(4);
  PoolOptions o = options(kHeedsStop);
  o.jobs = 2;
  bool raised = false;
  o.onEvent = [&](const PoolEvent& e) {
    // Both runs of the first pair have started: the interrupt comes as from a terminal.
    if (e.kind == PoolEvent::Kind::kStarted && e.running == 2 && !raised) {
      raised = true;
      std::raise(SIGINT);
    }
  };
  PoolResult result;
  runPool(pointers(plan), o, result);
  EXPECT_EQ(result.interruptSignal, SIGINT);
  EXPECT_EQ(result.notStarted, (std::vector<int>{3, 4}));
  ASSERT_EQ(ends_.size(), 2u);
  for (const RunEnd& e : ends_) {
    EXPECT_TRUE(e.interrupted);
    EXPECT_EQ(e.interruptSignal, SIGINT);
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.exitStatus, 4);
  }
  EXPECT_FALSE(fs::exists(plan[2].outdir));
}

// A Ctrl-C that comes as the last run ends is taken by the pool: the process goes on to write
// its tables instead of ending with the signal when the pool puts the signal mask back.
TEST_F(RunPool, InterruptAfterTheLastRunDoesNotEndTheProcess) {
  const std::vector<BatchRun> plan = runs(1);
  PoolOptions o = options(kCompletes);
  o.onEvent = [](const PoolEvent& e) {
    if (e.kind == PoolEvent::Kind::kEnded) std::raise(SIGINT);
  };
  PoolResult result;
  runPool(pointers(plan), o, result);
  ASSERT_EQ(ends_.size(), 1u);
  EXPECT_TRUE(ends_[0].exited);
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGINT));
}

}  // namespace
}  // namespace tavro::batch
