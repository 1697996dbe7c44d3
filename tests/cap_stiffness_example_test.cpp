// The cap stiffness example through the command: both estimation schemes run to the end, and
// the matrices land where the user's guide says, symmetric and positive on their diagonal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "test_support.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;

int count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(CapStiffnessExample, BothSchemesRunToTheEndThroughTheCommand) {
  testing::TempDir dir{true};
  const fs::path example = fs::path(TAVRO_SOURCE_DIR) / "examples" / "cap_stiffness_3d";
  fs::copy_file(example / "cap_stiffness_3d.inp", fs::path(dir.file("cap_stiffness_3d.inp")));
  const std::string command = "cd '" + dir.path().string() + "' && '" + std::string(TAVRO_BINARY_DIR) +
                              "/tavro' run cap_stiffness_3d.inp --quiet >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const auto file = [&](const std::string& extension) {
    return dir.file("cap_stiffness_3d" + extension);
  };

  // The case status log: the flexibility analyses of case 1, the rotation about X skipped at
  // each of the ten default levels, the two target levels of case 2, and the analysis under
  // the whole load of each case and of the combination.
  const std::vector<std::string> log = testing::readLines(file(".log"));
  EXPECT_EQ(count(log, "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO"), 10);
  for (int dof : {1, 2, 3, 5, 6}) {
    EXPECT_EQ(count(log, "     DOF : " + std::to_string(dof) + " POINT :  10"), 1) << dof;
  }
  EXPECT_EQ(count(log, "     STIFFNESS ESTIMATION, POINT :   2/  2 FACTOR :     1.0000"), 1);
  EXPECT_EQ(count(log, "      ANALYSIS DUE TO TOTAL LOAD"), 3);
  EXPECT_EQ(count(log, "    3 NO CONVERGENCE ON PILE CAP"), 0);

  const std::string report = testing::readFile(file(".out"));
  EXPECT_EQ(occurrences(report, "* PILE CAP FLEXIBILITY ESTIMATION *"), 1);
  EXPECT_EQ(occurrences(report, "* PILE CAP STIFFNESS ESTIMATION *"), 2);
  EXPECT_EQ(occurrences(report, "NOTE: DOF 4 IS NOT ANALYSED"), 10);
  EXPECT_EQ(occurrences(report, "- BASED ON TARGET DEFLECTION"), 2);  // echo and estimation
  EXPECT_EQ(occurrences(report, "* EQUIVALENT STIFFNESS MATRIX AT ORIGIN *"), 2);
  EXPECT_EQ(occurrences(report, "NO STIFFNESS"), 0);

  // Both target levels were met: their lines in the index file.
  const std::vector<std::string> index = testing::readLines(file(".index"));
  EXPECT_EQ(count(index, "        1   N:    1  FACTOR :    0.5000"), 1);
  EXPECT_EQ(count(index, "        1   N:    2  FACTOR :    1.0000"), 1);

  // The cap stiffness matrix file: two matrices, symmetric, positive on the diagonal.
  const std::vector<std::string> k = testing::readLines(file(".capstiff"));
  ASSERT_EQ(k.size(), 14u);
  for (int level = 0; level < 2; ++level) {
    EXPECT_EQ(k[static_cast<std::size_t>(7 * level)], "     * EQV. STIFFNESS MATRIX AT ORIGIN *");
    double K[6][6];
    for (int i = 0; i < 6; ++i) {
      const std::vector<double> row = testing::numbers(k[static_cast<std::size_t>(7 * level + 1 + i)]);
      ASSERT_EQ(row.size(), 6u);
      for (int j = 0; j < 6; ++j) K[i][j] = row[static_cast<std::size_t>(j)];
    }
    for (int i = 0; i < 6; ++i) {
      EXPECT_GT(K[i][i], 0.0) << level << " " << i;
      for (int j = 0; j < i; ++j) {
        // Five digits are printed: equal to the last of them.
        EXPECT_NEAR(K[i][j], K[j][i], 1.0E-5 * std::sqrt(K[i][i] * K[j][j])) << i << "," << j;
      }
    }
  }
}

}  // namespace
}  // namespace tavro
