// The built tavro command as a separate process, for the tests that need its process id (to
// interrupt it, or to look for its children) or a bound on its time.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tavro::testing {

struct CommandOutcome {
  bool exited = false;
  int status = -1;  // the exit status, or the signal that ended the process
  std::string out;
  std::string err;
};

/// `tavro ARGS` started in `cwd`, its stdout and stderr kept in files in `logs`. A process not
/// waited for is killed when the object ends.
class CommandProcess {
 public:
  CommandProcess(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                 const std::filesystem::path& logs);
  ~CommandProcess();
  CommandProcess(const CommandProcess&) = delete;
  CommandProcess& operator=(const CommandProcess&) = delete;

  pid_t pid() const { return pid_; }
  std::string err() const;

  /// Waits for the end of the process; one still running after `seconds` is killed and
  /// reported as ended by SIGKILL, so that a fault never hangs the tests.
  CommandOutcome wait(int seconds = 60);

 private:
  std::string out_;
  std::string err_;
  pid_t pid_ = -1;
  bool waited_ = false;
};

}  // namespace tavro::testing
