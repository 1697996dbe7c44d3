/*
 * Finds an executable along a colon-separated search list and runs it with execv in a forked
 * child, with no shell in between. runProgram opens three close-on-exec pipes, one each for
 * standard output and error and one that carries errno back only if execv fails, then forks. The
 * parent first drains both output pipes together, then reads the exec pipe, then reaps the child
 * with waitpid, and fills a ProgramResult from what it learned. describeFailure turns that result
 * into one line of text.
 */
#include "batch/slurm_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavro::batch {

namespace fs = std::filesystem;

fs::path findOnPath(std::string_view name, std::string_view searchPath) {
  if (name.empty()) return {};
  std::size_t start = 0;
  // The loop runs while start is at most the size, so a trailing ':' still yields one last empty
  // entry. After the final entry start becomes size + 1 and the loop ends. For "a::b" the entries
  // are "a", "" (the current folder) and "b".
  while (start <= searchPath.size()) {
    std::size_t end = searchPath.find(':', start);
    if (end == std::string_view::npos) end = searchPath.size();
    const std::string_view folder = searchPath.substr(start, end - start);
    const fs::path candidate = fs::path(folder.empty() ? "." : std::string(folder)) / name;
    struct stat info {};
    // A directory, or a file without execute permission, with this name is passed over, and the
    // search moves on to the next folder.
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return {};
}

namespace {

// Reads both pipes until each reaches its end, so that neither can fill and stall the child.
void drain(int outFd, int errFd, std::string& out, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = 2;
  char buffer[4096];
  while (open > 0) {
    // If poll fails with anything other than EINTR, draining stops and keeps whatever has been
    // read so far.
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

ProgramResult runProgram(const fs::path& program, const std::vector<std::string>& args) {
  ProgramResult result;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  int outPipe[2];
  int errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0) {
    result.output = std::strerror(errno);
    return result;
  }
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    result.output = std::strerror(errno);
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return result;
  }
  // A third pipe tells the parent whether exec failed: it closes on a successful exec.
  int execPipe[2];
  if (::pipe2(execPipe, O_CLOEXEC) != 0) {
    result.output = std::strerror(errno);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) ::close(fd);
    return result;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    result.output = std::strerror(errno);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], execPipe[0], execPipe[1]}) {
      ::close(fd);
    }
    return result;
  }
  if (pid == 0) {
    // In the child only async-signal-safe calls until exec.
    const int in = ::open("/dev/null", O_RDONLY);
    if (in >= 0) ::dup2(in, STDIN_FILENO);
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    ::execv(program.c_str(), argv.data());
    const int error = errno;
    [[maybe_unused]] const ssize_t n = ::write(execPipe[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ::close(execPipe[1]);
  drain(outPipe[0], errPipe[0], result.output, result.errors);
  ::close(outPipe[0]);
  ::close(errPipe[0]);
  int execError = 0;
  ssize_t got;
  do {
    got = ::read(execPipe[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  ::close(execPipe[0]);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) break;
  }
  // Reading a whole int means execv failed and the child wrote its errno before exiting with 127.
  // After a successful exec the pipe closed unwritten and read returned zero.
  if (got == static_cast<ssize_t>(sizeof execError)) {
    result.output = std::strerror(execError);
    result.errors.clear();
    return result;
  }
  result.started = true;
  if (WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

std::string describeFailure(const fs::path& program, const ProgramResult& result) {
  const std::string name = program.filename().string();
  if (!result.started) return name + " could not be started: " + result.output;
  std::string_view errors = result.errors;
  // Leading newlines and spaces are skipped and only the first remaining line is kept. For
  // example, "\nsbatch: error: x\nmore\n" becomes "sbatch: error: x", which is then prefixed with
  // the file name.
  while (!errors.empty() && (errors.front() == '\n' || errors.front() == ' ')) {
    errors.remove_prefix(1);
  }
  const std::size_t lineEnd = errors.find('\n');
  if (lineEnd != std::string_view::npos) errors = errors.substr(0, lineEnd);
  if (!errors.empty()) return name + ": " + std::string(errors);
  if (result.signal != 0) return name + " was ended by signal " + std::to_string(result.signal);
  return name + " ended with exit status " + std::to_string(result.exitStatus);
}

}  // namespace tavro::batch
