// The rock socket example run through the entry: a drilled shaft through soft clay into weak
// rock runs to the end, and the rock below the clay carries the shaft on its initial line.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/itavro.h"
#include "test_support.h"

namespace tavro {
namespace {

using testing::numbers;

TEST(RockSocketExample, RunsToCompletionWithTheRockOnItsInitialLine) {
  const std::filesystem::path example =
      std::filesystem::path(TAVRO_SOURCE_DIR) / "examples" / "rock_socket_3d";
  testing::TempDir dir(true);
  for (const char* name : {"Names.dat", "rock_socket_3d.inp"}) {
    std::filesystem::copy_file(example / name, dir.path() / name);
  }
  ASSERT_EQ(runItavro(), 0);
  const std::string status = testing::readFile(dir.file("rock_socket_3d.sta"));
  EXPECT_NE(status.find("     ANALYSIS COMPLETED\n"), std::string::npos);

  // 30 in into the rock (x = 270 in): qu = 1000 psi (c = 500), RQD 50 % (alpha = 2/3),
  // Er = 100 000 psi, krm = 0.0005, b = 36 in, so 3b = 108 in and the node is shallow:
  // Mir = Er (100 + 400 x 30 / 108) = 2.1111E7 lb/in^2 and pu = 2 c alpha (b + 1.4 x 30)
  // = 52 000 lb/in; yrm = krm b = 0.018 in and yA = (0.5 pu / (yrm^0.25 Mir))^(4/3), about
  // 5.0E-4 in. The small deflection there lies below yA, so the reaction is Mir y.
  const double mir = 1.0E5 * (100.0 + 400.0 * 30.0 / 108.0);
  const double pu = 2.0 * 500.0 * (1.0 - 50.0 / 150.0) * (36.0 + 1.4 * 30.0);
  const double ya = std::pow(0.5 * pu / (std::pow(0.018, 0.25) * mir), 4.0 / 3.0);
  bool found = false;
  for (const std::string& line : testing::readLines(dir.file("rock_socket_3d.out"))) {
    const std::vector<double> v = numbers(line);
    if (v.size() != 18 || v[0] != 270.0) continue;
    found = true;
    const double y = v[3];         // resultant deflection
    const double reaction = v[12];  // resultant soil reaction
    ASSERT_GT(y, 0.0);
    EXPECT_LT(y, ya);
    // Both printed with three digits.
    EXPECT_NEAR(reaction, mir * y, 0.01 * mir * y);
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace tavro
