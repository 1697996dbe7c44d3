// A plane frame of one vertical and two battered rows of one pile each, under vertical load,
// horizontal load and moment in its plane, run through the entry once as a two-dimensional input
// and once as the same piles in space at Z = 0: the cap moves alike and every pile head carries
// the same force, with the cap free or embedded, in pounds and inches and in kilonewtons and
// metres. The two solvers share nothing of their stiffness (pile by pile in space, the whole
// foundation at once in the plane) nor of their sign conventions, so this catches a wrong sign
// or lever arm in either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "group/pile_evaluation.h"
#include "io/clock.h"
#include "model/pile_table.h"
#include "plane/pile_rows.h"
#include "test_support.h"

namespace tavro {
namespace {

using testing::numbers;

constexpr double kCapTolerance = 1.0E-6;

struct Row {
  double y;      // head, at X = 0
  double slope;  // batter from the vertical in degrees, toward +Y when positive
};
const Row kFrame[] = {{0.0, 0.0}, {60.0, 14.0}, {-60.0, -9.5}};

struct Variant {
  const char* what;
  double vertical, horizontal, moment;  // applied at the origin, pounds and inches
  bool embedded;                        // ground 36 above the pile heads, cap 48 thick
  bool si;                              // the same frame in kilonewtons and metres
};
const Variant kVariants[] = {
    {"pushed down, across and turned", 400000.0, 50000.0, 3.0E6, false, false},
    {"pulled back and turned the other way", 250000.0, -70000.0, -1.5E6, false, false},
    {"embedded cap pushed across", 300000.0, 60000.0, 1.0E6, true, false},
    {"pushed down, across and turned, in SI units", 400000.0, 50000.0, 3.0E6, false, true},
};

/// Factors from pounds and inches to the units of the input.
struct Units {
  int code;
  double length, force;
  double stress() const { return force / (length * length); }
  double unitWeight() const { return force / (length * length * length); }
};

/// The load case's stiffness estimation: its mode and its values, one a line.
struct Estimation {
  int mode = 0;
  std::vector<double> values;
};

/// The input: rows of the plane frame (analysisType 2) or the same piles in space (3), with
/// `pileCount` piles a row in the plane.
std::string frameInput(int analysisType, const Variant& v, const Estimation& e = {},
                       int pileCount = 1) {
  const Units u = v.si ? Units{2, 0.0254, 0.0044482216152605} : Units{1, 1.0, 1.0};
  const double L = u.length;
  const double P = u.force;
  const double ground = (v.embedded ? -36.0 : 0.0) * L;
  std::ostringstream in;
  in.precision(12);
  in << "PLANE FRAME CROSS-CHECK\nthree rows of one pile\n"
     << "A - CONTROL PARAMETERS\n" << u.code << " " << analysisType << (v.embedded ? " 1" : " 0")
     << " 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
     // In space the cap resists across its diagonal, 260 for 240 by 100; the plane cap
     // resists across its width.
     << "B - PILE CAP\n" << 240.0 * L << " " << (analysisType == 2 ? 260.0 : 100.0) * L << " "
     << 48.0 * L << "\n"
     << "C1 - LOAD CASES\n1 0 0 0 0\n0 0 0 1 0 100 100\n"
     // The piles close to 1e-9 in: the two solvers start their piles from different moduli,
     // and a looser closure would leave the pile forces apart by more than the cap tolerance.
     << kCapTolerance << " " << 1.0E-9 * L << " 0.5 0.01\n"
     << "FRAME LOAD\n0 " << e.mode << (e.mode >= 1 ? " 1" : " 0")
     << " 0 0 0 0\n2 5 1.0 0 0.0 0.0 0 0\n0\n"
     << "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n1\n"
     << v.vertical * P << " " << v.horizontal * P << " " << v.moment * P * L
     << " 0.0 0.0 0.0 0.0 0.0 0.0\n"
     << "0\n" << e.values.size() << "\n";
  for (double value : e.values) in << value << "\n";
  in << "C2 - LOAD COMBINATIONS\n0 0 0 0 0\nC3 - SETS OF DISTRIBUTED LOAD\n0\n";
  in << "D - PILES\n" << std::size(kFrame) << "\n";
  for (const Row& r : kFrame) {
    if (analysisType == 2) {
      in << "2 " << pileCount << " 1 0 0 0\n0.0 " << 72.0 * L << " 1.0 1.0 1.0\n0.0 " << r.y * L
         << " " << r.slope << " " << ground << "\n";
    } else {
      // In space the batter is an angle from the horizontal plane and a direction in it.
      const double alpha = r.slope < 0.0 ? 180.0 : 0.0;
      in << "2 2 1 0 0 0 0 0\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 " << r.y * L << " 0.0 " << alpha
         << " " << 90.0 - std::fabs(r.slope) << " " << ground << "\n";
    }
  }
  // A steel pipe 16 in by 0.5 in, 70 ft long, in soft clay over sand.
  in << "E1 - PILE PROPERTIES\n1\n1 1\n70 " << 840.0 * L << " 1\n0.0 " << 840.0 * L << " 1 "
     << 29.0E6 * u.stress() << " 0 0\n"
     << "E2 - CROSS SECTIONS\n1\n1 1 1\n'PIPE 16 X 0.5'\n" << 16.0 * L << " " << 15.0 * L
     << " 0.0 0.0 0.0 0.0 0.0 0.0\n"
     << 11.2E6 * u.stress() << " " << 24.347 * L * L << " " << 731.94 * L * L * L * L << " "
     << 731.94 * L * L * L * L << " 0.0 " << 1.6396E10 * P * L * L << " " << 6.008E6 * P * L
     << " " << 3.652E5 * P << " 0.0 0\n"
     << "F - SOIL LAYERS\n2\n1 1\n" << ground << " " << 180.0 * L << "\n2 9\n"
     << 0.0318 * u.unitWeight() << " " << 3.47 * u.stress() << " 0.0 0.0 0.0 0.02 0.0 0.0 0.0\n"
     << 0.0318 * u.unitWeight() << " " << 5.56 * u.stress() << " 0.0 0.0 0.0 0.02 0.0 0.0 0.0\n"
     << "2 4\n" << 180.0 * L << " " << 1200.0 * L << "\n2 9\n"
     << 0.0365 * u.unitWeight() << " 0.0 34.0 " << 60.0 * u.unitWeight()
     << " 0.0 0.0 0.0 0.0 0.0\n"
     << 0.0365 * u.unitWeight() << " 0.0 36.0 " << 60.0 * u.unitWeight()
     << " 0.0 0.0 0.0 0.0 0.0\n";
  return in.str();
}

/// The numbers of the line after each line of `text` that ends with `heading`.
std::vector<std::vector<double>> valuesAfter(const std::string& text, const std::string& heading) {
  std::vector<std::vector<double>> found;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < heading.size() ||
        line.compare(line.size() - heading.size(), heading.size(), heading) != 0) {
      continue;
    }
    if (std::getline(in, line)) found.push_back(numbers(line));
  }
  return found;
}

TEST(PlaneFrameCrossCheck, PlaneRowsAndTheSamePilesInSpaceFindTheSameCapAndHeadForces) {
  setClockForTesting({2026, 12, 13, 3, 0, 0});
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.what);
    const testing::ExampleRun space = testing::runAsPileGroupExample(frameInput(3, v));
    ASSERT_EQ(space.code, 0) << space.log;
    const testing::ExampleRun plane = testing::runAsPileGroupExample(frameInput(2, v));
    ASSERT_EQ(plane.code, 0) << plane.log;
    ASSERT_NE(plane.log.find("    1 ANALYSIS COMPLETED"), std::string::npos) << plane.log;
    ASSERT_NE(space.log.find("    1 ANALYSIS COMPLETED"), std::string::npos) << space.log;

    const auto spaceD = valuesAfter(space.index, "* DISPLACEMENT OF PILE CAP AT ORIGIN *");
    const auto planeD = valuesAfter(plane.index, "* DISPLACEMENT OF PILE CAP AT ORIGIN *");
    ASSERT_EQ(spaceD.size(), 1u);
    ASSERT_EQ(planeD.size(), 1u);
    ASSERT_EQ(spaceD[0].size(), 6u);
    ASSERT_EQ(planeD[0].size(), 3u);
    const Vector3 D = {planeD[0][0], planeD[0][1], planeD[0][2]};
    const double translation = std::hypot(D[0], D[1]);
    EXPECT_NEAR(D[0], spaceD[0][0], kCapTolerance * translation);
    EXPECT_NEAR(D[1], spaceD[0][1], kCapTolerance * translation);
    EXPECT_NEAR(D[2], spaceD[0][5], kCapTolerance * std::fabs(D[2]));
    for (int i : {2, 3, 4}) EXPECT_NEAR(spaceD[0][static_cast<std::size_t>(i)], 0.0, 1.0E-12) << i;
    EXPECT_GT(translation, (v.si ? 0.0254 : 1.0) * 0.01);  // the cap moves in every component
    EXPECT_GT(std::fabs(D[2]), 1.0E-5);

    // Each pile head in space (global axes: displacement, force, stress) against the row at the
    // displacement the plane run reports, evaluated on the tables that run left.
    const auto heads = valuesAfter(space.index, "* PILE TOP DISP. AND REACT. GLOBAL");
    ASSERT_EQ(heads.size(), std::size(kFrame));
    PileEvaluationServices s = processPileServices();
    resetPileEvaluationWork(s.work);
    double scale = 0.0;
    for (const auto& h : heads) scale = std::max({scale, std::fabs(h[6]), std::fabs(h[7])});
    for (int g = 1; g <= static_cast<int>(std::size(kFrame)); ++g) {
      SCOPED_TRACE("pile " + std::to_string(g));
      const std::vector<double>& h = heads[static_cast<std::size_t>(g - 1)];
      ASSERT_EQ(h.size(), 13u);
      RowHeadState row{};
      int flag = 0;
      ASSERT_EQ(evaluateRow(s, g, D, row, flag), kOk);
      EXPECT_EQ(flag, 0);
      const double c = std::cos(s.piles[g].planeSlope);
      const double sn = std::sin(s.piles[g].planeSlope);
      const Vector3& f = row.fLocal;
      EXPECT_NEAR(c * f[0] - sn * f[1], h[6], kCapTolerance * scale);   // along X
      EXPECT_NEAR(sn * f[0] + c * f[1], h[7], kCapTolerance * scale);   // along Y
      EXPECT_NEAR(f[2], h[11], kCapTolerance * std::max(std::fabs(h[11]), scale));  // about Z
      EXPECT_NEAR(h[8], 0.0, kCapTolerance * scale);  // nothing leaves the plane
    }
  }
  clearClockForTesting();
}

/// The matrices of n rows the report prints after each "* EQUIVALENT STIFFNESS MATRIX AT
/// ORIGIN *": the heading of the freedoms, then per row its number and n values.
std::vector<std::vector<std::vector<double>>> originMatrices(const std::string& report, int n) {
  std::vector<std::vector<std::vector<double>>> found;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    if (line != "          * EQUIVALENT STIFFNESS MATRIX AT ORIGIN *") continue;
    std::getline(in, line);
    std::vector<std::vector<double>> K;
    for (int i = 1; i <= n && std::getline(in, line); ++i) {
      std::vector<double> row = numbers(line);
      if (row.size() != static_cast<std::size_t>(n) + 1 || row[0] != i) return {};
      row.erase(row.begin());
      K.push_back(row);
    }
    found.push_back(K);
  }
  return found;
}

// Two levels of the total load, then the control values: total-load basis, the whole vector.
const Estimation kTwoLevels = {11, {0.5, 1.0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}};

TEST(PlaneFrameCrossCheck, PlaneStiffnessAtTheOriginIsTheInPlaneBlockOfTheSamePilesInSpace) {
  // The plane condenses each row on its own beam of three freedoms a node; space condenses the
  // same pile on six. At Z = 0 the vertical, the horizontal Y and the rotation about Z of the
  // cap in space are the plane's three freedoms, and they couple with nothing else.
  setClockForTesting({2026, 12, 13, 3, 0, 0});
  const Variant& v = kVariants[0];
  const testing::ExampleRun space = testing::runAsPileGroupExample(frameInput(3, v, kTwoLevels));
  ASSERT_EQ(space.code, 0) << space.log;
  const testing::ExampleRun plane = testing::runAsPileGroupExample(frameInput(2, v, kTwoLevels));
  ASSERT_EQ(plane.code, 0) << plane.log;
  const auto K6 = originMatrices(space.report, 6);
  const auto K3 = originMatrices(plane.report, 3);
  ASSERT_EQ(K6.size(), 2u);
  ASSERT_EQ(K3.size(), 2u);
  constexpr int kInSpace[3] = {0, 1, 5};
  for (std::size_t level = 0; level < 2; ++level) {
    SCOPED_TRACE("level " + std::to_string(level + 1));
    const auto& k3 = K3[level];
    const auto& k6 = K6[level];
    const auto scale = [](const std::vector<std::vector<double>>& K, int i, int j) {
      return std::sqrt(std::fabs(K[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] *
                                 K[static_cast<std::size_t>(j)][static_cast<std::size_t>(j)]));
    };
    for (int i = 0; i < 3; ++i) {
      EXPECT_GT(k3[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)], 0.0) << i;
      for (int j = 0; j < 3; ++j) {
        const double k = k3[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        const double s = scale(k3, i, j);
        EXPECT_NEAR(k, k3[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)], 1.0E-5 * s)
            << i << "," << j;
        EXPECT_NEAR(k, k6[kInSpace[i]][kInSpace[j]], 5.0E-3 * s) << i << "," << j;
      }
    }
    for (int i : {0, 1, 5}) {
      for (int j : {2, 3, 4}) {
        EXPECT_NEAR(k6[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], 0.0,
                    1.0E-6 * scale(k6, i, j)) << i << "," << j;
      }
    }
  }
  // Both end with the analysis under the total load.
  for (const std::string* log : {&space.log, &plane.log}) {
    EXPECT_NE(log->find("      ANALYSIS DUE TO TOTAL LOAD\n    1 ANALYSIS COMPLETED"),
              std::string::npos) << *log;
  }
  clearClockForTesting();
}

TEST(PlaneFrameCrossCheck, RowsOfFourPilesUnderFourTimesTheLoadGiveFourTimesTheStiffness) {
  // Four piles a row under four times the load: every pile is where one pile a row was, so
  // each row's secant stiffness is the same and the matrix four times as large.
  setClockForTesting({2026, 12, 13, 3, 0, 0});
  const Variant& v = kVariants[0];
  const Variant four = {v.what, 4.0 * v.vertical, 4.0 * v.horizontal, 4.0 * v.moment, v.embedded,
                        v.si};
  const testing::ExampleRun one = testing::runAsPileGroupExample(frameInput(2, v, kTwoLevels));
  ASSERT_EQ(one.code, 0) << one.log;
  const testing::ExampleRun rows = testing::runAsPileGroupExample(frameInput(2, four, kTwoLevels, 4));
  ASSERT_EQ(rows.code, 0) << rows.log;
  const auto K1 = originMatrices(one.report, 3);
  const auto K4 = originMatrices(rows.report, 3);
  ASSERT_EQ(K1.size(), 2u);
  ASSERT_EQ(K4.size(), 2u);
  for (std::size_t level = 0; level < 2; ++level) {
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) {
        const double s = std::sqrt(std::fabs(K1[level][i][i] * K1[level][j][j]));
        EXPECT_NEAR(K4[level][i][j], 4.0 * K1[level][i][j], 5.0E-3 * 4.0 * s)
            << level << ": " << i << "," << j;
      }
    }
  }
  clearClockForTesting();
}

}  // namespace
}  // namespace tavro
