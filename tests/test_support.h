// Helpers for tests that write files: a fresh temporary directory and whole-file reading.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavro::testing {

/// A new empty directory under the system's temporary directory, removed at the end.
/// With `enter` the process works in it until the end (ITAVRO reads "Names.dat" there).
class TempDir {
 public:
  explicit TempDir(bool enter = false);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
  bool entered_ = false;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
/// The file's lines without their '\n'.
std::vector<std::string> readLines(const std::string& path);
/// The files a front end reads after a run of the pile group example's control file.
struct ExampleRun {
  int code = -1;
  std::string report, summary, index, log;
};
/// Runs `input` through the entry as the input of examples/pile_group_3d, in a fresh directory.
ExampleRun runAsPileGroupExample(const std::string& input);

/// The input data file of example `name`: examples/NAME/NAME.inp.
std::string exampleInput(const std::string& name);

/// `tavro ARGS` through the shell in `dir`, its stdout and stderr in stdout.txt and stderr.txt
/// there; its exit status, or -1 when it did not exit.
int runTavroIn(const std::filesystem::path& dir, const std::string& args);

/// `text` with the first `from` replaced by `to`; a test failure when `from` is not in it.
std::string replaced(std::string text, const std::string& from, const std::string& to);

/// Writes `text` to `file`, its folder made when missing, as a program anyone may run.
void writeProgram(const std::filesystem::path& file, const std::string& text);

/// The words of `text`, each ended by a NUL, as `printf '%s\0' WORD...` prints them.
std::vector<std::string> wordsFromNulSeparated(const std::string& text);

/// The numbers of a line of a report or work file, read as blank-separated values.
std::vector<double> numbers(const std::string& line);

}  // namespace tavro::testing
