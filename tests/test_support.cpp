/*
 * Shared helpers for the tests: a temporary directory that can become the working directory,
 * whole-file and per-line reading and writing in binary mode, splitting a line into numbers, and
 * running either the entry in-process or the built command through the shell.
 * runAsPileGroupExample enters a TempDir so runItavro works there, while runTavroIn changes
 * directory only inside the shell it starts. Every output is read before the TempDir goes out of
 * scope, because its destructor returns to the previous directory and deletes the whole tree.
 */
#include "test_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/itavro.h"

namespace tavro::testing {

TempDir::TempDir(bool enter) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavro-test-XXXXXX").string();
  // mkdtemp fills in the six X's in place, so pattern then names the new directory; throwing here
  // skips the destructor, which never runs for a half-made object.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (enter) {
    // Saved before the change so the destructor can return to it.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
    entered_ = true;
  }
}

TempDir::~TempDir() {
  // The error_code overloads keep the destructor from throwing; a failed return or removal is
  // silently dropped.
  std::error_code ignored;
  if (entered_) std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened gives an empty string rather than an error.
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(readFile(path));
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<double> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  // Reading stops at the first token that is not a number, so "1.5 x 2" gives only {1.5}.
  for (double x; in >> x;) v.push_back(x);
  return v;
}

ExampleRun runAsPileGroupExample(const std::string& input) {
  const std::filesystem::path example =
      std::filesystem::path(TAVRO_SOURCE_DIR) / "examples" / "pile_group_3d";
  // Entered so the entry finds Names.dat and the input in the working directory.
  TempDir dir(true);
  std::filesystem::copy_file(example / "Names.dat", dir.path() / "Names.dat");
  writeFile(dir.file("pile_group_3d.inp"), input);
  ExampleRun r;
  r.code = runItavro();
  r.report = readFile(dir.file("pile_group_3d.out"));
  r.summary = readFile(dir.file("pile_group_3d.sum"));
  r.index = readFile(dir.file("pile_group_3d.idx"));
  r.log = readFile(dir.file("pile_group_3d.log"));
  return r;
}

std::string exampleInput(const std::string& name) {
  return readFile(std::string(TAVRO_SOURCE_DIR) + "/examples/" + name + "/" + name + ".inp");
}

int runTavroIn(const std::filesystem::path& dir, const std::string& args) {
  // The directory and binary are single-quoted but args is not, so it is split and expanded by the
  // shell.
  const std::string command = "cd '" + dir.string() + "' && '" + TAVRO_BINARY_DIR + "/tavro' " +
                              args + " >stdout.txt 2>stderr.txt";
  const int raw = std::system(command.c_str());
  // std::system returns a wait status; a process ended by a signal gives -1.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

void writeProgram(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  writeFile(file.string(), text);
  ::chmod(file.c_str(), 0755);
}

std::vector<std::string> wordsFromNulSeparated(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  // Text after the last NUL is dropped: "a\0b" gives {"a"}.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0') {
      words.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return words;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // Only the first match is replaced; when from is missing the failure is recorded and text comes
  // back unchanged.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace tavro::testing
