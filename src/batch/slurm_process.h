// Running Slurm's client programs: found on the search path, started by fork/exec with their
// arguments as they are (no shell), their output read back whole.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::batch {

/// The first executable file named `name` in the folders of `searchPath` (a PATH value:
/// folders separated by ':', an empty entry meaning the current folder). Empty when none is.
std::filesystem::path findOnPath(std::string_view name, std::string_view searchPath);

/// How a program ended and what it printed.
struct ProgramResult {
  bool started = false;  // false: the program could not be started (`output` says why)
  int exitStatus = -1;   // its exit status, -1 when a signal ended it
  int signal = 0;        // the signal that ended it, 0 when it exited
  std::string output;    // its standard output
  std::string errors;    // its standard error
};

/// Runs `program` with `args` and waits for it to end. The program's standard input is
/// /dev/null; its standard output and error are read whole.
ProgramResult runProgram(const std::filesystem::path& program, const std::vector<std::string>& args);

/// A one-line account of a failed `result` of `program` for a message: its first error line,
/// or how it ended.
std::string describeFailure(const std::filesystem::path& program, const ProgramResult& result);

}  // namespace tavro::batch
