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
                              "/tavro' run cap_stiffness_3d.inp --outdir . --quiet >/dev/null 2>&1";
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

/// The plane frame of the abutment example with three estimating load cases in place of its
/// one: the flexibility scheme at two levels, two levels of the total load, and two levels of
/// a target rotation of the cap (freedom 3 of a plane cap, its target in the slot n + 8). The
/// printed-curves value 2 asks for the older echo of the plane input, with one printed curve.
std::string estimatingAbutment() {
  std::string input = testing::readFile(
      (fs::path(TAVRO_SOURCE_DIR) / "examples" / "abutment_2d" / "abutment_2d.inp").string());
  const std::string control = "1 2 0 0 0 0 0 1 0 0 0 0 0 0 0 0\n";
  const std::size_t a = input.find(control);
  if (a == std::string::npos) return {};
  input.replace(a, control.size(), "1 2 0 0 0 0 0 1 0 0 2 0 0 0 0 0\n");
  input += "N\n1\n2 60.0\n0\n";
  const auto loadCase = [](const std::string& name, int mode, const std::string& values) {
    return "0 0 0 1 0 100 100\n0.001 0.00001 0.25 0.01\n" + name + "\n7 " +
           std::to_string(mode) + " 1 0 0 0 0\n2 5 1.0 0 0.0 0.0 0 0\n0\n" +
           "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n1\n"
           "500000.0 80000.0 -1200000.0 0.0 0.0 0.0 -36.0 0.0 0.0\n0\n" + values;
  };
  const std::string cases =
      "C1 - LOAD CASES\n3 0 0 0 0\n" + loadCase("FLEXIBILITY", 1, "2\n0.5\n1.0\n") +
      loadCase("TOTAL LOAD", 11, "14\n0.5\n1.0\n0\n1\n0\n0\n0\n0\n0\n0\n0\n1\n0\n0\n") +
      loadCase("TARGET ROTATION", 11,
               "14\n0.5\n1.0\n1\n3\n0\n0\n0\n0\n0\n-0.0002\n2.0\n10\n0\n0\n");
  const std::size_t from = input.find("C1 - LOAD CASES\n");
  const std::size_t to = input.find("C2 - LOAD COMBINATIONS");
  if (from == std::string::npos || to == std::string::npos) return {};
  return input.substr(0, from) + cases + input.substr(to);
}

TEST(CapStiffnessExample, PlaneFrameEstimatesByBothSchemesToTheEndThroughTheCommand) {
  testing::TempDir dir{true};
  const std::string input = estimatingAbutment();
  ASSERT_FALSE(input.empty());
  testing::writeFile(dir.file("plane.inp"), input);
  const std::string command = "cd '" + dir.path().string() + "' && '" +
                              std::string(TAVRO_BINARY_DIR) +
                              "/tavro' run plane.inp --outdir . --quiet >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const auto file = [&](const std::string& extension) { return dir.file("plane" + extension); };

  // Three freedoms at two levels each in case 1, two levels in cases 2 and 3, every case ended
  // under its total load; the target levels iterate on their load factor.
  const std::vector<std::string> log = testing::readLines(file(".log"));
  for (int dof : {1, 2, 3}) {
    EXPECT_EQ(count(log, "     DOF : " + std::to_string(dof) + " POINT :   2"), 1) << dof;
  }
  EXPECT_EQ(count(log, "     DOF : 4 POINT :   1"), 0);
  EXPECT_EQ(count(log, "     STIFFNESS ESTIMATION, POINT :   2/  2 FACTOR :     1.0000"), 2);
  EXPECT_EQ(count(log, "      ANALYSIS DUE TO TOTAL LOAD"), 3);
  EXPECT_GE(count(log, "    10 ANALYSIS COMPLETED"), 2);
  EXPECT_EQ(count(log, "    1 ANALYSIS COMPLETED"), 6 + 3 + 2 + 2);
  EXPECT_EQ(count(log, "    3 NO CONVERGENCE ON PILE CAP"), 0);

  const std::string report = testing::readFile(file(".out"));
  // The older echo of the input comes with the first analysis of the run alone, not again
  // with the analysis under the total load.
  EXPECT_EQ(occurrences(report, "KPYOP =  2"), 1);
  EXPECT_EQ(occurrences(testing::readFile(file(".sum")), "KPYOP =  2"), 1);
  EXPECT_EQ(occurrences(report, "     DOF : 3 (MOMENT Z)"), 1);
  EXPECT_EQ(occurrences(report, "NO STIFFNESS"), 0);
  // The plane's flexibility matrices and its matrices at the origin have three columns.
  EXPECT_EQ(occurrences(report, "      DOF             1                 2                 3         \n"), 2);
  EXPECT_EQ(occurrences(report, "    DOF          1              2              3    \n"), 4);
  // The rotation of a plane cap is its third freedom, without a length unit.
  EXPECT_EQ(occurrences(report, "           ROTATION Z,  TARGET = -1.00000E-04 , COMPUTED ="), 1);
  EXPECT_EQ(occurrences(report, "           ROTATION Z,  TARGET = -2.00000E-04 , COMPUTED ="), 1);

  // Work file A: three values a record, one record per freedom and level.
  const std::vector<std::string> workA = testing::readLines(file(".stiffa"));
  ASSERT_EQ(workA.size(), 6u);
  for (const std::string& record : workA) {
    EXPECT_EQ(testing::numbers(record).size(), 4u) << record;
    EXPECT_EQ(record.size(), 12u + 3u * 21u) << record;
  }

  // The cap stiffness matrix file: four 3×3 matrices, symmetric, positive on the diagonal.
  const std::vector<std::string> k = testing::readLines(file(".capstiff"));
  ASSERT_EQ(k.size(), 16u);
  for (int level = 0; level < 4; ++level) {
    EXPECT_EQ(k[static_cast<std::size_t>(4 * level)], "     * EQV. STIFFNESS MATRIX AT ORIGIN *");
    double K[3][3];
    for (int i = 0; i < 3; ++i) {
      const std::vector<double> row = testing::numbers(k[static_cast<std::size_t>(4 * level + 1 + i)]);
      ASSERT_EQ(row.size(), 3u);
      for (int j = 0; j < 3; ++j) K[i][j] = row[static_cast<std::size_t>(j)];
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_GT(K[i][i], 0.0) << level << " " << i;
      for (int j = 0; j < i; ++j) {
        EXPECT_NEAR(K[i][j], K[j][i], 1.0E-5 * std::sqrt(K[i][i] * K[j][j])) << i << "," << j;
      }
    }
  }
}

}  // namespace
}  // namespace tavro
