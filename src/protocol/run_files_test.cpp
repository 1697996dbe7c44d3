#include "protocol/run_files.h"

#include <gtest/gtest.h>

#include <string>

#include "io/channels.h"
#include "test_support.h"

namespace tavro {
namespace {

class RunFilesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    closeAllChannels();
    runFiles() = RunFileSet{};
    clearErrorDetail();
  }
  // The file set with every line naming a file in the temporary directory.
  RunFileSet fileSet() {
    RunFileSet files;
    files.version = "    2026.1.0";
    for (int line = 5; line <= kNamesFileLines; ++line) {
      files.names[static_cast<std::size_t>(line)] = dir.file("line" + std::to_string(line));
    }
    testing::writeFile(files.names[5], "input\n");
    return files;
  }
  testing::TempDir dir;
};

// The front end reads the runtime status file and the case status log while the run goes on:
// each record is there as soon as it is written. The report is read afterwards and may wait.
TEST_F(RunFilesTest, StatusFileAndCaseLogShowEveryRecordAtOnce) {
  runFiles() = fileSet();
  ASSERT_EQ(openRunFileSet(runFiles()), kOk) << errorDetail();
  writeRecord(kStatusFile, "(5X,'READING CONTROL')");
  writeRecord(kCaseStatusLog, "(A)", "    1 ANALYSIS COMPLETED");
  writeRecord(kReport, "(A)", "report line");
  EXPECT_EQ(testing::readFile(dir.file("line9")), "     READING CONTROL\n");
  EXPECT_EQ(testing::readFile(dir.file("line10")), "    1 ANALYSIS COMPLETED\n");
  EXPECT_EQ(testing::readFile(dir.file("line12")), " - ANALYSIS STARTED\n");
}

// With line 4 not an integer the control file is refused, but the names after it are known,
// so that the message reaches the runtime status file.
TEST_F(RunFilesTest, NamesAfterABadLineFourAreStillRead) {
  std::string text = "    2026.1.0\nfront end\nfront end\nfour\n";
  for (int line = 5; line <= kNamesFileLines; ++line) text += "file" + std::to_string(line) + "\n";
  testing::writeFile(dir.file("Names.dat"), text);
  RunFileSet files;
  EXPECT_EQ(readNamesFile(dir.file("Names.dat"), files), kNamesFileError);
  EXPECT_NE(errorDetail().find("line 4: expected an integer"), std::string::npos) << errorDetail();
  EXPECT_EQ(files.fileOf(kStatusFile), "file9");
  EXPECT_EQ(files.fileOf(kCaseSummaryWork), "file25");
}

// After a run that ends before its files are open, every output it names is emptied; the
// input, the stop request and the files already open are left alone.
TEST_F(RunFilesTest, EmptyUnopenedOutputs) {
  const RunFileSet files = fileSet();
  for (int line = 6; line <= kNamesFileLines; ++line) {
    testing::writeFile(files.names[static_cast<std::size_t>(line)], "earlier\n");
  }
  ASSERT_TRUE(openChannel(kStatusFile, files.fileOf(kStatusFile), OpenMode::TextOutput));
  writeRecord(kStatusFile, "(A)", "message");
  emptyUnopenedOutputs(files);
  closeChannel(kStatusFile);
  for (int line = 5; line <= kNamesFileLines; ++line) {
    const std::string expected = line == 5 ? "input\n" : line == 17 ? "earlier\n"
                                 : line == 9 ? "message\n" : "";
    EXPECT_EQ(testing::readFile(files.names[static_cast<std::size_t>(line)]), expected) << line;
  }
}

}  // namespace
}  // namespace tavro
