#include "results/terminal_summary.h"

#include <gtest/gtest.h>

namespace tavro::results {
namespace {

PileTop pileWithLocalForce(int group, Values6 force) {
  PileTop p;
  p.group = group;
  p.local.force = force;
  return p;
}

// The pile-head forces are the piles' reactions on the cap: a negative axial force is a pile
// pushing up on the cap, in compression. Equal values name the first pile.
TEST(TerminalSummary, PileHeadExtremesTakeTheSignOfTheReactions) {
  AnalysisResults a;
  a.piles = {pileWithLocalForce(1, {-100, 3, 4, 0, 0, 0}),    // compression 100, shear 5
             pileWithLocalForce(2, {50, 0, 0, 0, 0, 0}),      // tension 50
             pileWithLocalForce(3, {-300, 0, -5, 0, 0, 0}),   // compression 300, shear 5
             pileWithLocalForce(4, {50, 0, 0, 0, 0, 0})};     // the same tension as pile 2
  const PileExtremes x = pileExtremesOf(a);
  EXPECT_EQ(x.compression, 300);
  EXPECT_EQ(x.compressionGroup, 3);
  EXPECT_EQ(x.tension, 50);
  EXPECT_EQ(x.tensionGroup, 2);
  EXPECT_EQ(x.shear, 5);
  EXPECT_EQ(x.shearGroup, 1);

  // No pile in tension: none is named.
  a.piles = {pileWithLocalForce(1, {-10, 0, 0, 0, 0, 0})};
  EXPECT_EQ(pileExtremesOf(a).tensionGroup, 0);
}

// The largest moment along the piles: the resultant column where it was selected, else the
// larger of the two directions (smallest values count by their size), else the head moment.
TEST(TerminalSummary, LargestMomentFromTheBestColumnAtHand) {
  const std::vector<PileTop> heads = {pileWithLocalForce(1, {0, 0, 0, 0, 300, 400}),   // 500
                                      pileWithLocalForce(2, {0, 0, 0, 0, 30, 40})};
  struct Case {
    const char* what;
    std::vector<Extreme> maxima, minima;
    double moment;
    int group;
    double depth;
  };
  const Case cases[] = {
      {"the resultant", {{9, "", 800, 1, 2}, {11, "", 900, 2, 12}}, {{9, "", -950, 1, 3}}, 900, 2,
       12},
      {"the two directions", {{9, "", 400, 1, 3}, {10, "", 100, 3, 4}}, {{10, "", -700, 4, 6}},
       700, 4, 6},
      {"the head", {{12, "", 9000, 1, 0}}, {}, 500, 1, 0},
  };
  for (const Case& c : cases) {
    AnalysisResults a;
    a.piles = heads;
    a.maxima = c.maxima;
    a.minima = c.minima;
    const PileExtremes x = pileExtremesOf(a);
    EXPECT_EQ(x.moment, c.moment) << c.what;
    EXPECT_EQ(x.momentGroup, c.group) << c.what;
    EXPECT_EQ(x.momentDepth, c.depth) << c.what;
  }
}

TEST(TerminalSummary, OneBlockPerCaseAndCombinationAndACountOfTheIncomplete) {
  RunResults run;
  run.forceUnit = "KN";
  run.lengthUnit = "M";
  AnalysisResults& done = analysisOf(run, AnalysisKind::LoadCase, 1);
  done.name = "SERVICE";
  done.outcome = Outcome::Completed;
  done.hasCap = true;
  done.displacement = {0.5, 0.25, -0.125, 0.001, 0.002, 0.003};
  done.piles = {pileWithLocalForce(2, {-40, 3, 4, 0, 6, 8}),
                pileWithLocalForce(3, {0, 0, 0, 0, 0, 1234567.8})};
  done.warnings = {{WarningKind::Bearing, 2, ""}, {WarningKind::Bearing, 5, ""},
                   {WarningKind::Bearing, 2, ""}, {WarningKind::Other, 0, ""}};
  AnalysisResults& skipped = analysisOf(run, AnalysisKind::LoadCase, 2);
  skipped.outcome = Outcome::Skipped;
  analysisOf(run, AnalysisKind::CaseEnvelope, 1).outcome = Outcome::Completed;
  AnalysisResults& partial = analysisOf(run, AnalysisKind::Combination, 1);
  partial.outcome = Outcome::Partial;
  partial.percentOfLoad = 48.4375;
  AnalysisResults& failed = analysisOf(run, AnalysisKind::Combination, 2);
  failed.outcome = Outcome::NoCapConvergence;
  failed.warnings = {{WarningKind::NonClosure, 3, ""}};

  EXPECT_EQ(terminalSummary(run),
            "load case 1 \"SERVICE\": completed\n"
            "  cap at the origin: X 0.5 M, Y 0.25 M, Z -0.125 M; rotation X 0.001, Y 0.002, Z "
            "0.003 RAD\n"
            "  pile heads: compression 40 KN (pile 2), tension none, lateral shear 5 KN (pile 2)\n"
            "  largest moment 1234568 KN-M (pile 3, 0 M below the head)\n"
            "  warnings: bearing 3 (piles 2 5), other 1\n"
            "load case 2: skipped\n"
            "combination 1: partial, at 48.44 % of the load\n"
            "combination 2: no convergence on the cap\n"
            "  warnings: non-closure 1 (pile 3)\n"
            // The skipped case is not counted; the envelope is left to the files.
            "1 of 3 analyses completed: see the warnings in the report\n");
}

}  // namespace
}  // namespace tavro::results
