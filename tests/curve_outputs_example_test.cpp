// The pier footing example with Table N and the curve data file, without its case envelope:
// the run ends, the curve data file reads back whole in both forms, and a second run writes the
// same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/itavro.h"
#include "report/curve_data_reader.h"
#include "test_support.h"

namespace tavro {
namespace {

/// The example's input with no load case envelope and the curve data file on (8 segments,
/// text or unformatted).
std::string curveDataInput(const std::string& example, bool binary) {
  std::istringstream in(example);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (i == 3) line = "1 3 0 0 0 0 0 1 0 0 1 0 0 0 1 " + std::string(binary ? "1" : "0");
    if (i > 0 && lines[i - 1] == "C1 - LOAD CASES") {
      line = "2 0 2 5 0";
      ++i;  // the envelope's 25 integers go with it
    }
    out += line + "\n";
  }
  return out + "CURVE DATA OPTIONS\n8 0 0\n";
}

TEST(CurveOutputsExample, TableNAndTheCurveDataFileRunToTheEndTheSameTwice) {
  const std::filesystem::path example =
      std::filesystem::path(TAVRO_SOURCE_DIR) / "examples" / "pier_footing_3d";
  const std::string input = testing::readFile((example / "pier_footing_3d.inp").string());
  // Record A is the fourth line; the curve data switches are its last two values.
  ASSERT_NE(input.find("\nA - CONTROL PARAMETERS\n1 3 0 0 0 0 0 1 0 0 1 0 0 0 0 0\n"),
            std::string::npos);
  testing::TempDir dir(true);
  std::filesystem::copy_file(example / "Names.dat", dir.path() / "Names.dat");
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary);
    {
      std::ofstream out(dir.file("pier_footing_3d.inp"), std::ios::binary | std::ios::trunc);
      out << curveDataInput(input, binary);
    }
    std::string first[2];
    for (int run = 0; run < 2; ++run) {
      ASSERT_EQ(runItavro(), 0) << testing::readFile(dir.file("pier_footing_3d.sta"));
      const std::string plot = testing::readFile(dir.file("pier_footing_3d.plt"));
      const std::string curves = testing::readFile(dir.file("pier_footing_3d.crv"));
      if (run == 0) {
        first[0] = plot;
        first[1] = curves;
        continue;
      }
      EXPECT_EQ(plot, first[0]);
      EXPECT_EQ(curves, first[1]);
    }
    const testing::CurveDataFile f = testing::readCurveDataFile(first[1], binary);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.groups, 6);
    ASSERT_EQ(f.group.size(), 6u);
    for (const testing::CurveDataGroup& g : f.group) {
      EXPECT_EQ(g.segments.size(), 8u);
      for (int kind = 1; kind <= 3; ++kind) EXPECT_EQ(g.springs[kind].size(), 9u) << kind;
    }
    const std::string report = testing::readFile(dir.file("pier_footing_3d.out"));
    EXPECT_NE(report.find("     * TABLE N *   PRINTED P-Y CURVES"), std::string::npos);
    EXPECT_NE(report.find("     NUMBER OF CURVES  :    2"), std::string::npos);
  }
}

}  // namespace
}  // namespace tavro
