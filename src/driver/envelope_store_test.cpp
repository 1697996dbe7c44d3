#include "driver/envelope_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "group/cap_test_fixture.h"

namespace tavro {
namespace {

/// What one reported analysis gave: the origin vectors and every pile's head values.
struct Reported {
  Vector6 load{};
  Vector6 displacement{};
  std::map<int, PileTopValues> tops;
  std::map<int, std::vector<AlongPileRow>> along;
};

EnvelopeStore* theStore = nullptr;
std::vector<Reported>* theReports = nullptr;

void atOrigin(const Vector6& F, const Vector6& D) {
  theReports->push_back({F, D, {}, {}});
  updateEnvelopeOrigin(*theStore, F, D);
}

void atPile(const PileResults& r) {
  Reported& last = theReports->back();
  last.tops[r.group] = {r.dGlobal, r.fGlobal, r.dLocal, r.fLocal,
                        r.lateral.totalStress[kHeadSlot]};
  std::vector<AlongPileRow>& rows = last.along[r.group];
  for (int k = 1; k <= r.nodes.nNodes(); ++k) {
    AlongPileRow row{};
    for (int c = 1; c <= kAlongPileColumns; ++c) row[c - 1] = alongPileValue(r, k, c);
    rows.push_back(row);
  }
  updateEnvelopePile(*theStore, r);
}

constexpr ResultRecorder kRecorder{atOrigin, atPile};

class EnvelopeStoreTest : public testing::CapEquilibriumTest {
 protected:
  std::unique_ptr<EnvelopeStore> store = newEnvelopeStore();
  std::vector<Reported> reports;

  void SetUp() override {
    CapEquilibriumTest::SetUp();
    theStore = store.get();
    theReports = &reports;
  }

  /// One analysis of the load `scale` × L, reported to the store.
  void analyse(const Vector6& L, double scale) {
    Vector6 load{};
    for (int i = 0; i < 6; ++i) load[i] = scale * L[i];
    resetPileEvaluationWork(*work);
    PileEvaluationServices s = services();
    CapSolution out;
    const CapCase c{false, 1, 1, load, &kRecorder};
    ASSERT_EQ(solveCapEquilibrium(s, c, out), kOk);
    ASSERT_EQ(out.outcome, CapOutcome::Completed) << scale;
  }

  static std::vector<double> topValues(const PileTopValues& t) {
    std::vector<double> v;
    for (const Vector6* x : {&t.dGlobal, &t.fGlobal, &t.dLocal, &t.fLocal}) {
      v.insert(v.end(), x->begin(), x->end());
    }
    v.push_back(t.stress);
    return v;
  }
};

// A lateral and vertical load with a twist on the square group.
const Vector6 kLoad = {2000.0, 300.0, -200.0, 50000.0, 0.0, 0.0};

TEST_F(EnvelopeStoreTest, ThreeScaledLoadsGiveTheirExtremesPileByPile) {
  squareGroup();
  resetEnvelopes(*store, piles->NPILES, 1);
  analyse(kLoad, 1.0);
  analyse(kLoad, -2.0);
  analyse(kLoad, 3.0);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(store->analyses, 3);

  // The load at the origin scales exactly: each component's extremes are -2 L and 3 L.
  for (int i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(store->minimum.load[i], std::min(-2.0 * kLoad[i], 3.0 * kLoad[i])) << i;
    EXPECT_DOUBLE_EQ(store->maximum.load[i], std::max(-2.0 * kLoad[i], 3.0 * kLoad[i])) << i;
  }
  // The response grows with the load and turns with its sign: every head force of a pile has
  // its minimum and maximum in the -2 and the 3 case, whichever way it points.
  const Reported& minus2 = reports[1];
  const Reported& plus3 = reports[2];
  for (int g = 1; g <= piles->NPILES; ++g) {
    for (const auto& [name, pick] :
         std::vector<std::pair<std::string, const Vector6& (*)(const PileTopValues&)>>{
             {"global", [](const PileTopValues& t) -> const Vector6& { return t.fGlobal; }},
             {"local", [](const PileTopValues& t) -> const Vector6& { return t.fLocal; }}}) {
      const Vector6& a = pick(minus2.tops.at(g));
      const Vector6& b = pick(plus3.tops.at(g));
      const Vector6& lo = pick(store->minimum.tops[g]);
      const Vector6& hi = pick(store->maximum.tops[g]);
      for (int i = 0; i < 6; ++i) {
        if (std::fabs(b[i]) < 1.0E-6) continue;  // no force in this direction
        EXPECT_EQ(lo[i], std::min(a[i], b[i])) << name << " pile " << g << " component " << i;
        EXPECT_EQ(hi[i], std::max(a[i], b[i])) << name << " pile " << g << " component " << i;
      }
    }
  }
  // Every value, along the piles too, is the componentwise extreme of the three analyses.
  for (int g = 1; g <= piles->NPILES; ++g) {
    std::vector<double> lo = topValues(reports[0].tops.at(g));
    std::vector<double> hi = lo;
    for (const Reported& r : reports) {
      const std::vector<double> v = topValues(r.tops.at(g));
      for (std::size_t i = 0; i < v.size(); ++i) {
        lo[i] = std::min(lo[i], v[i]);
        hi[i] = std::max(hi[i], v[i]);
      }
    }
    EXPECT_EQ(topValues(store->minimum.tops[g]), lo) << g;
    EXPECT_EQ(topValues(store->maximum.tops[g]), hi) << g;
    const int nNodes = static_cast<int>(reports[0].along.at(g).size());
    ASSERT_EQ(store->minimum.nNodes[g], nNodes);
    for (int k = 1; k <= nNodes; ++k) {
      for (int c = 0; c < kAlongPileColumns; ++c) {
        double a = reports[0].along.at(g)[k - 1][c];
        double b = a;
        for (const Reported& r : reports) {
          a = std::min(a, r.along.at(g)[k - 1][c]);
          b = std::max(b, r.along.at(g)[k - 1][c]);
        }
        EXPECT_EQ(alongRow(store->minimum, g, k)[c], a) << g << " " << k << " " << c;
        EXPECT_EQ(alongRow(store->maximum, g, k)[c], b) << g << " " << k << " " << c;
      }
    }
  }
}

TEST_F(EnvelopeStoreTest, TheFirstAnalysisAfterAResetIsCopiedIntoBothSets) {
  // Loads and settlements that are all positive or all negative: zeros left by the reset would
  // show as a minimum (or maximum) of 0.
  squareGroup();
  struct Case {
    const char* what;
    double scale;
  };
  for (const Case& c : {Case{"downward", 1.0}, Case{"upward", -1.0}}) {
    resetEnvelopes(*store, piles->NPILES, 1);
    reports.clear();
    analyse({5000.0, 0, 0, 0, 0, 0}, c.scale);
    EXPECT_EQ(store->minimum.load, reports[0].load) << c.what;
    EXPECT_EQ(store->maximum.load, reports[0].load) << c.what;
    EXPECT_EQ(store->minimum.displacement, reports[0].displacement) << c.what;
    EXPECT_EQ(store->maximum.displacement, reports[0].displacement) << c.what;
    for (int g = 1; g <= piles->NPILES; ++g) {
      // Each pile carries a quarter of the load.
      EXPECT_NEAR(store->minimum.tops[g].fGlobal[0], -1250.0 * c.scale, 1.0E-6) << c.what;
      EXPECT_EQ(topValues(store->minimum.tops[g]), topValues(reports[0].tops.at(g)));
      EXPECT_EQ(topValues(store->maximum.tops[g]), topValues(reports[0].tops.at(g)));
      EXPECT_EQ(alongRow(store->minimum, g, 1), reports[0].along.at(g)[0]);
    }
  }
}

TEST_F(EnvelopeStoreTest, AResetForgetsTheAnalysesBeforeIt) {
  // The combinations' envelope after large load cases: only what follows its reset counts.
  squareGroup();
  resetEnvelopes(*store, piles->NPILES, 1);
  analyse(kLoad, 3.0);
  analyse(kLoad, -2.0);
  resetEnvelopes(*store, piles->NPILES, 1);
  EXPECT_EQ(store->analyses, 0);
  EXPECT_EQ(store->maximum.load, Vector6{});
  reports.clear();
  analyse(kLoad, 0.5);
  for (const EnvelopeSet* set : {&store->minimum, &store->maximum}) {
    EXPECT_EQ(set->load, reports[0].load);
    for (int g = 1; g <= piles->NPILES; ++g) {
      EXPECT_EQ(topValues(set->tops[g]), topValues(reports[0].tops.at(g))) << g;
    }
  }
}

}  // namespace
}  // namespace tavro

namespace tavro {
namespace {

class EnvelopeTablesTest : public EnvelopeStoreTest {
 protected:
  static std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
  /// The lines of `channel` from the first that equals `first`.
  std::vector<std::string> linesFrom(int channel, const std::string& first) {
    const std::vector<std::string> all = lines(channel);
    auto at = std::find(all.begin(), all.end(), first);
    EXPECT_NE(at, all.end()) << first;
    return {at, all.end()};
  }
};

TEST_F(EnvelopeTablesTest, MaximumCaseEnvelopeLinesLaidOutByHand) {
  // Every pile of the square group carries 1250 lb and settles 0.125 in.
  squareGroup();
  resetEnvelopes(*store, piles->NPILES, 1);
  analyse({5000.0, 0, 0, 0, 0, 0}, 1.0);
  EnvelopeOptions e{};
  e.enabled = 1;
  e.printOption = 1;
  e.printEveryNodes = 5;
  for (int k = 1; k <= 25; ++k) e.outputSelection[k] = 1;
  printEnvelopeTables(store->maximum, {false, true}, *m, *piles,
                      envelopeReportOptions(*m, e, false), dir.file("extremes"));

  // Report: the envelope heading, then Table L with 8 blanks and F18 values, no iterations.
  const std::vector<std::string> report = linesFrom(kReport, "     LOAD CASE ENV : 2");
  ASSERT_GE(report.size(), 13u);
  EXPECT_EQ(report[1], "     CASE NAME     : MAXIMUM ENVELOPE");
  EXPECT_EQ(report[5], "     * TABLE L *   COMPUTATION ON PILE CAP");
  EXPECT_EQ(report[12], blanks(8) + blanks(11) + "5000.00" + blanks(11) + "0.00000" + blanks(11) +
                            "0.00000 ");
  EXPECT_EQ(std::count_if(report.begin(), report.end(),
                          [](const std::string& l) { return l.find("* PILE GROUP *") != l.npos; }),
            4)
      << "print level 1: the pile-top blocks of every pile";
  EXPECT_EQ(std::count_if(report.begin(), report.end(),
                          [](const std::string& l) {
                            return l.find("NUMBER OF GLOBAL ITERATIONS") != l.npos ||
                                   l.find("EFFECTS FOR LATERALLY") != l.npos;
                          }),
            0);
  // Summary file: 5 blanks and F19 values with 4 digits.
  const std::vector<std::string> summary = linesFrom(kSummaryFile, "     LOAD CASE ENV : 2");
  ASSERT_GE(summary.size(), 13u);
  EXPECT_EQ(summary[12], blanks(5) + blanks(13) + "5000.0" + blanks(13) + "0.0000" + blanks(13) +
                             "0.0000 ");
  EXPECT_NE(std::find(summary.begin(), summary.end(), "       * PILE TOP REACTIONS *"),
            summary.end());
  // Case status log and result index file.
  EXPECT_EQ(linesFrom(kCaseStatusLog, "LOAD CASE ENV : 2"),
            (std::vector<std::string>{"LOAD CASE ENV : 2", "      MAXIMUM ENVELOPE",
                                      "    1 CALCULATED AND PRINTED"}));
  const std::vector<std::string> index = linesFrom(kResultIndex, "LOAD CASE ENV : 2");
  ASSERT_GE(index.size(), 10u);
  EXPECT_EQ(index[1], "     * TABLE L *   COMPUTATION ON PILE CAP");
  EXPECT_EQ(index[6], "* TABLE M *   COMPUTATION ON INDIVIDUAL PILE");
  EXPECT_EQ(index[7], "* PILE GROUP *     1");
  EXPECT_EQ(index[8], "       * PILE TOP DISP. AND REACT. GLOBAL");
  // 5 blanks, six F15.8 each with 2 blanks, 5 blanks, six more, the stress, the closing blank.
  EXPECT_EQ(index[9].size(), 5u + 6 * 17 + 5 + 6 * 17 + 15 + 1);
  EXPECT_EQ(index[9].substr(0, 22), blanks(5) + blanks(5) + "0.12500000" + blanks(2));
  EXPECT_EQ(index[9].substr(5 + 6 * 17, 5 + 15), blanks(5) + blanks(4) + "-1250.00000");
}

TEST_F(EnvelopeTablesTest, AnEnvelopeWithoutAnalysesPrintsANoteAndNoValues) {
  printEnvelopeNotAnalysed({true, false});
  const std::vector<std::string> note = {
      "", "", "", "     LOAD COMB. ENV : 1", "     COMB. NAME     : MINIMUM ENVELOPE",
      "     NOTE: NO LOAD COMB WAS ANALYZED, THE ENVELOPE HAS NO VALUES"};
  EXPECT_EQ(lines(kReport), note);
  EXPECT_EQ(lines(kSummaryFile), note);
  EXPECT_EQ(lines(kResultIndex), std::vector<std::string>{"LOAD COMB. ENV : 1"});
  EXPECT_EQ(lines(kCaseStatusLog),
            (std::vector<std::string>{"LOAD COMB. ENV : 1", "      MINIMUM ENVELOPE",
                                      "    9 ANALYSIS NOT PERFORMED"}));
}

}  // namespace
}  // namespace tavro
