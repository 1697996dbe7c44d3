// A pile whose input p-y curve set reproduces, point for point, the soft clay curves of its
// soil gives the same head deflection as the run that generates those curves from the layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/itavro.h"
#include "test_support.h"

namespace tavro {
namespace {

// One 36 in shaft, 380 in long in 19 increments of 20 in, in a uniform soft clay (c = 5 psi,
// gamma' = 0.0318 pci, e50 = 0.02), its head at the ground; 20 kips lateral, 60 kips vertical.
constexpr double kC = 5.0;
constexpr double kGamma = 0.0318;
constexpr double kE50 = 0.02;
constexpr double kB = 36.0;
constexpr double kSpacing = 20.0;
constexpr int kNodes = 20;

std::string input(bool curves) {
  std::string text =
      "SHAFT IN SOFT CLAY\n"
      "Input p-y curves against the generated ones\n"
      "A - CONTROL PARAMETERS\n";
  text += curves ? "1 3 0 0 1 0 0 0 0 0 0 0 0 0 0 0\n" : "1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  text +=
      "B - PILE CAP\n72.0 72.0 36.0\n"
      "C1 - LOAD CASES\n1 0 2 5 0\n0 0 0 1 0 100 100\n0.001 0.00001 0.25 0.01\nSTATIC\n"
      "0 0 0 0 0 0 0\n2 5 1.0 0 0.0 0.0 0 0\n0\n"
      "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
      "1\n60000.0 20000.0 0.0 0.0 0.0 0.0 -36.0 0.0 0.0\n0\n0\n"
      "C2 - LOAD COMBINATIONS\n0 0 0 0 0\n"
      "C3 - SETS OF DISTRIBUTED LOAD\n0\n"
      "D - PILE GROUPS\n1\n";
  text += curves ? "2 2 1 1 0 0 0 0\n" : "2 2 1 0 0 0 0 0\n";
  text +=
      "0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 0.0 0.0 0.0 90.0 0.0\n"
      "E1 - PILE PROPERTIES\n1\n1 1\n19 380.0 2\n0.0 380.0 1 3600000.0 0 0\n"
      "E2 - CROSS SECTIONS\n1\n0 0 0\n'SHAFT 36 IN'\n36.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
      "1500000.0 1017.88 82448.0 82448.0 0.0 2.4e11 0.0 0.0 0.0 0\n"
      "F - SOIL LAYERS\n1\n1 1\n0.0 600.0\n2 9\n"
      "0.0318 5.0 0.0 0.0 0.0 0.02 0.0 0.0 0.0\n0.0318 5.0 0.0 0.0 0.0 0.02 0.0 0.0 0.0\n";
  if (!curves) return text;
  // Table G: one curve at every node. At the ground the clay gives no resistance; below it
  // pu = (3 + gamma' z / c + 0.5 z / b) c b, at most 9 c b, y50 = 2.5 e50 b, and
  // p = 0.5 pu (y / y50)^(1/3) up to 8 y50, pu beyond.
  std::ostringstream g;
  g.precision(17);
  g << "G - INPUT P-Y CURVES\n1\n1 " << kNodes << "\n";
  const double y50 = 2.5 * kE50 * kB;
  for (int j = 1; j <= kNodes; ++j) {
    const double z = (j - 1) * kSpacing;
    const double pu = z == 0.0 ? 0.0
                               : std::min(3.0 + kGamma * z / kC + 0.5 * z / kB, 9.0) * kC * kB;
    g << z << "\n50\n0.0 0.0\n";
    for (int i = 0; i < 48; ++i) {
      const double y = 8.0 * y50 * std::pow(1.0E-6, (47 - i) / 47.0);
      g << 0.5 * pu * std::cbrt(y / y50) << " " << y << "\n";
    }
    g << pu << " " << 20.0 * y50 << "\n";
  }
  return text + g.str();
}

/// The lateral displacement along Y of the cap origin in the report's Table L.
double capDeflection(const std::string& report) {
  const std::string heading = "HORIZONTAL Y,IN";
  const std::size_t at = report.find(heading);
  if (at == std::string::npos) return std::nan("");
  const std::size_t line = report.find('\n', at) + 1;
  std::istringstream in(report.substr(line, report.find('\n', line) - line));
  double vertical = 0.0;
  double y = std::nan("");
  in >> vertical >> y;
  return y;
}

double run(bool curves) {
  testing::TempDir dir(true);
  std::string names = "  2026.1.0\nTAVRO test\nTAVRO test\n1\n";
  for (const char* ext : {"inp", "out", "sum", "plt", "sta", "log", "idx", "prg", "tzl", "wka",
                          "wkb", "ext", "stp", "eqk", "cpk", "pfw", "cit", "tzt", "crv", "flx",
                          "lcs"}) {
    names += std::string("run.") + ext + "\n";
  }
  testing::writeFile(dir.file("Names.dat"), names);
  testing::writeFile(dir.file("run.inp"), input(curves));
  EXPECT_EQ(runItavro(), 0) << (curves ? "input curves" : "soil layer");
  EXPECT_NE(testing::readFile(dir.file("run.sta")).find("     ANALYSIS COMPLETED\n"),
            std::string::npos);
  return capDeflection(testing::readFile(dir.file("run.out")));
}

TEST(InputCurvesExample, CurvesThatCopyTheSoilGiveTheSoilsDeflection) {
  const double fromSoil = run(false);
  const double fromCurves = run(true);
  ASSERT_TRUE(std::isfinite(fromSoil));
  ASSERT_GT(fromSoil, 0.0);
  // The curves are sampled at 50 points each, 1.34 apart in y, and read linearly between
  // them: the chords lie up to about 0.2 % below the cube root, so the pile is a little softer.
  EXPECT_NEAR(fromCurves, fromSoil, 0.005 * fromSoil);
  EXPECT_GE(fromCurves, fromSoil);
}

}  // namespace
}  // namespace tavro
