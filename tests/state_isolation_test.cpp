// A result depends on its input alone: one process runs an input, then another whose piles put
// nodes in the layers the first one leaves empty, then the first input again, twice; every run
// of the first input writes the same files, dates aside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/itavro.h"
#include "io/clock.h"
#include "test_support.h"

namespace tavro {
namespace {

/// One soil layer of the input: type, top, bottom and the nine values of both its points.
struct LayerText {
  int type;
  double top, bottom;
  const char* values;  // unit weight, c, phi, k, Er, e50, RQD, fs, qt
};

/// One vertical pile of 40 increments over 600 in with its head at `headX` (ground at the head),
/// one static load case pushing the cap along Y, and the layers given.
std::string inputFile(double headX, const std::vector<LayerText>& layers, int variation = 0) {
  std::string text =
      "STATE ISOLATION\n"
      "ONE PILE THROUGH LAYERS\n"
      "A - CONTROL\n"
      "1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
      "B - PILE CAP\n"
      "60.0 60.0 24.0\n"
      "C1 - LOAD CASES\n"
      "1 0 2 5 0\n"
      "0 0 0 1 0 100 100\n"
      "0.001 0.00001 0.5 0.05\n"
      "LATERAL\n"
      "0 0 0 0 0 0 0\n"
      "2 5 1.0 0 0.0 0.0 " + std::to_string(variation) + " 0\n"
      "0\n"
      "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
      "1\n"
      "20000.0 6000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
      "0\n"
      "0\n"
      "C2 - LOAD COMBINATIONS\n"
      "0 0 0 0 0\n"
      "C3 - DISTRIBUTED LOAD SETS\n"
      "0\n"
      "D - PILE GROUPS\n"
      "1\n"
      "2 2 1 0 0 0 0 0\n"
      "0.0 0.0 1.0 1.0 1.0 1.0 1.0\n" +
      std::to_string(headX) +
      " 0.0 0.0 0.0 90.0 0.0\n"
      "E1 - PILE PROPERTIES\n"
      "1\n"
      "1 1\n"
      "40 600.0 1\n"
      "0.0 600.0 1 29000000.0 0 0\n"
      "E2 - CROSS SECTIONS\n"
      "1\n"
      "1 1 1\n"
      "'PIPE 16'\n"
      "16.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
      "11200000.0 24.347 731.94 731.94 0.0 1.6396E10 6.008E6 3.652E5 0.0 0\n"
      "F - SOIL LAYERS\n" +
      std::to_string(layers.size()) + "\n";
  int number = 0;
  for (const LayerText& l : layers) {
    text += std::to_string(++number) + " " + std::to_string(l.type) + "\n" +
            std::to_string(l.top) + " " + std::to_string(l.bottom) + "\n2 9\n" + l.values +
            "\n" + l.values + "\n";
  }
  return text;
}

const char* const kNames =
    "    2026.1.0\nfront end\nfront end\n1\nrun.inp\nrun.out\nrun.sum\nrun.plt\nrun.sta\n"
    "run.log\nrun.idx\nrun.prg\nrun.tzl\nrun.wka\nrun.wkb\nrun.ext\nrun.stp\nrun.eqk\nrun.cpk\n"
    "run.pfw\nrun.cit\nrun.tzt\nrun.crv\nrun.flx\nrun.lcs\n";

const char* const kOutputs[] = {"run.out", "run.sum", "run.plt", "run.sta", "run.log",
                                "run.idx", "run.tzl", "run.ext", "run.pfw", "run.cit",
                                "run.tzt", "run.lcs"};

class StateIsolation : public ::testing::Test {
 protected:
  void SetUp() override { setClockForTesting({2026, 12, 12, 9, 0, 0}); }
  void TearDown() override { clearClockForTesting(); }

  /// Runs `input` and returns the text of every output file.
  std::vector<std::string> run(const std::string& input) {
    testing::writeFile(dir.file("Names.dat"), kNames);
    testing::writeFile(dir.file("run.inp"), input);
    EXPECT_EQ(runItavro(), 0);
    std::vector<std::string> files;
    for (const char* name : kOutputs) files.push_back(testing::readFile(dir.file(name)));
    EXPECT_NE(files[3].find("ANALYSIS COMPLETED"), std::string::npos) << files[3];
    return files;
  }

  testing::TempDir dir{true};
};

// A thin clay layer from 0 to 30 in that the pile of A (head at 36 in) misses, then a layer
// whose first node of A lies at the ground (z = 0, so the criterion starts at node 2), then
// layers that take their equivalent depth from the integrals above. B's pile starts at 0 and
// puts nodes in every layer. Each case keeps the same layers for A and B.
TEST_F(StateIsolation, AnInputGivesTheSameFilesAfterAnotherInput) {
  const char* clay = "0.0318 4.0 0.0 0.0 0.0 0.02 0.0 0.0 0.0";
  const char* silt = "0.035 1.0 30.0 60.0 0.0 0.0 0.0 0.0 0.0";
  const char* liquefied = "0.035 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
  const char* stiff = "0.036 10.0 0.0 500.0 0.0 0.005 0.0 0.0 0.0";
  const char* sand = "0.0365 0.0 34.0 60.0 0.0 0.0 0.0 0.0 0.0";
  struct Case {
    const char* what;
    std::vector<LayerText> layers;
  };
  const Case cases[] = {
      {"silt at A's head",
       {{1, 0, 30, clay}, {7, 30, 180, silt}, {2, 180, 300, stiff}, {4, 300, 1200, sand}}},
      {"liquefied sand at A's head",
       {{1, 0, 30, clay}, {11, 30, 180, liquefied}, {7, 180, 300, silt}, {1, 300, 1200, clay}}},
      {"stiff clay with free water at A's head",
       {{1, 0, 30, clay}, {2, 30, 180, stiff}, {3, 180, 300, stiff}, {4, 300, 1200, sand}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string a = inputFile(36.0, c.layers);
    const std::string b = inputFile(0.0, c.layers);
    const std::vector<std::string> first = run(a);
    run(b);
    const std::vector<std::string> second = run(a);
    const std::vector<std::string> third = run(a);
    for (std::size_t f = 0; f < first.size(); ++f) {
      EXPECT_TRUE(first[f] == second[f]) << kOutputs[f] << " differs after the other input";
      EXPECT_TRUE(second[f] == third[f]) << kOutputs[f] << " differs when run again";
    }
  }
}

// Any axial load variation switch of 1 or more is the same switch: head force, lateral
// solution and printed columns alike.
TEST_F(StateIsolation, AxialLoadVariationOfTwoIsTheSameAsOne) {
  const std::vector<LayerText> layers = {
      {1, 0, 180, "0.0318 4.0 0.0 0.0 0.0 0.02 0.0 0.0 0.0"},
      {4, 180, 1200, "0.0365 0.0 34.0 60.0 0.0 0.0 0.0 0.0 0.0"}};
  const std::vector<std::string> one = run(inputFile(0.0, layers, 1));
  const std::vector<std::string> two = run(inputFile(0.0, layers, 2));
  const std::vector<std::string> off = run(inputFile(0.0, layers, 0));
  for (std::size_t f = 0; f < one.size(); ++f) {
    EXPECT_TRUE(one[f] == two[f]) << kOutputs[f] << " differs between the switches 1 and 2";
  }
  EXPECT_NE(one[0], off[0]);  // the switch does change the results
}

// No group reduction factor survives a run: two piles in line at 3 diameters, once with factors
// estimated from the cap movement, once without factors (with factor columns that option 2
// would use), each gives the same files before and after the other.
TEST_F(StateIsolation, ReductionFactorsOfOneRunDoNotReachTheNext) {
  const std::vector<LayerText> layers = {
      {1, 0, 180, "0.0318 4.0 0.0 0.0 0.0 0.02 0.0 0.0 0.0"},
      {4, 180, 1200, "0.0365 0.0 34.0 60.0 0.0 0.0 0.0 0.0 0.0"}};
  auto group = [&](int option) {
    std::string text = inputFile(0.0, layers);
    const std::string control = "1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    text.replace(text.find(control), control.size(),
                 "1 3 0 0 0 0 0 " + std::to_string(option) + " 0 0 0 0 0 0 0 0\n");
    const std::size_t from = text.find("D - PILE GROUPS\n");
    const std::size_t to = text.find("E1 - PILE PROPERTIES\n");
    std::string piles = "D - PILE GROUPS\n2\n";
    for (const char* y : {"0.0", "48.0"}) {
      piles += "2 2 1 0 0 0 0 0\n0.0 0.0 0.5 0.5 0.5 0.5 1.0\n0.0 " + std::string(y) +
               " 0.0 0.0 90.0 0.0\n";
    }
    return text.replace(from, to - from, piles);
  };
  const std::vector<std::string> none = run(group(0));
  const std::vector<std::string> estimated = run(group(1));
  const std::vector<std::string> noneAgain = run(group(0));
  const std::vector<std::string> estimatedAgain = run(group(1));
  for (std::size_t f = 0; f < none.size(); ++f) {
    EXPECT_TRUE(none[f] == noneAgain[f]) << kOutputs[f] << " differs after estimated factors";
    EXPECT_TRUE(estimated[f] == estimatedAgain[f]) << kOutputs[f] << " differs when run again";
  }
  EXPECT_NE(none[0], estimated[0]);  // the factors do change the results
}

}  // namespace
}  // namespace tavro
