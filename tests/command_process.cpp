/*
 * Starts the built tavro binary in a forked child, with its stdout and stderr sent to log files,
 * then reaps it with a time limit. The constructor forks, wait polls for the end and reads both
 * logs, and the destructor kills and reaps any child that wait never reaped.
 */
#include "command_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "test_support.h"

namespace tavro::testing {

CommandProcess::CommandProcess(const std::vector<std::string>& args,
                               const std::filesystem::path& cwd,
                               const std::filesystem::path& logs)
    : out_((logs / "stdout.txt").string()), err_((logs / "stderr.txt").string()) {
  const std::string binary = std::string(TAVRO_BINARY_DIR) + "/tavro";
  std::vector<std::string> argv = {binary};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  // The pointers refer into argv, which must stay alive and unchanged until execv runs in the
  // child.
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A failed open or chdir exits with 127, the same status as a failed execv.
    if (out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execv(binary.c_str(), pointers.data());
    _exit(127);
  }
}

CommandProcess::~CommandProcess() {
  // A pid_ of -1 means fork failed, so there is nothing to kill.
  if (pid_ > 0 && !waited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::string CommandProcess::err() const { return readFile(err_); }

CommandOutcome CommandProcess::wait(int seconds) {
  int raw = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // WNOHANG makes waitpid return 0 while the child still runs, so this polls every 10 ms.
  while (waitpid(pid_, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &raw, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  waited_ = true;
  CommandOutcome o;
  o.exited = WIFEXITED(raw);
  // A timed-out child reports exited false with status SIGKILL, which is 9 on Linux.
  o.status = o.exited ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? WTERMSIG(raw) : -1;
  o.out = readFile(out_);
  o.err = readFile(err_);
  return o;
}

}  // namespace tavro::testing
