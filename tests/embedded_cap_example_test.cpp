// The wharf dolphin example with its soil raised to the cap top, so that the cap is embedded
// over its whole thickness, analysed with each form of the cap's own resistance through the
// entry of the library.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/itavro.h"
#include "io/clock.h"
#include "test_support.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;

// Replaces every occurrence of `from` in `text`, which must hold it `times` times.
void replaceAll(std::string& text, const std::string& from, const std::string& to, int times) {
  int found = 0;
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
    ++found;
  }
  EXPECT_EQ(found, times) << from;
}

/// The example with `capOption` in record A, the cap resistance model `model` (empty: none)
/// after the cap dimensions, and the ground, with the first soil layer, at the cap top, 48 above
/// the pile heads.
std::string embeddedExample(const std::string& capOption, const std::string& model) {
  const fs::path example = fs::path(TAVRO_SOURCE_DIR) / "examples" / "pile_group_3d";
  std::string text = testing::readFile((example / "pile_group_3d.inp").string());
  replaceAll(text, "1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
             "1 3 " + capOption + " 0 0 0 0 0 0 0 0 0 0 0 0 0\n", 1);
  replaceAll(text, "240.0 144.0 48.0\n", "240.0 144.0 48.0\n" + model, 1);
  replaceAll(text, "1 1\n0.0 180.0\n", "1 1\n-48.0 180.0\n", 1);
  replaceAll(text, "80.5377 0.0\n", "80.5377 -48.0\n", 4);
  replaceAll(text, " 90.0 0.0\n", " 90.0 -48.0\n", 2);
  return text;
}

using testing::ExampleRun;
using testing::runAsPileGroupExample;

/// The value lines of every passive resistance block of the report: Y force, Z force, position.
std::vector<std::vector<double>> passiveBlocks(const std::string& report) {
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<std::vector<double>> blocks;
  for (std::size_t i = 0; i + 3 < lines.size(); ++i) {
    if (lines[i] != "     * PASIVE RESISTANCE IN PILE CAP *") continue;
    std::istringstream values(lines[i + 3]);
    std::vector<double> v(3, 0.0);
    for (double& x : v) values >> x;
    blocks.push_back(v);
  }
  return blocks;
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

TEST(EmbeddedCapExample, EquivalentLoadIsTheSameWithTheCapModelAndTheSpringsRunToTheEnd) {
  setClockForTesting({2026, 12, 11, 14, 30, 5});
  const ExampleRun load = runAsPileGroupExample(embeddedExample("1", ""));
  const ExampleRun modelLoad = runAsPileGroupExample(embeddedExample("2", "0 0 5 0.0 0.0 0.0\n"));
  const ExampleRun springs = runAsPileGroupExample(embeddedExample("2", "1 0 5 0.0 0.0 0.0\n"));
  clearClockForTesting();
  for (const ExampleRun* r : {&load, &modelLoad, &springs}) {
    ASSERT_EQ(r->code, 0) << r->log;
    // Two cases and one combination.
    EXPECT_EQ(count(r->log, "    1 ANALYSIS COMPLETED"), 3) << r->log;
  }
  EXPECT_NE(modelLoad.report.find("     - USING EQUIVALENT LATERAL LOAD"), std::string::npos);
  EXPECT_NE(springs.report.find("     - USING EQUIVALENT LATERAL SPRINGS"), std::string::npos);

  // The equivalent lateral load of the cap model reads the soil data as option 1 does.
  const auto loadBlocks = passiveBlocks(load.report);
  ASSERT_EQ(loadBlocks.size(), 3u);
  EXPECT_GT(loadBlocks[0][0], 0.0);
  EXPECT_EQ(passiveBlocks(modelLoad.report), loadBlocks);

  // The springs resist along both axes of every analysis, the loads having both components, and
  // act within the cap's thickness (from x = -48 to 0).
  const auto springBlocks = passiveBlocks(springs.report);
  ASSERT_EQ(springBlocks.size(), 3u);
  for (const auto& b : springBlocks) {
    EXPECT_GT(b[0], 0.0);
    EXPECT_GT(b[1], 0.0);
    EXPECT_LT(b[2], 0.0);
    EXPECT_GT(b[2], -48.0);
  }
}

// The example as checked in: the dolphin with its cap embedded in the clay on lateral springs
// and the group factors estimated from the cap movement runs every analysis to the end.
TEST(EmbeddedCapExample, CheckedInExampleRunsToTheEndWithSpringsAndEstimatedFactors) {
  const fs::path example = fs::path(TAVRO_SOURCE_DIR) / "examples" / "embedded_cap_3d";
  testing::TempDir dir(true);
  for (const char* name : {"Names.dat", "embedded_cap_3d.inp"}) {
    fs::copy_file(example / name, dir.path() / name);
  }
  ASSERT_EQ(runItavro(), 0);
  const std::string log = testing::readFile(dir.file("embedded_cap_3d.log"));
  EXPECT_EQ(count(log, "    1 ANALYSIS COMPLETED"), 3) << log;
  const std::string report = testing::readFile(dir.file("embedded_cap_3d.out"));
  EXPECT_NE(report.find("     - USING EQUIVALENT LATERAL SPRINGS"), std::string::npos);
  EXPECT_NE(report.find("     * TABLE K *   REDUCTION FACTORS"), std::string::npos);
  const auto blocks = passiveBlocks(report);
  ASSERT_EQ(blocks.size(), 3u);
  for (const auto& b : blocks) {
    EXPECT_GT(b[0], 0.0);
    EXPECT_GT(b[1], 0.0);
    EXPECT_LT(b[2], 0.0);
    EXPECT_GT(b[2], -48.0);
  }
}

}  // namespace
}  // namespace tavro
