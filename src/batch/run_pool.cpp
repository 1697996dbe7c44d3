#include "batch/run_pool.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <system_error>

namespace tavro::batch {
namespace fs = std::filesystem;
namespace {

using Clock = std::chrono::steady_clock;

// How often the pool looks at its runs when no signal arrives: the time limits and the
// progress line are kept to this.
constexpr long kTickNanoseconds = 100'000'000;
// How often a stop request is written again while its run goes on: the run writes 0 into the
// file when it starts, which would otherwise cancel a request made in that instant.
constexpr double kStopRewriteSeconds = 0.5;

double secondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// One process of the pool.
struct Running {
  const BatchRun* run = nullptr;
  pid_t pid = -1;
  Clock::time_point started;
  std::string inputHash;
  bool stopAsked = false;
  Clock::time_point stopAskedAt;
  Clock::time_point stopWrittenAt;
  RunEnd end;
};

// Everything the child needs, made before fork: between fork and exec only async-signal-safe
// calls are allowed.
struct ChildArgs {
  std::vector<std::string> words;
  std::vector<char*> argv;
  std::string log;
};

ChildArgs childArgsOf(const BatchRun& run, const PoolOptions& options) {
  ChildArgs a;
  a.words = {"tavro", "run", run.input.string(), "--outdir", run.outdir.string(), "--quiet"};
  if (options.threadsPerRun > 0) {
    a.words.push_back("--threads");
    a.words.push_back(std::to_string(options.threadsPerRun));
  }
  for (std::string& w : a.words) a.argv.push_back(w.data());
  a.argv.push_back(nullptr);
  a.log = (run.outdir / kRunLogFileName).string();
  return a;
}

// The child: its own process group, so that a Ctrl-C at the terminal reaches the pool alone
// and the pool stops the run through its stop-request file; killed if the pool dies; the
// signals the pool blocked unblocked again; its output in the run's log.
[[noreturn]] void becomeRun(const ChildArgs& a, const char* executable, pid_t pool,
                            const sigset_t& originalMask) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != pool) ::_exit(127);
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  ::sigprocmask(SIG_SETMASK, &originalMask, nullptr);
  const int in = ::open("/dev/null", O_RDONLY);
  const int log = ::open(a.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || log < 0) ::_exit(127);
  ::dup2(in, STDIN_FILENO);
  ::dup2(log, STDOUT_FILENO);
  ::dup2(log, STDERR_FILENO);
  ::execv(executable, a.argv.data());
  ::_exit(127);
}

void writeStopRequest(const BatchRun& run) {
  const std::string file = stopFileOf(run).string();
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t n = ::write(fd, "1\n", 2);
  ::close(fd);
}

// A run that stopped at our request leaves 1 in its stop-request file; set it back, so that a
// rerun of the same files by hand is not stopped at once.
void withdrawStopRequest(const BatchRun& run) {
  const std::string file = stopFileOf(run).string();
  const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t n = ::write(fd, "0\n", 2);
  ::close(fd);
}

class Pool {
 public:
  Pool(const PoolOptions& options, PoolResult& result, int total)
      : options_(options), result_(result), total_(total), started_(Clock::now()) {}

  void run(const std::vector<const BatchRun*>& runs) {
    sigset_t taken;
    sigemptyset(&taken);
    sigaddset(&taken, SIGINT);
    sigaddset(&taken, SIGTERM);
    sigaddset(&taken, SIGCHLD);
    sigprocmask(SIG_BLOCK, &taken, &originalMask_);
    std::size_t next = 0;
    while (next < runs.size() || !running_.empty()) {
      while (!stopping_ && next < runs.size() &&
             static_cast<int>(running_.size()) < std::max(options_.jobs, 1)) {
        start(*runs[next++]);
      }
      if (stopping_) {
        for (; next < runs.size(); ++next) result_.notStarted.push_back(runs[next]->index);
      }
      if (running_.empty()) continue;
      const timespec tick{0, kTickNanoseconds};
      siginfo_t info;
      const int sig = sigtimedwait(&taken, &info, &tick);
      if (sig == SIGINT || sig == SIGTERM) interrupt(sig);
      reap();
      watchTimes();
      tell(PoolEvent::Kind::kTick, nullptr, nullptr, {});
    }
    // A signal that came after the last run ended is taken here, so that it does not end the
    // process when the mask is put back: every run has ended, and the tables are still due.
    const timespec now{0, 0};
    while (sigtimedwait(&taken, nullptr, &now) > 0) {
    }
    sigprocmask(SIG_SETMASK, &originalMask_, nullptr);
  }

 private:
  void tell(PoolEvent::Kind kind, const BatchRun* run, const BatchRecord* record,
            const std::string& why) {
    if (!options_.onEvent) return;
    PoolEvent e;
    e.kind = kind;
    e.run = run;
    e.record = record;
    e.why = why;
    e.total = total_;
    e.ended = ended_ + options_.skipped;
    e.running = static_cast<int>(running_.size());
    e.failed = failed_;
    e.elapsedSeconds = secondsBetween(started_, Clock::now());
    options_.onEvent(e);
  }

  void start(const BatchRun& run) {
    Running r;
    r.run = &run;
    r.started = Clock::now();
    r.end.timeoutSeconds = options_.timeoutSeconds;
    r.end.graceSeconds = options_.graceSeconds;
    r.end.log = run.outdir / kRunLogFileName;
    std::error_code ec;
    fs::create_directories(run.outdir, ec);
    if (ec) {
      r.end.startProblem = "cannot create the folder '" + run.outdir.string() + "': " + ec.message();
      finish(r);
      return;
    }
    // A record of an earlier run would tell that this one ended.
    fs::remove(run.outdir / kRecordFileName, ec);
    r.inputHash = hashOfFile(run.input);
    const ChildArgs args = childArgsOf(run, options_);
    const pid_t pool = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) becomeRun(args, options_.executable.c_str(), pool, originalMask_);
    if (pid < 0) {
      r.end.startProblem = std::string("cannot start a process: ") + std::strerror(errno);
      finish(r);
      return;
    }
    ::setpgid(pid, pid);  // also here, so that a signal sent at once finds the group
    r.pid = pid;
    r.end.started = true;
    running_.push_back(r);
    tell(PoolEvent::Kind::kStarted, &run, nullptr, {});
  }

  void askToStop(Running& r) {
    const Clock::time_point now = Clock::now();
    if (!r.stopAsked) {
      r.stopAsked = true;
      r.stopAskedAt = now;
    }
    r.stopWrittenAt = now;
    writeStopRequest(*r.run);
  }

  void interrupt(int sig) {
    if (!stopping_) {
      stopping_ = true;
      result_.interruptSignal = sig;
      for (Running& r : running_) {
        r.end.interrupted = true;
        r.end.interruptSignal = sig;
        askToStop(r);
      }
      tell(PoolEvent::Kind::kStopping, nullptr, nullptr,
           sig == SIGINT ? "interrupted (Ctrl-C)" : "interrupted (SIGTERM)");
      return;
    }
    // A second signal: end every run at once.
    for (Running& r : running_) {
      r.end.killedByPool = true;
      ::kill(-r.pid, SIGKILL);
    }
  }

  void watchTimes() {
    const Clock::time_point now = Clock::now();
    for (Running& r : running_) {
      if (!r.stopAsked && options_.timeoutSeconds > 0 &&
          secondsBetween(r.started, now) >= options_.timeoutSeconds) {
        r.end.timedOut = true;
        askToStop(r);
        tell(PoolEvent::Kind::kStopping, r.run, nullptr, "time limit reached");
        continue;
      }
      if (!r.stopAsked || r.end.killedByPool) continue;
      if (secondsBetween(r.stopAskedAt, now) >= options_.graceSeconds) {
        r.end.killedByPool = true;
        ::kill(-r.pid, SIGKILL);
      } else if (secondsBetween(r.stopWrittenAt, now) >= kStopRewriteSeconds) {
        r.stopWrittenAt = now;
        writeStopRequest(*r.run);
      }
    }
  }

  void reap() {
    for (std::size_t k = 0; k < running_.size();) {
      int raw = 0;
      const pid_t done = ::waitpid(running_[k].pid, &raw, WNOHANG);
      if (done == 0 || (done < 0 && errno == EINTR)) {
        ++k;
        continue;
      }
      Running r = running_[k];
      running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(k));
      if (done > 0) {
        r.end.exited = WIFEXITED(raw);
        r.end.exitStatus = r.end.exited ? WEXITSTATUS(raw) : 0;
        r.end.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
      }
      if (r.stopAsked) withdrawStopRequest(*r.run);
      finish(r);
    }
  }

  void finish(Running& r) {
    r.end.seconds = secondsBetween(r.started, Clock::now());
    BatchRecord record;
    record.exitStatus = r.end.exited ? std::optional<int>(r.end.exitStatus) : std::nullopt;
    record.seconds = r.end.seconds;
    record.inputHash = r.inputHash;
    options_.outcomeOf(r.end, record.outcome, record.reason);
    const std::string problem = writeBatchRecord(record, r.run->outdir / kRecordFileName);
    if (!problem.empty() && record.reason.empty()) record.reason = problem;
    ++ended_;
    if (record.outcome == kOutcomeFailed) ++failed_;
    tell(PoolEvent::Kind::kEnded, r.run, &record, {});
  }

  const PoolOptions& options_;
  PoolResult& result_;
  int total_;
  Clock::time_point started_;
  sigset_t originalMask_{};
  std::vector<Running> running_;
  bool stopping_ = false;
  int ended_ = 0;
  int failed_ = 0;
};

}  // namespace

fs::path stopFileOf(const BatchRun& run) {
  return run.outdir / (run.input.stem().string() + ".stop");
}

fs::path resultsFileOf(const BatchRun& run) {
  return run.outdir / (run.input.stem().string() + ".json");
}

void runPool(const std::vector<const BatchRun*>& runs, const PoolOptions& options,
             PoolResult& result) {
  result = PoolResult{};
  Pool pool(options, result, static_cast<int>(runs.size()) + options.skipped);
  pool.run(runs);
}

}  // namespace tavro::batch
