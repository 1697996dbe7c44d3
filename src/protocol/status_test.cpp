/*
 * Checks the status protocol against files in a temporary directory. SetUp points only the
 * stop-request and progress lines of the current run file set into that directory. TearDown closes
 * every channel and resets the file set and the error detail, so no test inherits another's state.
 * finalStatus opens the runtime status channel directly by path, writes the final message and
 * reads the file back before closing it. The cases cover stop-file contents, progress rewrites
 * under a concurrent reader, a missing folder and the message for each code.
 */
#include "protocol/status.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "protocol/run_files.h"
#include "test_support.h"

namespace tavro {
namespace {

class StatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runFiles() = RunFileSet{};
    // Names are stored by their "Names.dat" line, so fileOf finds them; every other line stays
    // empty.
    runFiles().names[namesLineOfChannel(kStopRequestFile)] = dir.file("stop.dat");
    runFiles().names[namesLineOfChannel(kProgressFile)] = dir.file("progress.dat");
    clearErrorDetail();
  }
  void TearDown() override {
    closeAllChannels();
    runFiles() = RunFileSet{};
    clearErrorDetail();
  }

  // The runtime status file after the final message for `code`.
  std::string finalStatus(ErrorCode code) {
    const std::string path = dir.file("status.txt");
    EXPECT_TRUE(openChannel(kStatusFile, path, OpenMode::TextOutput));
    writeFinalStatus(code);
    // The message is committed: another reader sees it while the channel is still open.
    std::string text = testing::readFile(path);
    closeChannel(kStatusFile);
    return text;
  }

  testing::TempDir dir;
};

TEST_F(StatusTest, StopRequestHoldsOne) {
  struct Case {
    const char* content;  // nullptr: no file
    bool stop;
  };
  // Leading and trailing blanks, a missing final newline and blank lines before the value are all
  // accepted; only a value of exactly 1 stops the run.
  const Case cases[] = {
      {"1\n", true},       {"   1  \n", true}, {"1", true},      {"2\n", false},
      {"1.5\n", false},    {"0\n", false},     {"\n", false},    {"", false},
      {"yes\n", false},    {nullptr, false},   {"-1\n", false},  {"\n\n 1\n", true},
  };
  for (const Case& c : cases) {
    // The file is removed first so that the missing-file case does not see the previous case's
    // content.
    std::remove(dir.file("stop.dat").c_str());
    if (c.content != nullptr) testing::writeFile(dir.file("stop.dat"), c.content);
    EXPECT_EQ(stopRequested(), c.stop) << (c.content ? c.content : "(missing)");
  }
}

TEST_F(StatusTest, ProgressFileHoldsOnlyTheLatestRecord) {
  writeProgress("(A)", " - ANALYSIS STARTED");
  // The second call replaces the first rather than appending. The trailing "/,/" adds two empty
  // records, hence the "\n\n\n" ending.
  writeProgress("('- ANALYSIS FOR LOAD CASE ',I3,'/',I3,' STARTED',/,/)", 2, 12);
  EXPECT_EQ(testing::readFile(dir.file("progress.dat")),
            "- ANALYSIS FOR LOAD CASE   2/ 12 STARTED\n\n\n");
}

// A reader polling the progress file while it is rewritten always finds a whole record, and no
// temporary file stays behind.
TEST_F(StatusTest, ProgressReaderNeverSeesAPartialFile) {
  // Seeds the file so the reader's first poll finds one of the two accepted records.
  writeProgress("(A)", " - ANALYSIS STARTED");
  std::atomic<bool> done{false};
  std::atomic<int> partial{0};
  std::atomic<int> polls{0};
  std::thread reader([&] {
    while (!done) {
      const std::string text = testing::readFile(dir.file("progress.dat"));
      // Only the two records the writer alternates between are whole; any other text counts as a
      // partial read.
      if (text != " - ANALYSIS STARTED\n" && text != "- ANALYSIS FOR LOAD CASE   1/  1 STARTED\n\n\n") {
        ++partial;
      }
      ++polls;
    }
  });
  // At least 500 rounds, and more until the reader has polled 100 times, so a fast writer still
  // gets checked against real reads.
  for (int i = 0; i < 500 || polls < 100; ++i) {
    writeProgress("('- ANALYSIS FOR LOAD CASE ',I3,'/',I3,' STARTED',/,/)", 1, 1);
    writeProgress("(A)", " - ANALYSIS STARTED");
  }
  done = true;
  reader.join();
  EXPECT_EQ(partial, 0) << "of " << polls << " polls";
  int files = 0;
  // Every temporary was renamed away, so progress.dat must be the only entry left.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++files;
    EXPECT_EQ(entry.path().filename(), "progress.dat");
  }
  EXPECT_EQ(files, 1);
}

TEST_F(StatusTest, MissingProgressDirectoryIsIgnored) {
  // fopen fails because the folders are missing, and the check confirms that writeProgressText
  // created none of them.
  runFiles().names[namesLineOfChannel(kProgressFile)] = dir.file("no/such/dir/progress.dat");
  writeProgress("(A)", " - ANALYSIS STARTED");
  EXPECT_FALSE(std::filesystem::exists(dir.file("no")));
}

TEST_F(StatusTest, FinalMessageForEachCode) {
  struct Case {
    ErrorCode code;
    const char* expected;
  };
  const Case cases[] = {
      {0, "    \n     ANALYSIS COMPLETED\n"},
      {4, "    \n      *** ANALYSIS STOPPED BY USER ***\n"},
      {1, "    \n     * ERROR IN ANALYSIS *\n     1, UNKNOWN CODE\n"},
      {3,
       "    \n     * ERROR IN ANALYSIS *\n     PILE LENGTH EXTENDS BELOW THE BOTTOM\n"
       "     OF THE DEEPEST LAYER, NODE\n"},
      {13,
       "    \n     * ERROR IN ANALYSIS *\n     PILE LENGTH EXTENDS BELOW THE BOTTOM\n"
       "     OF THE DEEPEST LAYER, NODE2D\n"},
      {14, "    \n     * ERROR IN ANALYSIS *\n     DETERMINANT OF STIFFNESS MATRIX IS ZERO\n"},
      {24,
       "    \n     * ERROR IN ANALYSIS *\n     CURRENT DEPTH IS BEYOND THE EXTENT\n"
       "     OF INPUT CURVE FOR FRICTION ANGLE\n"},
      // Code 27 shares its texts with code 24.
      {27,
       "    \n     * ERROR IN ANALYSIS *\n     CURRENT DEPTH IS BEYOND THE EXTENT\n"
       "     OF INPUT CURVE FOR FRICTION ANGLE\n"},
      {33, "    \n     * ERROR IN ANALYSIS *\n       LS CURVE, COHESION VALUE IS ZERO\n"},
      {35, "    \n     * ERROR IN ANALYSIS *\n      TORQUE CURVE, COHESION VALUE IS ZERO\n"},
      {99, "    \n     * ERROR IN ANALYSIS *\n      99, UNKNOWN CODE\n"},
      {-7, "    \n     * ERROR IN ANALYSIS *\n      -7, UNKNOWN CODE\n"},
  };
  // Each expectation holds a single message, so every finalStatus call must start from an empty
  // status.txt.
  for (const Case& c : cases) {
    EXPECT_EQ(finalStatus(c.code), c.expected) << "code " << c.code;
  }
}

TEST_F(StatusTest, OwnCodesCarryTheirDetail) {
  setErrorDetail("case.inp, line 12: expected an integer for unitsCode, found '2.5'");
  // The expected text shows that setErrorDetail keeps the first detail until it is cleared.
  setErrorDetail("a later failure is not the one reported");
  EXPECT_EQ(finalStatus(kInputReadError),
            "    \n     * ERROR READING INPUT DATA *\n"
            "     case.inp, line 12: expected an integer for unitsCode, found '2.5'\n");
}

TEST_F(StatusTest, CurveGenerationCodesNameTheirPlace) {
  struct Case {
    ErrorCode code;
    const char* detail;
    const char* expected;
  };
  const Case cases[] = {
      {kLoadTransferUnsettled, "PILE PROPERTY 2, ELEMENT 7 FROM THE TIP",
       "    \n     * ERROR IN ANALYSIS: LOAD-TRANSFER ELEMENT DOES NOT SETTLE *\n"
       "     PILE PROPERTY 2, ELEMENT 7 FROM THE TIP\n"},
      {kZeroPileRigidity, "TORSIONAL RIGIDITY GJ, PILE PROPERTY 1, SECTION 3",
       "    \n     * ERROR IN ANALYSIS: PILE RIGIDITY IS ZERO *\n"
       "     TORSIONAL RIGIDITY GJ, PILE PROPERTY 1, SECTION 3\n"},
      {kFlexibleCapModelError, "FLEXIBLE CAP, ELEMENT 4: ZERO OR NEGATIVE AREA",
       "    \n     * FLEXIBLE CAP MODEL ERROR *\n"
       "     FLEXIBLE CAP, ELEMENT 4: ZERO OR NEGATIVE AREA\n"},
  };
  for (const Case& c : cases) {
    // Cleared first because a detail left by an earlier case would otherwise win over this one.
    clearErrorDetail();
    setErrorDetail(c.detail);
    EXPECT_EQ(finalStatus(c.code), c.expected) << "code " << c.code;
  }
}

TEST_F(StatusTest, FailedWriteNamesTheFile) {
  setErrorDetail("CANNOT WRITE THE OUTPUT REPORT '/dev/full' (LINE 6 OF Names.dat)");
  EXPECT_EQ(finalStatus(kWriteError),
            "    \n     * CANNOT WRITE FILE *\n"
            "     CANNOT WRITE THE OUTPUT REPORT '/dev/full' (LINE 6 OF Names.dat)\n");
}

TEST_F(StatusTest, MissingPieceIsNamed) {
  // For this code the detail is appended to the heading's own record instead of following on a
  // record of its own.
  setErrorDetail("TWO-DIMENSIONAL ANALYSIS");
  EXPECT_EQ(finalStatus(kNotAvailable),
            "    \n     * NOT AVAILABLE IN THIS VERSION: TWO-DIMENSIONAL ANALYSIS\n");
}

}  // namespace
}  // namespace tavro
