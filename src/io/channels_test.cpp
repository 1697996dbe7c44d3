#include "io/channels.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "io/error_code.h"
#include "test_support.h"

namespace tavro {
namespace {

class ChannelsTest : public ::testing::Test {
 protected:
  void SetUp() override { clearWriteFailure(); }
  void TearDown() override {
    closeAllChannels();
    clearWriteFailure();
  }
  testing::TempDir dir;
};

// A channel that hands every record over as it ends: another reader sees each whole record
// at once, and a record still open stays back until it ends.
TEST_F(ChannelsTest, FlushEveryRecordShowsEachEndedRecord) {
  const std::string path = dir.file("log");
  ASSERT_TRUE(openChannel(kCaseStatusLog, path, OpenMode::TextOutput));
  setFlushEveryRecord(kCaseStatusLog, true);
  writeRecord(kCaseStatusLog, "(5X,'LOAD CASE : ',I5)", 3);
  EXPECT_EQ(testing::readFile(path), "     LOAD CASE :     3\n");
  writeRecord(kCaseStatusLog, "(A,\\)", "    1 ANALYSIS");
  EXPECT_EQ(testing::readFile(path), "     LOAD CASE :     3\n");
  writeRecord(kCaseStatusLog, "(A)", " COMPLETED");
  EXPECT_EQ(testing::readFile(path), "     LOAD CASE :     3\n    1 ANALYSIS COMPLETED\n");

  // Reopened, the channel buffers again.
  ASSERT_TRUE(openChannel(kCaseStatusLog, path, OpenMode::TextOutput));
  writeRecord(kCaseStatusLog, "(A)", "later");
  EXPECT_EQ(testing::readFile(path), "");
  EXPECT_TRUE(closeChannel(kCaseStatusLog));
  EXPECT_EQ(testing::readFile(path), "later\n");
  EXPECT_EQ(firstWriteFailure().channel, 0);
}

// Text that cannot reach its file (a full device) is noted with the channel and the path; the
// first failure is kept until cleared.
TEST_F(ChannelsTest, FirstWriteFailureIsKept) {
  ASSERT_TRUE(openChannel(kReport, "/dev/full", OpenMode::TextOutput));
  ASSERT_TRUE(openChannel(kSummaryFile, "/dev/full", OpenMode::TextOutput));
  writeRecord(kReport, "(A)", "report text");
  writeRecord(kSummaryFile, "(A)", "summary text");
  EXPECT_EQ(firstWriteFailure().channel, 0);  // still in the buffer
  EXPECT_FALSE(closeChannel(kReport));
  EXPECT_FALSE(closeChannel(kSummaryFile));
  EXPECT_EQ(firstWriteFailure().channel, kReport);
  EXPECT_EQ(firstWriteFailure().path, "/dev/full");
  clearWriteFailure();
  EXPECT_EQ(firstWriteFailure().channel, 0);

  // A committed or record-flushed channel fails as the record is handed over.
  ASSERT_TRUE(openChannel(kStatusFile, "/dev/full", OpenMode::TextOutput));
  setFlushEveryRecord(kStatusFile, true);
  writeRecord(kStatusFile, "(A)", "status text");
  EXPECT_EQ(firstWriteFailure().channel, kStatusFile);
}

// The writes of one piece of work: text records, one left open and ended by the next, a composed
// piece, an unformatted record and two error details, of which the first counts.
void writeSample() {
  writeRecord(kReport, "(5X,'PILE GROUP',I5)", 7);
  writeRecord(kReport, "(A,\\)", "open ");
  writeRecord(kReport, "(E12.4)", 1.5);
  channelAppend(kReport, "  piece\n");
  writeUnformatted(kCurveDataFile, 3, 2.5, "ab");
  setErrorDetail("FIRST DETAIL");
  setErrorDetail("SECOND DETAIL");
}

// Captured on another thread, nothing reaches a file or the error detail until the capture is
// replayed; then the files hold the same bytes as when written directly, and the detail is the
// first one set.
TEST_F(ChannelsTest, CapturedWritesReplayAsWrittenDirectly) {
  clearErrorDetail();
  ASSERT_TRUE(openChannel(kReport, dir.file("direct.out"), OpenMode::TextOutput));
  ASSERT_TRUE(openChannel(kCurveDataFile, dir.file("direct.bin"), OpenMode::UnformattedOutput));
  writeSample();
  ASSERT_TRUE(closeChannel(kReport));
  ASSERT_TRUE(closeChannel(kCurveDataFile));
  EXPECT_EQ(errorDetail(), "FIRST DETAIL");

  clearErrorDetail();
  ASSERT_TRUE(openChannel(kReport, dir.file("replayed.out"), OpenMode::TextOutput));
  ASSERT_TRUE(openChannel(kCurveDataFile, dir.file("replayed.bin"), OpenMode::UnformattedOutput));
  ThreadCapture capture;
  std::thread worker([&] {
    const CaptureScope scope(&capture);
    writeSample();
  });
  worker.join();
  EXPECT_FALSE(hasOpenLine(kReport));
  EXPECT_EQ(errorDetail(), "");
  EXPECT_EQ(capture.entries.size(), 7u);
  replayCapture(capture);
  EXPECT_FALSE(hasOpenLine(kReport));
  ASSERT_TRUE(closeChannel(kReport));
  ASSERT_TRUE(closeChannel(kCurveDataFile));
  EXPECT_EQ(errorDetail(), "FIRST DETAIL");
  EXPECT_EQ(testing::readFile(dir.file("replayed.out")), testing::readFile(dir.file("direct.out")));
  EXPECT_EQ(testing::readFile(dir.file("replayed.bin")), testing::readFile(dir.file("direct.bin")));
  EXPECT_FALSE(testing::readFile(dir.file("replayed.bin")).empty());
  clearErrorDetail();
}

// A capture ends with its scope: later writes of the thread go straight to the channel.
TEST_F(ChannelsTest, CaptureEndsWithItsScope) {
  const std::string path = dir.file("log");
  ASSERT_TRUE(openChannel(kCaseStatusLog, path, OpenMode::TextOutput));
  ThreadCapture capture;
  {
    const CaptureScope scope(&capture);
    writeRecord(kCaseStatusLog, "(A)", "held");
  }
  writeRecord(kCaseStatusLog, "(A)", "direct");
  ASSERT_TRUE(closeChannel(kCaseStatusLog));
  EXPECT_EQ(testing::readFile(path), "direct\n");
  ASSERT_EQ(capture.entries.size(), 1u);
  EXPECT_EQ(capture.textOf(capture.entries[0]), "held\n");
}

}  // namespace
}  // namespace tavro
