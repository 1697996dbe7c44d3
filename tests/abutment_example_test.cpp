// The bridge abutment example, a plane frame of two rows, through the entry of the library: it
// analyses to the end, and with a printed-curves value of 2 or more its first analysis starts
// with the older echo of the input, once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/itavro.h"
#include "io/clock.h"
#include "test_support.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;

struct AbutmentRun {
  int code = -1;
  std::string report, summary, log;
};

/// The example with the printed-curves value `printPyCurves` in record A (and one printed
/// curve when it is not 0) and `cases` copies of its load case.
AbutmentRun runAbutment(int printPyCurves, int cases) {
  const fs::path example = fs::path(TAVRO_SOURCE_DIR) / "examples" / "abutment_2d";
  std::string text = testing::readFile((example / "abutment_2d.inp").string());
  const std::string control = "1 2 0 0 0 0 0 1 0 0 0 0 0 0 0 0\n";
  const std::size_t a = text.find(control);
  EXPECT_NE(a, std::string::npos);
  text.replace(a + 20, 1, std::to_string(printPyCurves));
  const std::string header = "C1 - LOAD CASES\n1 0 0 0 0\n";
  const std::size_t first = text.find(header);
  const std::size_t end = text.find("C2 - LOAD COMBINATIONS");
  EXPECT_NE(first, std::string::npos);
  const std::string block = text.substr(first + header.size(), end - first - header.size());
  std::string all;
  for (int i = 0; i < cases; ++i) all += block;
  text.replace(first, end - first, "C1 - LOAD CASES\n" + std::to_string(cases) + " 0 0 0 0\n" + all);
  if (printPyCurves != 0) text += "N\n1\n2 60.0\n0\n";

  testing::TempDir dir(true);
  fs::copy_file(example / "Names.dat", dir.path() / "Names.dat");
  testing::writeFile(dir.file("abutment_2d.inp"), text);
  AbutmentRun r;
  r.code = runItavro();
  r.report = testing::readFile(dir.file("abutment_2d.out"));
  r.summary = testing::readFile(dir.file("abutment_2d.sum"));
  r.log = testing::readFile(dir.file("abutment_2d.log"));
  return r;
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

TEST(AbutmentExample, PlaneFrameAnalysesToTheEndWithTheOlderEchoOnceWhenAskedFor) {
  // The regular echo has its own INPUT INFORMATION heading; the older echo adds one, on the
  // report and the summary file, before the first case only.
  struct Case {
    int printPyCurves;
    int cases;
    int echoes;  // older echoes
  };
  const Case cases[] = {{0, 1, 0}, {1, 2, 0}, {2, 2, 1}, {5, 1, 1}};
  setClockForTesting({2026, 12, 13, 3, 30, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.printPyCurves) + ", " + std::to_string(c.cases) + " cases");
    const AbutmentRun r = runAbutment(c.printPyCurves, c.cases);
    ASSERT_EQ(r.code, 0) << r.log;
    EXPECT_EQ(count(r.log, "    1 ANALYSIS COMPLETED"), c.cases) << r.log;
    EXPECT_EQ(count(r.report, "     * TABLE L *   COMPUTATION ON PILE CAP"), c.cases);
    const std::string heading = "*****     INPUT INFORMATION     *****";
    EXPECT_EQ(count(r.report, heading), 1 + c.echoes);
    EXPECT_EQ(count(r.summary, heading), c.echoes);
    const std::string kpyop = "KPYOP = " + std::to_string(c.printPyCurves).insert(0, 1, ' ');
    EXPECT_EQ(count(r.report, kpyop), c.echoes);
    EXPECT_EQ(count(r.summary, kpyop), c.echoes);
    if (c.echoes == 0) continue;
    // After the first case's heading, before its Table L.
    EXPECT_LT(r.report.find(kpyop), r.report.find("* TABLE L *"));
    EXPECT_GT(r.report.find(kpyop), r.report.find("     LOAD CASE :     1"));
  }
  clearClockForTesting();
}

}  // namespace
}  // namespace tavro
