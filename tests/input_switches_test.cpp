// Input values that switch a piece of the analysis off: the axial load factor of the pile rows
// counts only with `axialLoadFactorOn`, a distributed load set of 0 puts no load in its
// direction, and a moment-curvature set of 0 keeps the bending linear.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/itavro.h"
#include "io/clock.h"
#include "test_support.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;

std::string exampleInput() {
  const fs::path example = fs::path(TAVRO_SOURCE_DIR) / "examples" / "pile_group_3d";
  return testing::readFile((example / "pile_group_3d.inp").string());
}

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

// The pile group example with its second case including the variation of axial load along the
// piles, so that both the head force and the distribution along the pile meet the factor; each
// pile row's axial load factor replaced by `factor`.
std::string exampleWithFactor(const std::string& factor) {
  std::string text = exampleInput();
  replaceAll(text, "1 5 1.0 0 0.0 0.0 0 0\n", "1 5 1.0 0 0.0 0.0 1 0\n", 1);
  replaceAll(text, "0.0 0.0 1.0 1.0 1.0 1.0 1.0\n", "0.0 0.0 1.0 1.0 1.0 1.0 " + factor + "\n",
             6);
  return text;
}

using testing::ExampleRun;
using testing::runAsPileGroupExample;

TEST(AxialLoadFactor, SwitchedOffItIsOneWhateverTheFieldHolds) {
  setClockForTesting({2026, 12, 11, 14, 30, 5});
  const ExampleRun one = runAsPileGroupExample(exampleWithFactor("1.0"));
  const ExampleRun zero = runAsPileGroupExample(exampleWithFactor("0.0"));
  clearClockForTesting();
  ASSERT_EQ(one.code, 0);
  EXPECT_EQ(zero.code, 0);
  EXPECT_NE(one.log.find("    1 ANALYSIS COMPLETED"), std::string::npos);
  // Byte for byte: the echo shows no factor with the switch off, and the analyses are the same.
  EXPECT_EQ(zero.log, one.log);
  EXPECT_EQ(zero.index, one.index);
  EXPECT_EQ(zero.summary, one.summary);
  EXPECT_EQ(zero.report, one.report);
}

TEST(ZeroReferences, NoDistributedLoadAndLinearBending) {
  // The second case's distributed load: set 1 along Y with a factor of 0, against set 0 along
  // Y with a factor of 1; and the second run asks for nonlinear bending with a Table J while
  // its pile section names set 0 in both directions, that is linear bending. Both runs load
  // and bend the piles alike, so their analyses agree to the byte.
  const std::string load = "1 1 1 6 1 1 1.0 1 0.0\n";
  std::string none = exampleInput();
  replaceAll(none, load, "1 1 1 6 1 1 0.0 1 0.0\n", 1);
  std::string zero = exampleInput();
  replaceAll(zero, load, "1 1 1 6 1 0 1.0 1 0.0\n", 1);
  replaceAll(zero, "1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n", "1 3 0 0 0 0 0 0 1 0 0 0 0 0 0 0\n", 1);
  ASSERT_NE(zero.find("0.0 840.0 1 29000000.0 0 0\n"), std::string::npos);  // sets 0 and 0
  zero += "J - MOMENT-CURVATURE SETS\n1\n1 1\n0.0\n2 2\n0.0 0.0\n1.0E6 1.0E-3\n";

  setClockForTesting({2026, 12, 11, 14, 30, 5});
  const ExampleRun a = runAsPileGroupExample(none);
  const ExampleRun b = runAsPileGroupExample(zero);
  clearClockForTesting();
  ASSERT_EQ(a.code, 0);
  EXPECT_EQ(b.code, 0);
  EXPECT_NE(a.log.find("    1 ANALYSIS COMPLETED"), std::string::npos);
  EXPECT_EQ(b.log, a.log);
  EXPECT_EQ(b.index, a.index);
}

}  // namespace
}  // namespace tavro
