// The whole run through the entry: control file, file set, stop request, status messages.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/itavro.h"
#include "io/clock.h"
#include "test_support.h"

namespace tavro {
namespace {

// A small three-dimensional group: one pile in one clay layer, no load cases.
constexpr const char* kSmallInput =
    "ONE PILE IN SOFT CLAY\n"
    "ENGINE CHECK\n"
    "CONTROL\n"
    "1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
    "PILE CAP\n"
    "120.0 120.0 36.0\n"
    "LOAD CASES\n"
    "0 0 0 0 0\n"
    "LOAD COMBINATIONS\n"
    "0 0 0 0 0\n"
    "DISTRIBUTED LOAD SETS\n"
    "0\n"
    "PILE GROUPS\n"
    "1\n"
    "1 1 1 0 0 0 0 0\n"
    "0.0 0.0 1.0 1.0 1.0 1.0 1.0\n"
    "0.0 0.0 0.0 0.0 0.0 0.0\n"
    "PILE PROPERTIES\n"
    "1\n"
    "1 1\n"
    "40 600.0 1\n"
    "0.0 600.0 1 29000000.0 0 0\n"
    "CROSS SECTIONS\n"
    "1\n"
    "1 1 1\n"
    "'PIPE 24'\n"
    "24.0 23.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
    "11200000.0 37.0 2550.0 2550.0 0.0 5.712E10 0.0 0.0 0.0 0\n"
    "SOIL LAYERS\n"
    "1\n"
    "1 1\n"
    "0.0 800.0\n"
    "2 9\n"
    "0.03 3.0 0.0 30.0 0.0 0.02 0.0 0.0 0.0\n"
    "0.03 6.0 0.0 30.0 0.0 0.02 0.0 0.0 0.0\n";

// The 25 lines of a control file naming the files of a run in `dir`.
std::string namesFile(int lines = 25, const std::string& reportName = "run.out") {
  const char* names[26] = {nullptr,     "    2026.1.0", "front end", "front end", "1",
                           "run.inp",   nullptr,       "run.sum",   "run.plt",   "run.sta",
                           "run.log",   "run.idx",     "run.prg",   "run.tzl",   "run.wka",
                           "run.wkb",   "run.ext",     "run.stp",   "run.eqk",   "run.cpk",
                           "run.pfw",   "run.cit",     "run.tzt",   "run.crv",   "run.flx",
                           "run.lcs"};
  std::string text;
  for (int line = 1; line <= lines; ++line) {
    text += line == 6 ? reportName : names[line];
    text += "\n";
  }
  return text;
}

// The control file of namesFile() with line `line` holding `text` instead.
std::string namesWithLine(int line, const std::string& text) {
  std::string names = namesFile();
  std::size_t start = 0;
  for (int l = 1; l < line; ++l) start = names.find('\n', start) + 1;
  names.replace(start, names.find('\n', start) - start, text);
  return names;
}

class ItavroTest : public ::testing::Test {
 protected:
  void SetUp() override { setClockForTesting({2026, 12, 11, 14, 30, 5}); }
  void TearDown() override { clearClockForTesting(); }
  std::string file(const std::string& name) { return dir.file(name); }
  std::string text(const std::string& name) { return testing::readFile(file(name)); }
  void prepare(const std::string& input = kSmallInput) {
    testing::writeFile(file("Names.dat"), namesFile());
    testing::writeFile(file("run.inp"), input);
  }
  testing::TempDir dir{true};
};

TEST_F(ItavroTest, CompleteRunWritesTheOpeningAndTheFinalMessage) {
  prepare();
  EXPECT_EQ(runItavro(), 0);

  const std::string status = text("run.sta");
  const std::string expectedStart =
      "\n            TAVRO for Windows, Version     2026.1.0\n\n" "     " +
      std::string(73, '-') + "\n                          Time and Date of Analysis\n     " +
      std::string(73, '-') +
      "\n\n               Date:  December 11, 2026     Time:  14:30:05\n";
  EXPECT_EQ(status.substr(0, expectedStart.size()), expectedStart);
  EXPECT_NE(status.find("ONE PILE IN SOFT CLAY"), std::string::npos);
  EXPECT_NE(status.find("     READING * TITLE AND VERSION"), std::string::npos);
  EXPECT_NE(status.find("READING CONTROL"), std::string::npos);
  EXPECT_NE(status.find("READING SOIL LAYERS"), std::string::npos);
  // A record of four blanks, then the message as a free-format record.
  const std::string end = "\n    \n     ANALYSIS COMPLETED\n";
  ASSERT_GE(status.size(), end.size());
  EXPECT_EQ(status.substr(status.size() - end.size()), end);

  const std::vector<std::string> report = testing::readLines(file("run.out"));
  ASSERT_GT(report.size(), 20u);
  EXPECT_EQ(report[0], "     " + std::string(73, '='));
  EXPECT_EQ(report[2], "                      TAVRO for Windows, Version     2026.1.0");
  EXPECT_EQ(report[10], "     Path to file locations      : ");
  EXPECT_EQ(report[11], "     Name of input data file     : run.inp");
  EXPECT_EQ(report[15], "     Name of runtime file        : run.sta");

  const std::string summary = text("run.sum");
  EXPECT_EQ(summary.rfind("     " + std::string(73, '=') + "\n", 0), 0u);
  EXPECT_NE(summary.find("Date:  December 11, 2026"), std::string::npos);
  EXPECT_NE(summary.find("SUMMARY FOR LOAD CASES AND COMBINATIONS"), std::string::npos);

  EXPECT_EQ(text("run.prg"), " - ANALYSIS STARTED\n");
  // Without load cases the analysis writes only its run headings.
  EXPECT_NE(status.find("\n     COMPUTATION IS PROCEEDING......\n"), std::string::npos);
  EXPECT_EQ(report[report.size() - 5], "                 *****     COMPUTATION RESULTS     *****");
  EXPECT_EQ(report.back(), "     " + std::string("ONE PILE IN SOFT CLAY") + std::string(59, ' '));
  // The optional files of the run exist, created by the run.
  for (const char* name : {"run.log", "run.idx", "run.plt", "run.tzl", "run.cit", "run.tzt",
                           "run.flx", "run.lcs", "run.crv"}) {
    EXPECT_TRUE(std::filesystem::exists(file(name))) << name;
  }
}

TEST_F(ItavroTest, OutputFilesHoldOnlyWhatTheRunWrote) {
  prepare();
  testing::writeFile(file("run.out"), std::string(100000, '#'));
  testing::writeFile(file("run.sta"), std::string(100000, '#'));
  EXPECT_EQ(runItavro(), 0);
  EXPECT_EQ(text("run.out").find('#'), std::string::npos);
  EXPECT_EQ(text("run.sta").find('#'), std::string::npos);
  // A second run in the same process gives the same files.
  const std::string first = text("run.out");
  EXPECT_EQ(runItavro(), 0);
  EXPECT_EQ(text("run.out"), first);
}

TEST_F(ItavroTest, StopRequestBeforeTheRunLeavesEmptyFiles) {
  prepare();
  testing::writeFile(file("run.stp"), "1\n");
  EXPECT_EQ(runItavro(), 4);
  for (const char* name : {"run.out", "run.sum", "run.sta"}) {
    ASSERT_TRUE(std::filesystem::exists(file(name))) << name;
    EXPECT_EQ(text(name), "") << name;
  }
  EXPECT_EQ(text("run.prg"), " - ANALYSIS STARTED\n");
}

TEST_F(ItavroTest, OtherStopFileContentsLetTheRunProceed) {
  for (const char* content : {"2\n", "1.5\n", "", "0\n"}) {
    prepare();
    testing::writeFile(file("run.stp"), content);
    EXPECT_EQ(runItavro(), 0) << "stop file '" << content << "'";
  }
}

TEST_F(ItavroTest, MissingProgressDirectoryDoesNotStopTheRun) {
  prepare();
  std::string names = namesFile();
  names.replace(names.find("run.prg"), 7, "no/such/dir/run.prg");
  testing::writeFile(file("Names.dat"), names);
  EXPECT_EQ(runItavro(), 0);
}

TEST_F(ItavroTest, ControlFileAndFileSetFailures) {
  struct Case {
    const char* what;
    std::string names;  // empty: no Names.dat
    ErrorCode code;
    const char* statusHolds;  // nullptr: no status file can be written
  };
  const Case cases[] = {
      {"no control file", "", kNamesFileError, nullptr},
      {"short control file", namesFile(10), kNamesFileError,
       "     * ERROR IN CONTROL FILE Names.dat *\n"
       "     CONTROL FILE Names.dat ENDS AT LINE 10, 25 LINES ARE NEEDED\n"},
      {"report in a missing directory", namesFile(25, "missing/run.out"), kFileOpenError,
       "     * ERROR OPENING A FILE OF THE RUN *\n"
       "     CANNOT OPEN THE OUTPUT REPORT 'missing/run.out' (LINE 6 OF Names.dat)\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(file("Names.dat"));
    std::filesystem::remove(file("run.sta"));
    testing::writeFile(file("run.inp"), kSmallInput);
    if (!c.names.empty()) testing::writeFile(file("Names.dat"), c.names);
    EXPECT_EQ(runItavro(), c.code) << c.what;
    if (c.statusHolds == nullptr) {
      EXPECT_FALSE(std::filesystem::exists(file("run.sta"))) << c.what;
    } else {
      EXPECT_NE(text("run.sta").find(c.statusHolds), std::string::npos)
          << c.what << "\n" << text("run.sta");
    }
  }
}

TEST_F(ItavroTest, MissingInputFileIsReportedAfterTheStatusFileOpens) {
  prepare();
  std::filesystem::remove(file("run.inp"));
  EXPECT_EQ(runItavro(), kFileOpenError);
  EXPECT_NE(text("run.sta").find("CANNOT OPEN THE INPUT DATA FILE 'run.inp' (LINE 5"),
            std::string::npos);
}

TEST_F(ItavroTest, InputThatEndsEarlyKeepsWhatWasWritten) {
  std::string input = kSmallInput;
  input.resize(input.find("PILE GROUPS"));
  prepare(input);
  EXPECT_EQ(runItavro(), kInputReadError);
  const std::string status = text("run.sta");
  EXPECT_NE(status.find("TAVRO for Windows"), std::string::npos);
  EXPECT_NE(status.find("     * ERROR READING INPUT DATA *\n     run.inp, line 13: expected"),
            std::string::npos)
      << status;
  EXPECT_NE(text("run.out").find("Name of input data file     : run.inp"), std::string::npos);
  EXPECT_NE(text("run.sum").find("SUMMARY FOR LOAD CASES AND COMBINATIONS"), std::string::npos);
}

// An input that cannot be read, or that holds a value out of range, ends the run
// where the echo got to: the report and the summary carry the message of the runtime status
// file after what they hold, and the summary still ends with the copy of the case summary.
TEST_F(ItavroTest, InputErrorsCarryTheirMessageIntoTheReportAndTheSummary) {
  std::string early = kSmallInput;
  early.resize(early.find("PILE GROUPS"));
  std::string badProperty = kSmallInput;
  badProperty.replace(badProperty.find("1 1 1 0 0 0 0 0"), 15, "1 1 2 0 0 0 0 0");
  struct Case {
    std::string input;
    ErrorCode code;
    const char* heading;  // the first record of the message
    const char* after;    // a record of both files that the message follows
  };
  const Case cases[] = {
      {early, kInputReadError, "     * ERROR READING INPUT DATA *\n     run.inp, line 13: ",
       "Time and Date of Analysis"},
      {badProperty, kRangeError,
       "     * ERROR IN INPUT DATA: VALUE OUT OF RANGE *\n     run.inp, line 15: ",
       "Time and Date of Analysis"},
  };
  for (const Case& c : cases) {
    prepare(c.input);
    ASSERT_EQ(runItavro(), c.code);
    const std::string status = text("run.sta");
    ASSERT_NE(status.find(c.heading), std::string::npos) << status;
    for (const char* name : {"run.out", "run.sum"}) {
      const std::string output = text(name);
      const std::size_t at = output.find(std::string("    \n") + c.heading);
      EXPECT_NE(at, std::string::npos) << c.code << " " << name << ":\n" << output;
      EXPECT_LT(output.find(c.after), at) << c.code << " " << name;
    }
    // The summary's copy of the case summary comes after the message.
    const std::string summary = text("run.sum");
    EXPECT_LT(summary.find(c.heading), summary.find("SUMMARY FOR LOAD CASES AND COMBINATIONS"))
        << c.code;
  }
}

TEST_F(ItavroTest, FlexibilityEstimationOfAPileThatCannotStandRunsToTheEnd) {
  // One static load case with a vertical and a horizontal load on the cap top, run through the
  // flexibility estimation with its ten default levels. The single pile is pinned in both
  // directions: the cap has no stiffness against rotation, so every analysis is singular. Each
  // one still leaves its records, its level negated, and the run goes on to the total load.
  std::string outputSelection = "1";
  for (int k = 2; k <= 25; ++k) outputSelection += " 1";
  const std::string oneCase =
      "LOAD CASES\n1 0 0 0 0\n0 0 0 1 0 100 100\n0.001 0.00001 0.25 0.01\nSERVICE LOAD\n"
      "0 1 0 0 0 0 0\n2 5 1.0 0 0.0 0.0 0 0\n0\n" + outputSelection + "\n"
      "1\n1000.0 500.0 0.0 0.0 0.0 0.0 -36.0 0.0 0.0\n0\n0\n";
  std::string input = kSmallInput;
  const std::string noCases = "LOAD CASES\n0 0 0 0 0\n";
  input.replace(input.find(noCases), noCases.size(), oneCase);
  prepare(input);
  EXPECT_EQ(runItavro(), 0);

  const std::vector<std::string> log = testing::readLines(file("run.log"));
  std::vector<std::string> expected = {"     COMPUTATION RESULTS", "", "",
                                       "     ONE PILE IN SOFT CLAY" + std::string(59, ' '),
                                       "     LOAD CASES RESULTS ", "     LOAD CASE :     1"};
  // The vertical load, the Y load and the moment about Z of the Y load acting 36 above the
  // origin are analysed; Z and the moments about X and Y have no load component.
  for (int dof = 1; dof <= 6; ++dof) {
    const bool loaded = dof == 1 || dof == 2 || dof == 6;
    for (int s = 1; s <= 10; ++s) {
      const std::string level = std::to_string(s);
      expected.push_back("     DOF : " + std::to_string(dof) + " POINT : " +
                         std::string(3 - level.size(), ' ') + level);
      expected.push_back(loaded ? "    7 SINGULAR STIFFNESS MATRIX "
                                : "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO");
    }
  }
  expected.push_back("      ANALYSIS DUE TO TOTAL LOAD");
  expected.push_back("    7 SINGULAR STIFFNESS MATRIX ");
  EXPECT_EQ(log, expected);

  // Work file A: per analysed freedom and level the failure record (level negated, zeros);
  // per skipped freedom and level a zero record. Layout (5X,I5,2X,1P,7(G18.8,3X)): a zero in
  // G18.8 is "0.0000000" right-aligned in 14 columns and four blanks.
  const std::string zero = "     0.0000000" + std::string(4 + 3, ' ');
  std::string zeros;
  for (int i = 0; i < 6; ++i) zeros += zero;
  const std::vector<std::string> workA = testing::readLines(file("run.wka"));
  ASSERT_EQ(workA.size(), 60u);
  for (int dof = 1; dof <= 6; ++dof) {
    for (int s = 1; s <= 10; ++s) {
      const int level = (dof == 1 || dof == 2 || dof == 6) ? -s : s;
      const std::string n = std::to_string(level);
      EXPECT_EQ(workA[static_cast<std::size_t>((dof - 1) * 10 + s - 1)],
                std::string(5, ' ') + std::string(5 - n.size(), ' ') + n + "  " + zeros)
          << dof << " " << s;
    }
  }
  EXPECT_EQ(text("run.prg"), "- ANALYSIS FOR LOAD CASE   1/  1 FINISHED\n\n\n");
}

// An output file that cannot be written (a full disk) ends the run with 109, never with the
// message of success; the message names the file and its line of "Names.dat".
TEST_F(ItavroTest, FailedWriteOfAnOutputFileEndsTheRunWith109) {
  struct Case {
    int line;
    const char* role;  // nullptr: the runtime status file itself, which gets no message
  };
  const Case cases[] = {{6, "OUTPUT REPORT"},      {7, "SUMMARY FILE"}, {10, "CASE STATUS LOG"},
                        {11, "RESULT INDEX FILE"}, {9, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    prepare();
    testing::writeFile(file("run.sta"), "ANALYSIS COMPLETED\n");
    testing::writeFile(file("Names.dat"), namesWithLine(c.line, "/dev/full"));
    EXPECT_EQ(runItavro(), kWriteError);
    if (c.role == nullptr) continue;
    const std::string end = "\n    \n     * CANNOT WRITE FILE *\n     CANNOT WRITE THE " +
                            std::string(c.role) + " '/dev/full' (LINE " +
                            std::to_string(c.line) + " OF Names.dat)\n";
    const std::string status = text("run.sta");
    ASSERT_GE(status.size(), end.size()) << status;
    EXPECT_EQ(status.substr(status.size() - end.size()), end);
    EXPECT_EQ(status.find("ANALYSIS COMPLETED"), std::string::npos);
  }
}

// After a 101 or a 102 no file of the run keeps what an earlier run wrote: the runtime status
// file gets the message whenever "Names.dat" names it, and the other outputs are emptied.
TEST_F(ItavroTest, ControlAndOpenFailuresLeaveNoEarlierResults) {
  struct Case {
    const char* what;
    std::string names;
    ErrorCode code;
    const char* statusEnd;
    const char* notNamed;  // the file whose line names another one instead
  };
  const Case cases[] = {
      {"line 4 not an integer", namesWithLine(4, "one"), kNamesFileError,
       "    \n     * ERROR IN CONTROL FILE Names.dat *\n"
       "     CONTROL FILE Names.dat, line 4: expected an integer for the integer of line 4, "
       "found 'one'\n", ""},
      {"report in a missing directory", namesWithLine(6, "missing/run.out"), kFileOpenError,
       "    \n     * ERROR OPENING A FILE OF THE RUN *\n"
       "     CANNOT OPEN THE OUTPUT REPORT 'missing/run.out' (LINE 6 OF Names.dat)\n", "run.out"},
      {"trace in a missing directory", namesWithLine(21, "missing/run.cit"), kFileOpenError,
       "    \n     * ERROR OPENING A FILE OF THE RUN *\n"
       "     CANNOT OPEN THE CAP ITERATION TRACE 'missing/run.cit' (LINE 21 OF Names.dat)\n",
       "run.cit"},
  };
  const char* outputs[] = {"run.out", "run.sum", "run.plt", "run.log", "run.idx", "run.prg",
                           "run.tzl", "run.ext", "run.cit", "run.tzt", "run.crv", "run.lcs"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prepare();
    ASSERT_EQ(runItavro(), 0);
    for (const char* name : outputs) testing::writeFile(file(name), "EARLIER RUN\n");
    testing::writeFile(file("Names.dat"), c.names);
    EXPECT_EQ(runItavro(), c.code);
    const std::string status = text("run.sta");
    EXPECT_EQ(status.find("ANALYSIS COMPLETED"), std::string::npos) << status;
    const std::string end = c.statusEnd;
    ASSERT_GE(status.size(), end.size()) << status;
    EXPECT_EQ(status.substr(status.size() - end.size()), end);
    for (const char* name : outputs) {
      if (std::string(name) == c.notNamed) continue;
      EXPECT_EQ(text(name).find("EARLIER RUN"), std::string::npos) << name;
    }
    EXPECT_EQ(text("run.inp"), kSmallInput);
  }
}

// The curve data file is written only when the control record asks for it: a blank name or one
// that cannot be opened is no error when it does not; when it does, it is 102.
TEST_F(ItavroTest, CurveDataFileNameMattersOnlyWhenTheFileIsWritten) {
  struct Case {
    const char* name;
    bool asked;
    ErrorCode code;
  };
  const Case cases[] = {{"", false, kOk},
                        {"missing/run.crv", false, kOk},
                        {"", true, kFileOpenError},
                        {"missing/run.crv", true, kFileOpenError}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.asked ? " asked for" : ""));
    std::string input = kSmallInput;
    if (c.asked) {
      // curveDataFileOn (item 15 of the control record) and an empty option record.
      input.replace(input.find("1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0"), 31,
                    "1 3 0 0 0 0 0 0 0 0 0 0 0 0 1 0");
    }
    prepare(input);
    testing::writeFile(file("Names.dat"), namesWithLine(23, c.name));
    EXPECT_EQ(runItavro(), c.code) << text("run.sta");
  }
}

TEST(ItavroLibrary, ExportsExactlyTheTwoEntries) {
  const std::string library = std::string(TAVRO_BINARY_DIR) + "/libtavro.so";
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  EXPECT_NE(dlsym(handle, "ITAVRO"), nullptr);
  EXPECT_NE(dlsym(handle, "_ITAVRO"), nullptr);
  EXPECT_EQ(dlsym(handle, "_ZN5tavro9runItavroEv"), nullptr);
  dlclose(handle);

  const std::string command = "nm -D --defined-only " + library;
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> exported;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string entry(line);
    while (!entry.empty() && (entry.back() == '\n' || entry.back() == ' ')) entry.pop_back();
    const std::size_t space = entry.rfind(' ');
    const std::string type = entry.substr(entry.find(' ') + 1, 1);
    if (type == "T" || type == "W" || type == "D" || type == "B" || type == "V") {
      exported.insert(entry.substr(space + 1));
    }
  }
  ASSERT_EQ(pclose(pipe), 0);
  EXPECT_EQ(exported, (std::set<std::string>{"ITAVRO", "_ITAVRO"}));
}

TEST(TavroCommand, HelpVersionAndUnknownArguments) {
  const std::string tavro = std::string(TAVRO_BINARY_DIR) + "/tavro";
  struct Case {
    const char* arguments;
    int exitCode;
  };
  const Case cases[] = {{"--help", 0}, {"--version", 0}, {"--frobnicate", 2}};
  for (const Case& c : cases) {
    const std::string command = tavro + " " + c.arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.arguments;
  }
}

TEST_F(ItavroTest, CommandRunsTheDirectoryAndReturnsTheCode) {
  prepare();
  const std::string tavro = std::string(TAVRO_BINARY_DIR) + "/tavro";
  EXPECT_EQ(WEXITSTATUS(std::system((tavro + " >/dev/null 2>&1").c_str())), 0);
  EXPECT_NE(text("run.sta").find("ANALYSIS COMPLETED"), std::string::npos);
  testing::writeFile(file("run.stp"), "1\n");
  EXPECT_EQ(WEXITSTATUS(std::system((tavro + " >/dev/null 2>&1").c_str())), 4);
}

}  // namespace
}  // namespace tavro
