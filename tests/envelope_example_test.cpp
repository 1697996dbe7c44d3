// Envelopes through the whole run, on the pile group example with load cases and combinations
// of our own: the extremes of scaled loads, a combination envelope that holds combinations
// only, and the summary file's end after a stop request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/itavro.h"
#include "protocol/status.h"
#include "test_support.h"

namespace tavro {
namespace {

using Values = std::vector<double>;

using testing::numbers;

const std::string kOnes = "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1";

std::string loadCase(const std::string& name, double scale, int skip = 0) {
  std::ostringstream s;
  s << "0 0 0 1 0 100 100\n0.001 0.00001 0.25 0.01\n"
    << name << "\n0 0 0 0 0 0 0\n2 5 " << scale << " 0 0.0 0.0 0 " << skip << "\n0\n"
    << kOnes << "\n1\n150000.0 10000.0 0.0 3000.0 0.0 0.0 -48.0 0.0 0.0\n0\n0\n";
  return s.str();
}

std::string combination(const std::string& name, int term, double factor) {
  std::ostringstream s;
  s << "0 0 0 1 0 100 100\n0.001 0.00001 0.25 0.01\n"
    << name << "\n1.0 1.0 1\n2 10 0 0.0 0.0 0 0\n0\n"
    << kOnes << "\n1\n" << term << " " << factor << "\n";
  return s.str();
}

/// The example input with the load cases and combinations replaced.
void writeInput(const testing::TempDir& dir, const std::string& cases,
                const std::string& combinations) {
  const std::filesystem::path example =
      std::filesystem::path(TAVRO_SOURCE_DIR) / "examples" / "pile_group_3d";
  std::filesystem::copy_file(example / "Names.dat", dir.path() / "Names.dat");
  const std::string text = testing::readFile((example / "pile_group_3d.inp").string());
  const std::size_t c1 = text.find("C1 - LOAD CASES");
  const std::size_t c3 = text.find("C3 - SETS OF DISTRIBUTED LOAD");
  testing::writeFile(dir.file("pile_group_3d.inp"), text.substr(0, c1) + "C1 - LOAD CASES\n" +
                                                       cases + "C2 - LOAD COMBINATIONS\n" +
                                                       combinations + text.substr(c3));
}

/// One analysis of the result index file: Table L and the two pile-top lines of every pile.
struct Analysis {
  Values load;
  Values displacement;
  std::map<int, Values> global;  // d_G, f_G and the stress of pile g
  std::map<int, Values> local;
};

/// The analyses of the index file by their heading: "LOAD CASE :     1", "LOAD CASE ENV : 2"...
std::map<std::string, Analysis> readIndex(const std::string& path) {
  std::map<std::string, Analysis> out;
  const std::vector<std::string> index = testing::readLines(path);
  std::string current;
  int pile = 0;
  for (std::size_t i = 0; i + 1 < index.size(); ++i) {
    std::string line = index[i];
    line.erase(0, line.find_first_not_of(' '));
    if (line.rfind("LOAD CASE :", 0) == 0 || line.rfind("LOAD COMB. :", 0) == 0 ||
        line.rfind("LOAD CASE ENV :", 0) == 0 || line.rfind("LOAD COMB. ENV :", 0) == 0) {
      current = line;
    } else if (line == "* EQUIVALENT CONC. LOAD AT ORIGIN *") {
      out[current].load = numbers(index[i + 1]);
    } else if (line == "* DISPLACEMENT OF PILE CAP AT ORIGIN *") {
      out[current].displacement = numbers(index[i + 1]);
    } else if (line.rfind("* PILE GROUP *", 0) == 0) {
      pile = std::stoi(line.substr(14));
    } else if (line == "* PILE TOP DISP. AND REACT. GLOBAL") {
      out[current].global[pile] = numbers(index[i + 1]);
    } else if (line == "* PILE TOP DISP. AND REACT. LOCAL") {
      out[current].local[pile] = numbers(index[i + 1]);
    }
  }
  return out;
}

/// The index file prints 8 significant digits at most.
void expectClose(double actual, double expected, const std::string& what) {
  EXPECT_NEAR(actual, expected, 2.0E-7 * std::fabs(expected) + 1.0E-12) << what;
}

TEST(EnvelopeExample, ThreeScaledCasesGiveTheirExtremesAtEveryPile) {
  testing::TempDir dir(true);
  writeInput(dir,
             "3 1 2 10 0\n" + kOnes + "\n" + loadCase("SCALED BY ONE", 1.0) +
                 loadCase("SCALED BY MINUS TWO", -2.0) + loadCase("SCALED BY THREE", 3.0),
             "0 0 0 0 0\n");
  ASSERT_EQ(runItavro(), 0);
  std::map<std::string, Analysis> index = readIndex(dir.file("pile_group_3d.idx"));
  const Analysis& one = index["LOAD CASE :     1"];
  const Analysis& minus2 = index["LOAD CASE :     2"];
  const Analysis& three = index["LOAD CASE :     3"];
  const Analysis& minimum = index["LOAD CASE ENV : 1"];
  const Analysis& maximum = index["LOAD CASE ENV : 2"];
  ASSERT_EQ(minimum.load.size(), 6u);
  ASSERT_EQ(maximum.global.size(), 6u);

  // The load at the origin: -2 and 3 times that of the first case, by sign.
  for (int i = 0; i < 6; ++i) {
    expectClose(minimum.load[i], std::min(-2.0 * one.load[i], 3.0 * one.load[i]), "load");
    expectClose(maximum.load[i], std::max(-2.0 * one.load[i], 3.0 * one.load[i]), "load");
  }
  for (int g = 1; g <= 6; ++g) {
    for (const auto& [axes, of] : {std::pair{"global", &Analysis::global},
                                   std::pair{"local", &Analysis::local}}) {
      const std::string what = std::string(axes) + " pile " + std::to_string(g);
      const Values& a = (minus2.*of).at(g);
      const Values& b = (three.*of).at(g);
      const Values& c = (one.*of).at(g);
      const Values& lo = (minimum.*of).at(g);
      const Values& hi = (maximum.*of).at(g);
      ASSERT_EQ(lo.size(), 13u) << what;
      // Every head force: the -2 case's and the 3 case's value, whichever way it points. (The
      // small torque of a battered pile comes from the coupling of its bending and need not
      // grow with the load; it is checked with the rest below.)
      for (int i = 6; i < 9; ++i) {
        if (std::fabs(b[i]) < 1.0E-3) continue;
        expectClose(lo[i], std::min(a[i], b[i]), what + " force min " + std::to_string(i));
        expectClose(hi[i], std::max(a[i], b[i]), what + " force max " + std::to_string(i));
      }
      for (int i = 0; i < 13; ++i) {
        expectClose(lo[i], std::min({a[i], b[i], c[i]}), what + " min " + std::to_string(i));
        expectClose(hi[i], std::max({a[i], b[i], c[i]}), what + " max " + std::to_string(i));
      }
    }
  }
  const std::vector<std::string> log = testing::readLines(dir.file("pile_group_3d.log"));
  const std::vector<std::string> end(log.end() - 6, log.end());
  EXPECT_EQ(end, (std::vector<std::string>{"LOAD CASE ENV : 1", "      MINIMUM ENVELOPE",
                                           "    1 CALCULATED AND PRINTED", "LOAD CASE ENV : 2",
                                           "      MAXIMUM ENVELOPE",
                                           "    1 CALCULATED AND PRINTED"}));
  // The envelopes write nothing to the load case summary: the summary file ends with its
  // heading and the work file, which holds the three cases only.
  const std::string work = testing::readFile(dir.file("pile_group_3d.lcs"));
  EXPECT_EQ(work.find("ENVELOPE"), std::string::npos);
  const std::string summary = testing::readFile(dir.file("pile_group_3d.sum"));
  const std::size_t heading = summary.rfind("SUMMARY FOR LOAD CASES AND COMBINATIONS");
  ASSERT_NE(heading, std::string::npos);
  EXPECT_GT(heading, summary.rfind("MAXIMUM ENVELOPE"));
}

TEST(EnvelopeExample, TheCombinationEnvelopeHoldsCombinationsOnly) {
  // Large load cases, then one small combination: both its envelopes are that combination.
  testing::TempDir dir(true);
  writeInput(dir,
             "2 1 0 1 0\n" + kOnes + "\n" + loadCase("ONE", 1.0) + loadCase("THREE", 3.0),
             "1 1 0 1 0\n" + kOnes + "\n" + combination("HALF OF ONE", 1, 0.5));
  ASSERT_EQ(runItavro(), 0);
  std::map<std::string, Analysis> index = readIndex(dir.file("pile_group_3d.idx"));
  const Analysis& combined = index["LOAD COMB. :     1"];
  ASSERT_EQ(combined.global.size(), 6u);
  for (const char* side : {"LOAD COMB. ENV : 1", "LOAD COMB. ENV : 2"}) {
    const Analysis& e = index[side];
    ASSERT_EQ(e.load.size(), 6u) << side;
    for (int i = 0; i < 6; ++i) {
      expectClose(e.load[i], combined.load[i], side);
      expectClose(e.displacement[i], combined.displacement[i], side);
    }
    for (int g = 1; g <= 6; ++g) {
      for (int i = 0; i < 13; ++i) {
        expectClose(e.global.at(g)[i], combined.global.at(g)[i], side);
        expectClose(e.local.at(g)[i], combined.local.at(g)[i], side);
      }
    }
  }
  // The case envelope in between is that of the cases: the vertical load of case 2.
  expectClose(index["LOAD CASE ENV : 2"].load[0], index["LOAD CASE :     2"].load[0], "cases");

  // The summary file in the order the run writes it: the banner's date, the results heading,
  // each case with its Table L and pile-top tables, the case envelopes, the same for the
  // combinations, then the summary heading and the work file: Table L's heading, the cases'
  // heading and per analysis its number and its load at the origin, envelopes excluded.
  const std::string frame = "*****     ";
  const std::string table = "* TABLE L *   COMPUTATION ON PILE CAP";
  const std::string tops = "* PILE TOP REACTIONS *";
  const std::string load = "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *";
  const std::vector<std::string> expected = {
      "Time and Date of Analysis",
      frame + "COMPUTATION RESULTS     *****",
      frame + "LOAD CASES RESULTS      *****",
      "LOAD CASE :     1", table, tops,
      "LOAD CASE :     2", table, tops,
      "LOAD CASE ENV : 1", table, tops,
      "LOAD CASE ENV : 2", table, tops,
      frame + "LOAD COMBINATIONS RESULTS      *****",
      "LOAD COMB. :     1", table, tops,
      "LOAD COMB. ENV : 1", table, tops,
      "LOAD COMB. ENV : 2", table, tops,
      frame + "SUMMARY FOR LOAD CASES AND COMBINATIONS      *****",
      table,
      frame + "LOAD CASES RESULTS      *****",
      "LOAD CASE :     1", load,
      "LOAD CASE :     2", load,
      frame + "LOAD COMBINATIONS RESULTS      *****",
      "LOAD COMB :     1", load};
  std::vector<std::string> found;
  for (std::string line : testing::readLines(dir.file("pile_group_3d.sum"))) {
    line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
    line.erase(line.find_last_not_of(' ') + 1);
    const bool marker = line.rfind("*****     ", 0) == 0 || line.rfind("LOAD CASE :", 0) == 0 ||
                        line.rfind("LOAD COMB. :", 0) == 0 || line.rfind("LOAD COMB :", 0) == 0 ||
                        line.rfind("LOAD CASE ENV", 0) == 0 ||
                        line.rfind("LOAD COMB. ENV", 0) == 0 || line == table || line == tops ||
                        line == load || line == "Time and Date of Analysis";
    if (marker) found.push_back(line);
  }
  EXPECT_EQ(found, expected);
}

TEST(EnvelopeExample, SkippedCasesGiveANoteInsteadOfTheZerosOfTheReset) {
  testing::TempDir dir(true);
  writeInput(dir, "1 1 0 1 0\n" + kOnes + "\n" + loadCase("SKIPPED", 1.0, 1), "0 0 0 0 0\n");
  ASSERT_EQ(runItavro(), 0);
  const std::vector<std::string> log = testing::readLines(dir.file("pile_group_3d.log"));
  const std::vector<std::string> end(log.end() - 6, log.end());
  EXPECT_EQ(end, (std::vector<std::string>{"LOAD CASE ENV : 1", "      MINIMUM ENVELOPE",
                                           "    9 ANALYSIS NOT PERFORMED", "LOAD CASE ENV : 2",
                                           "      MAXIMUM ENVELOPE",
                                           "    9 ANALYSIS NOT PERFORMED"}));
  const std::string report = testing::readFile(dir.file("pile_group_3d.out"));
  EXPECT_NE(report.find("NOTE: NO LOAD CASE WAS ANALYZED, THE ENVELOPE HAS NO VALUES"),
            std::string::npos);
  EXPECT_EQ(report.find("* TABLE L *"), std::string::npos);
}

TEST(EnvelopeExample, ACombinationEnvelopeWithoutCombinationsHasNoValues) {
  // A first run leaves a combination in the store; the second has one load case and asks for
  // the envelope of combinations it does not have, with or without a load case envelope: it
  // shows neither the earlier run's combination nor its own case.
  const std::string withoutCaseEnvelope = "1 0 0 1 0\n";
  const std::string withCaseEnvelope = "1 1 0 1 0\n" + kOnes + "\n";
  for (const std::string& caseEnvelope : {withoutCaseEnvelope, withCaseEnvelope}) {
    for (const bool first : {true, false}) {
      testing::TempDir dir(true);
      writeInput(dir, caseEnvelope + loadCase("ONE", 1.0),
                 first ? "1 1 0 1 0\n" + kOnes + "\n" + combination("HALF OF ONE", 1, 0.5)
                       : "0 1 0 1 0\n" + kOnes + "\n");
      ASSERT_EQ(runItavro(), 0) << first;
      if (first) continue;
      const std::vector<std::string> log = testing::readLines(dir.file("pile_group_3d.log"));
      const std::vector<std::string> end(log.end() - 6, log.end());
      EXPECT_EQ(end, (std::vector<std::string>{"LOAD COMB. ENV : 1", "      MINIMUM ENVELOPE",
                                               "    9 ANALYSIS NOT PERFORMED",
                                               "LOAD COMB. ENV : 2", "      MAXIMUM ENVELOPE",
                                               "    9 ANALYSIS NOT PERFORMED"}))
          << caseEnvelope;
      EXPECT_NE(testing::readFile(dir.file("pile_group_3d.sum"))
                    .find("NOTE: NO LOAD COMB WAS ANALYZED, THE ENVELOPE HAS NO VALUES"),
                std::string::npos)
          << caseEnvelope;
    }
  }
}

TEST(EnvelopeExample, AStoppedRunEndsWithTheSummaryHeadingAndTheWorkFileSoFar) {
  testing::TempDir dir(true);
  writeInput(dir,
             "6 1 0 1 0\n" + kOnes + "\n" + loadCase("ONE", 1.0) + loadCase("TWO", 1.0) +
                 loadCase("THREE", 1.0) + loadCase("FOUR", 1.0) + loadCase("FIVE", 1.0) +
                 loadCase("SIX", 1.0),
             "1 1 0 1 0\n" + kOnes + "\n" + combination("ALL", 1, 1.0));
  // The checks see a stop request once the first case has finished: the run stops at the
  // check that follows it, whatever the machine's load.
  static std::string progress;
  progress = dir.file("pile_group_3d.prg");
  setStopRequestProbe([] {
    return testing::readFile(progress).find("  1/  6 FINISHED") != std::string::npos;
  });
  const int rc = runItavro();
  setStopRequestProbe(nullptr);
  ASSERT_EQ(rc, 4);

  const std::vector<std::string> work = testing::readLines(dir.file("pile_group_3d.lcs"));
  const std::string workText = testing::readFile(dir.file("pile_group_3d.lcs"));
  EXPECT_NE(workText.find("LOAD CASE :     1"), std::string::npos);
  EXPECT_EQ(workText.find("LOAD CASE :     6"), std::string::npos);
  EXPECT_EQ(workText.find("LOAD COMB"), std::string::npos);
  // The summary ends with its heading and the work file line by line (blank lines as one
  // blank, trailing blanks cut).
  const std::vector<std::string> summary = testing::readLines(dir.file("pile_group_3d.sum"));
  ASSERT_GT(summary.size(), work.size() + 1);
  EXPECT_EQ(summary[summary.size() - work.size() - 1],
            "                 *****     SUMMARY FOR LOAD CASES AND COMBINATIONS      *****");
  for (std::size_t i = 0; i < work.size(); ++i) {
    std::string line = work[i];
    const std::size_t last = line.find_last_not_of(' ');
    line = last == std::string::npos ? " " : line.substr(0, last + 1);
    EXPECT_EQ(summary[summary.size() - work.size() + i], line) << i;
  }
  // No envelope was printed: the run stopped before the last case.
  EXPECT_EQ(testing::readFile(dir.file("pile_group_3d.out")).find("LOAD CASE ENV"),
            std::string::npos);
}

}  // namespace
}  // namespace tavro
