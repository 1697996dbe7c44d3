/*
 * Tests the search and the running of programs against real files and /bin/sh. It covers which
 * folder wins, how status, signal and both streams come back, that heavy output on both streams
 * does not stall, and how failures are worded.
 */
#include "batch/slurm_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace tavro::batch {
namespace {

namespace fs = std::filesystem;

void writeProgram(const fs::path& file, const std::string& text, mode_t mode) {
  fs::create_directories(file.parent_path());
  testing::writeFile(file.string(), text);
  ::chmod(file.c_str(), mode);
}

TEST(SlurmProcess, TheFirstExecutableOnTheSearchPathIsFound) {
  testing::TempDir dir;
  const fs::path a = dir.path() / "a";
  const fs::path b = dir.path() / "b b";
  const fs::path c = dir.path() / "c";
  // Each folder tests one rule: a holds a file without execute permission and a directory named
  // squeue, b has a blank in its name, and c holds both programs.
  writeProgram(a / "sbatch", "#!/bin/sh\n", 0644);  // not executable
  writeProgram(b / "sbatch", "#!/bin/sh\n", 0755);
  writeProgram(c / "sbatch", "#!/bin/sh\n", 0755);
  fs::create_directories(a / "squeue");  // a folder, not a program
  writeProgram(c / "squeue", "#!/bin/sh\n", 0755);
  const std::string path = a.string() + ":" + b.string() + ":" + c.string();
  struct Case {
    std::string name;
    std::string searchPath;
    fs::path found;
  };
  const std::vector<Case> cases = {
      {"sbatch", path, b / "sbatch"},
      {"squeue", path, c / "squeue"},
      {"scontrol", path, {}},
      {"sbatch", a.string(), {}},
      {"sbatch", "", {}},
      {"sbatch", ":" + c.string(), c / "sbatch"},
      {"", path, {}},
  };
  // The empty search path and the leading ':' both stand for the current folder. The first case
  // expects no sbatch there, and the second falls through to c.
  for (const Case& k : cases) {
    EXPECT_EQ(findOnPath(k.name, k.searchPath), k.found) << k.name << " in " << k.searchPath;
  }
}

TEST(SlurmProcess, AProgramsOutputStatusAndSignalComeBack) {
  struct Case {
    std::string script;  // for /bin/sh -c
    int exitStatus;
    int signal;
    std::string output;
    std::string errors;
  };
  // In the third case kill -TERM $$ makes the shell signal itself, so exitStatus stays -1 while
  // the output printed before it still comes back. In the fourth, read meets end-of-file on
  // /dev/null and leaves x empty.
  const std::vector<Case> cases = {
      {"printf 'out'; printf 'err' >&2", 0, 0, "out", "err"},
      {"exit 3", 3, 0, "", ""},
      {"echo partial; kill -TERM $$", -1, SIGTERM, "partial\n", ""},
      {"read x; echo \"[$x]\"", 0, 0, "[]\n", ""},  // standard input is empty
  };
  for (const Case& c : cases) {
    const ProgramResult r = runProgram("/bin/sh", {"-c", c.script});
    EXPECT_TRUE(r.started) << c.script;
    EXPECT_EQ(r.exitStatus, c.exitStatus) << c.script;
    EXPECT_EQ(r.signal, c.signal) << c.script;
    EXPECT_EQ(r.output, c.output) << c.script;
    EXPECT_EQ(r.errors, c.errors) << c.script;
  }
}

TEST(SlurmProcess, LargeOutputOnBothStreamsDoesNotStall) {
  // Far more than a pipe holds, on both streams at once.
  const ProgramResult r = runProgram(
      "/bin/sh", {"-c", "i=0; while [ $i -lt 20000 ]; do echo 0123456789; echo abcdefghij >&2; "
                        "i=$((i+1)); done"});
  EXPECT_EQ(r.exitStatus, 0);
  // Each echo writes ten characters and a newline, so each stream carries 20000 × 11 = 220000
  // bytes. Reading one stream to its end first would leave the child blocked on the other, full
  // pipe.
  EXPECT_EQ(r.output.size(), 20000u * 11u);
  EXPECT_EQ(r.errors.size(), 20000u * 11u);
}

TEST(SlurmProcess, AProgramThatCannotStartIsToldApart) {
  testing::TempDir dir;
  const fs::path missing = dir.path() / "sbatch";
  // No file exists at this path, so execv fails in the child and the error comes back through the
  // exec pipe rather than as an exit status.
  const ProgramResult r = runProgram(missing, {});
  EXPECT_FALSE(r.started);
  EXPECT_NE(describeFailure(missing, r).find("sbatch could not be started"), std::string::npos);
}

TEST(SlurmProcess, AFailureIsToldByItsFirstErrorLineOrItsEnd) {
  struct Case {
    ProgramResult result;
    std::string words;
  };
  // The first case shows that the program's name is prefixed even though the error line already
  // begins with it, and that the leading newline is skipped.
  const std::vector<Case> cases = {
      {{true, 1, 0, "", "\nsbatch: error: invalid partition specified: x\nmore\n"},
       "sbatch: sbatch: error: invalid partition specified: x"},
      {{true, 1, 0, "", ""}, "sbatch ended with exit status 1"},
      {{true, -1, 9, "", ""}, "sbatch was ended by signal 9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describeFailure("/usr/bin/sbatch", c.result), c.words);
  }
}

}  // namespace
}  // namespace tavro::batch
