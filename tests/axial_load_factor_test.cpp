// The axial load factor of the pile rows counts only with `axialLoadFactorOn`: with the switch
// off, whatever a front end leaves in the field, every pile carries its axial force in full.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "io/clock.h"
#include "run/itavro.h"
#include "test_support.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;

// The pile group example with its second case including the variation of axial load along the
// piles, so that both the head force and the distribution along the pile meet the factor; each
// pile row's axial load factor replaced by `factor`.
std::string exampleWithFactor(const std::string& factor) {
  const fs::path example = fs::path(TAVRO_SOURCE_DIR) / "examples" / "pile_group_3d";
  std::string text = testing::readFile((example / "pile_group_3d.inp").string());
  auto replaceAll = [&text](const std::string& from, const std::string& to) {
    int found = 0;
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
      ++found;
    }
    return found;
  };
  EXPECT_EQ(replaceAll("1 5 1.0 0 0.0 0.0 0 0\n", "1 5 1.0 0 0.0 0.0 1 0\n"), 1);
  EXPECT_EQ(replaceAll("0.0 0.0 1.0 1.0 1.0 1.0 1.0\n", "0.0 0.0 1.0 1.0 1.0 1.0 " + factor + "\n"),
            6);
  return text;
}

struct RunFiles {
  int code = -1;
  std::string report, summary, index, log;
};

RunFiles runExample(const std::string& input) {
  const fs::path example = fs::path(TAVRO_SOURCE_DIR) / "examples" / "pile_group_3d";
  testing::TempDir dir(true);
  fs::copy_file(example / "Names.dat", dir.path() / "Names.dat");
  testing::writeFile(dir.file("pile_group_3d.inp"), input);
  RunFiles r;
  r.code = runItavro();
  r.report = testing::readFile(dir.file("pile_group_3d.out"));
  r.summary = testing::readFile(dir.file("pile_group_3d.sum"));
  r.index = testing::readFile(dir.file("pile_group_3d.idx"));
  r.log = testing::readFile(dir.file("pile_group_3d.log"));
  return r;
}

TEST(AxialLoadFactor, SwitchedOffItIsOneWhateverTheFieldHolds) {
  setClockForTesting({2026, 12, 11, 14, 30, 5});
  const RunFiles one = runExample(exampleWithFactor("1.0"));
  const RunFiles zero = runExample(exampleWithFactor("0.0"));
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

}  // namespace
}  // namespace tavro
