// The wharf dolphin on a flexible cap, run through the command: every case and the combination
// run to the end on the plate, the deck the run generated reads back as the same plate, and the
// name relay hands on the run's files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "io/free_format_input.h"
#include "plate/plate_deck.h"
#include "test_support.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;

int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(FlexibleCapExample, EveryAnalysisRunsToTheEndOnThePlateThroughTheCommand) {
  testing::TempDir dir{true};
  const fs::path example = fs::path(TAVRO_SOURCE_DIR) / "examples" / "flexible_cap_3d";
  fs::copy_file(example / "flexible_cap_3d.inp", fs::path(dir.file("flexible_cap_3d.inp")));
  const std::string command = "cd '" + dir.path().string() + "' && '" +
                              std::string(TAVRO_BINARY_DIR) +
                              "/tavro' run flexible_cap_3d.inp --outdir . --quiet >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const auto file = [&](const std::string& extension) {
    return dir.file("flexible_cap_3d" + extension);
  };

  // Two load cases and one combination, each completed, each with its plate listing and the
  // tables of the six piles.
  const std::string log = testing::readFile(file(".log"));
  EXPECT_EQ(occurrences(log, "    1 ANALYSIS COMPLETED"), 3) << log;
  const std::string report = testing::readFile(file(".out"));
  EXPECT_EQ(occurrences(report, "* TABLE I *   COMPUTATION ON INDIVIDUAL PILE"), 3);
  EXPECT_EQ(occurrences(report, "          MAXIMUM STRESSES"),
            occurrences(report, "          MINIMUM STRESSES"));
  EXPECT_GE(occurrences(report, "          MAXIMUM STRESSES"), 3);
  EXPECT_EQ(occurrences(report, "       * PILE GROUP *"), 3 * 6);
  EXPECT_EQ(occurrences(testing::readFile(file(".sum")), "END_STEP_DATA"), 3);

  // The relay, in the folder the command runs the analysis in: five records of at least 75
  // characters, the names whole: status, deck, report, summary, plot data file.
  const std::vector<std::string> relay =
      testing::readLines((dir.path() / ".tavro" / "flexible_cap_3d" / "gslab.dat").string());
  ASSERT_EQ(relay.size(), 5u);
  const char* extensions[] = {".status", ".deck", ".out", ".sum", ".plt"};
  for (std::size_t i = 0; i < relay.size(); ++i) {
    EXPECT_GE(relay[i].size(), 75u) << relay[i];
    const std::string name = relay[i].substr(0, relay[i].find_last_not_of(' ') + 1);
    EXPECT_TRUE(fs::equivalent(fs::path(name), fs::path(file(extensions[i])))) << name;
  }

  // The deck of the last analysis reads back: 8 × 4 eight-node elements of the cap on the six
  // piles, every pile head inside the mesh.
  FreeFormatInput in;
  ASSERT_TRUE(in.load(file(".deck")));
  PlateModel plate;
  ASSERT_EQ(readPlateDeck(in, PlateChannels{}, plate), 0);
  EXPECT_EQ(plate.control.NELEM, 32);
  EXPECT_EQ(plate.control.NPOIN, 17 * 5 + 9 * 4);
  EXPECT_EQ(plate.control.NNODE, 8);
  ASSERT_EQ(plate.pilePoints.size(), 6u);
  for (const PlatePointRecord& p : plate.pilePoints) EXPECT_GT(p.element, 0);
  // The input's user input is left as it was.
  EXPECT_EQ(testing::readFile(file(".inp")),
            testing::readFile((example / "flexible_cap_3d.inp").string()));
}

std::vector<double> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

TEST(FlexibleCapExample, ModelFilesGoBesideTheReportAndLeaveTheInputAlone) {
  testing::TempDir dir{true};
  const fs::path example = fs::path(TAVRO_SOURCE_DIR) / "examples" / "flexible_cap_3d";
  std::string input = testing::readFile((example / "flexible_cap_3d.inp").string());
  const std::string optionOne = "1 3 0 1 0 ";
  ASSERT_EQ(input.find(optionOne), input.find("A - CONTROL PARAMETERS\n") + 23);
  input.replace(input.find(optionOne), optionOne.size(), "1 3 0 2 0 ");
  testing::writeFile(dir.file("cap.inp"), input);
  const std::string command = "cd '" + dir.path().string() + "' && '" +
                              std::string(TAVRO_BINARY_DIR) +
                              "/tavro' run cap.inp --outdir . --quiet >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  EXPECT_EQ(testing::readFile(dir.file("cap.inp")), input);
  EXPECT_FALSE(fs::exists(dir.file("cap.deck")));
  const std::string statusFile = testing::readFile(dir.file("cap.status"));
  EXPECT_NE(statusFile.find(dir.file("cap.fcm")), std::string::npos) << statusFile;
  EXPECT_NE(statusFile.find(dir.file("cap.fck")), std::string::npos);

  // The numeric model file of the combination, the last analysis: 121 nodes, 32 elements of
  // 8 nodes, one load record per load and six pile records.
  const std::vector<std::string> numeric = testing::readLines(dir.file("cap.fcm"));
  ASSERT_GE(numeric.size(), 3u);
  EXPECT_EQ(numeric[0], " TEST OF TAVRO5_FC");
  const std::vector<double> control = numbers(numeric[1]);
  ASSERT_EQ(control.size(), 16u);
  EXPECT_EQ(control[0], 121);
  EXPECT_EQ(control[1], 32);
  EXPECT_EQ(control[3], 8);
  EXPECT_EQ(control[14], 6);
  const std::size_t loads = static_cast<std::size_t>(control[10]);
  ASSERT_EQ(numeric.size(), 3 + 32 + 121 + 1 + loads + 6);
  // Pile records: head, direction cosines of the axis from the batter, fixed heads.
  const double pi = 3.141592653589793, beta = 80.5377 * pi / 180.0;
  struct Pile {
    double y, z, alphaDegrees, betaRadians;
  };
  const Pile piles[] = {{-90.0, -48.0, 180.0, beta}, {0.0, -48.0, 0.0, pi / 2}};
  for (std::size_t k = 0; k < 2; ++k) {
    const std::vector<double> r = numbers(numeric[numeric.size() - 6 + k]);
    ASSERT_EQ(r.size(), 9u);
    const Pile& p = piles[k];
    const double alpha = p.alphaDegrees * pi / 180.0;
    const double expected[9] = {0.0,
                                p.y,
                                p.z,
                                std::fabs(std::sin(p.betaRadians)),
                                std::fabs(std::cos(alpha) * std::cos(p.betaRadians)),
                                0.0,
                                1.0,
                                1.0,
                                1.0};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], expected[i], 1e-4) << "pile " << k + 1 << " " << i;
  }
  const std::vector<std::string> keyword = testing::readLines(dir.file("cap.fck"));
  ASSERT_FALSE(keyword.empty());
  EXPECT_EQ(keyword.front(), " TAVRO5_FC");
  EXPECT_EQ(keyword.back(), " END_DATA");
}

}  // namespace
}  // namespace tavro
