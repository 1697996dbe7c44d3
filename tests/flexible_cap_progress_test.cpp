// The flexible cap's progress through a run: every plate iteration rewrites the progress file
// with the case's record and the plate's own line, its console lines go to the runtime status
// file, and a stop request is heard at every plate iteration.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "cli/progress.h"
#include "engine/itavro.h"
#include "protocol/status.h"
#include "test_support.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;

// The progress file's text at every stop check of the run, in order.
std::string gProgressFile;
std::vector<std::string> gRecords;
std::string gStopAt;  // a text of the record at which the probe asks to stop; empty never

bool recordAndAnswer() {
  gRecords.push_back(testing::readFile(gProgressFile));
  return !gStopAt.empty() && gRecords.back().find(gStopAt) != std::string::npos;
}

// Runs the flexible cap example in `dir` (entered) with the probe in place of the stop file.
int runExample(const testing::TempDir& dir, const std::string& stopAt) {
  const fs::path example = fs::path(TAVRO_SOURCE_DIR) / "examples" / "flexible_cap_3d";
  fs::copy_file(example / "Names.dat", dir.path() / "Names.dat");
  fs::copy_file(example / "flexible_cap_3d.inp", dir.path() / "flexible_cap_3d.inp");
  gProgressFile = dir.file("flexible_cap_3d.prg");
  gRecords.clear();
  gStopAt = stopAt;
  setStopRequestProbe(recordAndAnswer);
  const int rc = runItavro();
  setStopRequestProbe(nullptr);
  return rc;
}

TEST(FlexibleCapProgress, EveryPlateIterationIsARecordTheFollowerReads) {
  testing::TempDir dir(true);
  ASSERT_EQ(runExample(dir, ""), 0);
  // "- FLEXIBLE CAP, STEP n, ITERATION k" after the case's own lines, whose step and
  // iteration it repeats; the command's follower reads the record as the case's.
  const std::regex plate(R"(- FLEXIBLE CAP, STEP (\d+), ITERATION (\d+)\n$)");
  int plateRecords = 0;
  for (const std::string& text : gRecords) {
    std::smatch match;
    if (!std::regex_search(text, match, plate)) continue;
    ++plateRecords;
    cli::ProgressRecord r;
    ASSERT_TRUE(cli::parseProgress(text, r)) << text;
    EXPECT_TRUE(r.kind == cli::ProgressRecord::Kind::kLoadCase ||
                r.kind == cli::ProgressRecord::Kind::kCombination)
        << text;
    EXPECT_EQ(r.phase, cli::ProgressRecord::Phase::kRunning) << text;
    EXPECT_EQ(r.step, std::stoi(match[1])) << text;
    EXPECT_EQ(r.iteration, std::stoi(match[2])) << text;
    EXPECT_TRUE(r.hasLoadFactor) << text;
    const double share = cli::shareDone(r, cli::RunSize{2, 1});
    EXPECT_GE(share, 0.0) << text;
    EXPECT_LE(share, 1.0) << text;
  }
  // One record and one console line ("ITER =") in the runtime status file per plate
  // iteration, every case and the combination included.
  const std::string status = testing::readFile(dir.file("flexible_cap_3d.sta"));
  int consoleLines = 0;
  for (std::size_t at = status.find("\nITER ="); at != std::string::npos;
       at = status.find("\nITER =", at + 1)) {
    ++consoleLines;
  }
  EXPECT_GT(plateRecords, 3);
  EXPECT_EQ(plateRecords, consoleLines);
  EXPECT_NE(status.find("\nSTEP     1   TCUR   ="), std::string::npos);
  for (const char* analysis : {"LOAD CASE   1/  2", "LOAD CASE   2/  2", "LOAD COMB   1/  1"}) {
    bool seen = false;
    for (const std::string& text : gRecords) {
      seen = seen || (text.find(analysis) != std::string::npos &&
                      text.find("- FLEXIBLE CAP, STEP") != std::string::npos);
    }
    EXPECT_TRUE(seen) << analysis;
  }
}

TEST(FlexibleCapProgress, AStopRequestIsHeardAtAPlateIteration) {
  // A request that appears once the plate's second iteration is recorded ends the run there:
  // the record is the last the run writes and no case is finished.
  testing::TempDir dir(true);
  ASSERT_EQ(runExample(dir, "- FLEXIBLE CAP, STEP 1, ITERATION 2\n"), 4);
  ASSERT_FALSE(gRecords.empty());
  EXPECT_NE(gRecords.back().find("- FLEXIBLE CAP, STEP 1, ITERATION 2"), std::string::npos);
  EXPECT_EQ(testing::readFile(dir.file("flexible_cap_3d.log")).find("ANALYSIS COMPLETED"),
            std::string::npos);
}

}  // namespace
}  // namespace tavro
