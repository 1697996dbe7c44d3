#include "io/channels.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace tavro
