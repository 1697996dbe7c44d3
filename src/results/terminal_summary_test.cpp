#include "results/terminal_summary.h"

#include <gtest/gtest.h>

namespace tavro::results {
namespace {

CollectedPile pileWithLocalForce(int group, Vector6 force) {
  CollectedPile p;
  p.group = group;
  p.local.force = force;
  return p;
}

/// Pile `group` with resultant moments `moments` at nodes `spacing` apart.
CollectedPile pileWithMoments(int group, double spacing, std::vector<double> moments) {
  CollectedPile p;
  p.group = group;
  p.spacing = spacing;
  p.columns[10] = true;
  for (double m : moments) p.nodes.emplace_back()[10] = m;
  return p;
}

// The pile-head forces are the piles' reactions on the cap: a negative axial force is a pile
// pushing up on the cap, in compression. Equal values name the first pile.
TEST(TerminalSummary, PileHeadExtremesTakeTheSignOfTheReactions) {
  CollectedAnalysis a;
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

// The largest moment along the piles: the largest resultant at any node of any pile, the first
// of equal values named, its depth from the node's place; a slot not reported takes no part.
TEST(TerminalSummary, LargestMomentAtAnyNodeOfAnyPile) {
  struct Case {
    const char* what;
    std::vector<CollectedPile> piles;
    double moment;
    int group;
    double depth;
  };
  CollectedPile unreported = pileWithMoments(9, 1.0, {1e9});
  unreported.group = 0;
  const Case cases[] = {
      {"below the head", {pileWithMoments(1, 2.0, {10, 40, 30}), pileWithMoments(2, 3.0, {5, 39})},
       40, 1, 2.0},
      {"a later pile", {pileWithMoments(1, 2.0, {10, 40}), pileWithMoments(2, 3.0, {5, 6, 41})},
       41, 2, 6.0},
      {"equal values", {pileWithMoments(1, 2.0, {40}), pileWithMoments(2, 3.0, {5, 40})}, 40, 1,
       0.0},
      {"a slot not reported", {unreported, pileWithMoments(2, 3.0, {5, 6})}, 6, 2, 3.0},
  };
  for (const Case& c : cases) {
    CollectedAnalysis a;
    a.piles = c.piles;
    const PileExtremes x = pileExtremesOf(a);
    EXPECT_EQ(x.moment, c.moment) << c.what;
    EXPECT_EQ(x.momentGroup, c.group) << c.what;
    EXPECT_EQ(x.momentDepth, c.depth) << c.what;
  }
}

TEST(TerminalSummary, OneBlockPerCaseAndCombinationAndACountOfTheIncomplete) {
  CollectedRun run;
  run.forceUnit = "KN";
  run.lengthUnit = "M";
  CollectedAnalysis& done = analysisOf(run, ResultKind::LoadCase, 1);
  done.name = "SERVICE";
  done.outcome = ResultOutcome::Completed;
  done.hasCap = true;
  done.displacement = {0.5, 0.25, -0.125, 0.001, 0.002, 0.003};
  done.piles = {pileWithLocalForce(2, {-40, 3, 4, 0, 6, 8}),
                pileWithMoments(3, 0.5, {1000, 1234567.8})};
  done.warnings = {{WarningKind::Bearing, 2, ""}, {WarningKind::Bearing, 5, ""},
                   {WarningKind::Bearing, 2, ""}, {WarningKind::Other, 0, ""}};
  CollectedAnalysis& skipped = analysisOf(run, ResultKind::LoadCase, 2);
  skipped.outcome = ResultOutcome::Skipped;
  analysisOf(run, ResultKind::CaseEnvelope, 1).outcome = ResultOutcome::Completed;
  CollectedAnalysis& partial = analysisOf(run, ResultKind::Combination, 1);
  partial.outcome = ResultOutcome::Partial;
  partial.percentOfLoad = 48.4375;
  CollectedAnalysis& failed = analysisOf(run, ResultKind::Combination, 2);
  failed.outcome = ResultOutcome::NoCapConvergence;
  failed.warnings = {{WarningKind::NonClosure, 3, ""}};

  EXPECT_EQ(terminalSummary(run),
            "load case 1 \"SERVICE\": completed\n"
            "  cap at the origin: X 0.5 M, Y 0.25 M, Z -0.125 M; rotation X 0.001, Y 0.002, Z "
            "0.003 RAD\n"
            "  pile heads: compression 40 KN (pile 2), tension none, lateral shear 5 KN (pile 2)\n"
            "  largest moment 1234568 KN-M (pile 3, 0.5 M below the head)\n"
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
