// The bytes of a run do not depend on the number of threads that evaluate the piles: a group
// of six battered piles under an embedded cap, two load cases, its cap resisting on lateral
// springs, by an equivalent lateral load, and by passive resistance; the pile group example
// with its combination, and the same with the axial load varied along generated piles in stiff
// clay over weak rock; the pier footing with its envelopes; thirty-six piles: each run with 1,
// 2 and 4 threads writes the same files.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "engine/itavro.h"
#include "group/pile_evaluation.h"
#include "io/clock.h"
#include "report/result_collector.h"
#include "test_support.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;

/// `text` with its first `from` replaced by `to`; the test fails when there is none.
/// The pile group example with thirty-six vertical piles at 72 in centres: more piles than one
/// batch of the reporting pass takes.
std::string thirtySixPiles() {
  std::string group = testing::exampleInput("pile_group_3d");
  const std::size_t from = group.find("D - PILE GROUPS\n");
  const std::size_t to = group.find("E1 - PILE PROPERTIES");
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  std::string rows = "D - PILE GROUPS\n36\n";
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      rows += "2 2 1 0 0 0 0 0\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 " +
              std::to_string(72 * i - 180) + ".0 " + std::to_string(72 * j - 180) +
              ".0 0.0 90.0 0.0\n";
    }
  }
  group.replace(from, to - from, rows);
  return group;
}

/// Everything a collector gathered as text, each number by its bits: two collections are the
/// same when their texts are.
std::string textOf(const CollectedRun& run) {
  std::string t;
  auto number = [&](double v) { t += std::to_string(std::bit_cast<std::uint64_t>(v)) + " "; };
  auto six = [&](const Vector6& v) {
    for (double x : v) number(x);
  };
  for (const CollectedAnalysis& a : run.analyses) {
    t += "analysis " + std::to_string(static_cast<int>(a.kind)) + " " +
         std::to_string(a.number) + " " + a.name + "|" + a.loadType + "|" + a.outcomeText + "\n";
    number(a.percentOfLoad);
    six(a.load);
    six(a.displacement);
    for (const CollectedPile& p : a.piles) {
      t += "\npile " + std::to_string(p.group) + " ";
      for (const PileHeadValues* h : {&p.global, &p.local}) {
        six(h->displacement);
        six(h->force);
        number(h->stress);
      }
      for (bool on : p.columns) t += on ? '1' : '0';
      number(p.spacing);
      for (const AlongPileRow& row : p.nodes) {
        for (double x : row) number(x);
      }
    }
    for (const ResultWarning& w : a.warnings) {
      t += "\nwarning " + std::to_string(static_cast<int>(w.kind)) + " " +
           std::to_string(w.group) + " " + w.text;
    }
    t += "\n";
  }
  for (const CollectedCurve& c : run.curves) {
    t += "curve " + std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(c.property) +
         " " + std::to_string(c.inputCurve) + " " + std::to_string(c.group) + " ";
    number(c.depth);
    for (const std::array<double, 2>& p : c.points) {
      number(p[0]);
      number(p[1]);
    }
    t += "\n";
  }
  return t;
}

class ParallelEvaluation : public ::testing::Test {
 protected:
  void SetUp() override { setClockForTesting({2026, 12, 12, 9, 0, 0}); }
  void TearDown() override {
    clearClockForTesting();
    setEvaluationThreads(machineThreads());
  }

  /// Runs `input` as the example `name` with `threads` threads, with `collector` installed
  /// when given; every file the run wrote.
  std::map<std::string, std::string> run(const std::string& name, const std::string& input,
                                         int threads, ResultCollector* collector = nullptr) {
    testing::TempDir dir(true);
    const fs::path from = fs::path(TAVRO_SOURCE_DIR) / "examples" / name;
    fs::copy_file(from / "Names.dat", dir.path() / "Names.dat");
    testing::writeFile(dir.file(name + ".inp"), input);
    setEvaluationThreads(threads);
    setResultCollector(collector);
    EXPECT_EQ(runItavro(), 0) << name << " with " << threads << " threads";
    setResultCollector(nullptr);
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
      const std::string file = e.path().filename().string();
      if (file == "Names.dat" || file == name + ".inp") continue;
      files[file] = testing::readFile(e.path().string());
    }
    return files;
  }
};

TEST_F(ParallelEvaluation, FilesAreTheSameForAnyNumberOfThreads) {
  const std::string dolphin = testing::exampleInput("embedded_cap_3d");
  const std::string springs = "1 3 2 0 0 0 0 1 0 0 0 0 0 0 0 0\n";
  const std::string capModel = "1 0 5 0.0 0.0 0.0\n";
  // The pile group example with its two cases varying the axial load along generated piles,
  // in stiff clay without free water over weak rock: criteria that change the deflection floor
  // and the cyclic loading the run keeps.
  const char* const clay = "0.0318 20.0 30.0 200.0 50000.0 0.005 50.0 0.0 0.0";
  const char* const rock = "0.0365 40.0 34.0 300.0 80000.0 0.004 60.0 0.0 0.0";
  std::string clayOverRock = testing::exampleInput("pile_group_3d");
  for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
           {"2 5 1.0 0 0.0 0.0 0 0", "2 5 1.0 0 0.0 0.0 1 0"},
           {"1 5 1.0 0 0.0 0.0 0 0", "1 5 1.0 0 0.0 0.0 1 0"},
           {"F - SOIL LAYERS\n2\n1 1\n", "F - SOIL LAYERS\n2\n1 3\n"},
           {"2 4\n180.0 1200.0", "2 9\n180.0 1200.0"},
           {"0.0318 3.47 0.0 0.0 0.0 0.02 0.0 0.0 0.0", clay},
           {"0.0318 5.56 0.0 0.0 0.0 0.02 0.0 0.0 0.0", rock},
           {"0.0365 0.0 34.0 60.0 0.0 0.0 0.0 0.0 0.0", clay},
           {"0.0365 0.0 36.0 60.0 0.0 0.0 0.0 0.0 0.0", rock}}) {
    clayOverRock = testing::replaced(clayOverRock, from, to);
  }
  const std::string group = thirtySixPiles();
  struct Case {
    const char* what;
    const char* name;
    std::string input;
  };
  const Case cases[] = {
      {"cap on lateral springs", "embedded_cap_3d", dolphin},
      {"cap by an equivalent lateral load", "embedded_cap_3d",
       testing::replaced(dolphin, capModel, "0 0 5 0.0 0.0 0.0\n")},
      {"cap by passive resistance", "embedded_cap_3d",
       testing::replaced(testing::replaced(dolphin, springs, "1 3 1 0 0 0 0 1 0 0 0 0 0 0 0 0\n"), capModel, "")},
      {"pile group example", "pile_group_3d", testing::exampleInput("pile_group_3d")},
      {"pier footing: estimated group factors, envelopes and printed curves", "pier_footing_3d",
       testing::exampleInput("pier_footing_3d")},
      {"thirty-six piles", "pile_group_3d", group},
      {"axial load varied along the piles, stiff clay without free water over weak rock",
       "pile_group_3d", clayOverRock},
      {"cap stiffness estimation in both schemes, diagonal flexibility at two levels",
       "cap_stiffness_3d",
       testing::replaced(testing::replaced(testing::exampleInput("cap_stiffness_3d"), "0 1 1 0 0 0 0\n", "0 1 1 1 0 0 0\n"),
                "-48.0 0.0 0.0\n0\n0\n", "-48.0 0.0 0.0\n0\n2\n0.5\n1.0\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::map<std::string, std::string> one = run(c.name, c.input, 1);
    ASSERT_GE(one.size(), 10u);
    const std::string& status = one.at(std::string(c.name) + ".sta");
    EXPECT_NE(status.find("ANALYSIS COMPLETED"), std::string::npos) << status;
    for (int threads : {2, 4}) {
      const std::map<std::string, std::string> many = run(c.name, c.input, threads);
      ASSERT_EQ(many.size(), one.size()) << threads << " threads";
      for (const auto& [file, text] : one) {
        EXPECT_TRUE(many.at(file) == text) << file << " differs with " << threads << " threads";
      }
    }
  }
}

// The result collector gathers the reporting pass per pile in pile order, whichever thread
// reported a pile: what it collects (the run's curves too) is the same for any number of
// threads, every pile of an analysis sits in its own slot, and installing it moves no byte of
// the run's files.
TEST_F(ParallelEvaluation, CollectedResultsAreTheSameForAnyNumberOfThreads) {
  struct Case {
    const char* what;
    const char* name;
    std::string input;
    int piles;     // of each analysis; 0 for any
    bool unclosed;  // piles that do not close are among the warnings
  };
  // Two iterations per pile: piles that do not close warn from the evaluating threads, and
  // the cases end without a reporting pass.
  const std::string unclosed =
      testing::replaced(thirtySixPiles(), "0 0 0 1 0 100 100\n", "0 0 0 1 0 100 2\n");
  const Case cases[] = {
      {"thirty-six piles", "pile_group_3d", thirtySixPiles(), 36, false},
      {"piles that do not close", "pile_group_3d", unclosed, 0, true},
      {"pier footing with its envelopes and piles that close late", "pier_footing_3d",
       testing::exampleInput("pier_footing_3d"), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::map<std::string, std::string> plain = run(c.name, c.input, 1);
    ResultCollector one;
    ASSERT_TRUE(run(c.name, c.input, 1, &one) == plain) << "the collector moved a byte";
    ASSERT_FALSE(one.run.analyses.empty());
    EXPECT_FALSE(one.run.curves.empty());  // the generated load-settlement curves at least
    int unclosedPiles = 0;
    for (const CollectedAnalysis& a : one.run.analyses) {
      for (const ResultWarning& w : a.warnings) {
        if (w.kind == WarningKind::NonClosure && w.group >= 1) ++unclosedPiles;
      }
      if (c.piles > 0) {
        EXPECT_EQ(static_cast<int>(a.piles.size()), c.piles);
      }
      for (std::size_t g = 1; g <= a.piles.size(); ++g) {
        EXPECT_EQ(a.piles[g - 1].group, static_cast<int>(g));
        EXPECT_FALSE(a.piles[g - 1].nodes.empty());
      }
    }
    EXPECT_EQ(unclosedPiles > 0, c.unclosed) << unclosedPiles;
    const std::string collected = textOf(one.run);
    for (int threads : {2, 4}) {
      ResultCollector many;
      EXPECT_TRUE(run(c.name, c.input, threads, &many) == plain) << threads << " threads";
      EXPECT_TRUE(textOf(many.run) == collected) << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace tavro
