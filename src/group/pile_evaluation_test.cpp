#include "group/pile_evaluation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cap_test_fixture.h"

namespace tavro {
namespace {

/// What the soil of each pile does in the scripted evaluations below.
struct Script {
  std::set<int> failing;  // piles whose evaluation stops with a code and an error detail
  int shortPile = 0;      // a pile whose curves fall short: it does not close
};
Script script;

// Soil that says which pile it evaluates: at the start of every evaluation it writes the pile
// and the pile's row of the equivalent-depth cache (filled with the pile's number when empty),
// sets the cap reaction on odd piles and the ground offset on even ones, then fails or falls
// short as scripted; otherwise the Winkler soil of the fixture.
ErrorCode scriptedModuli(PyEvaluation& e, const PileTableRow& pile, SoilModuliStage stage) {
  if (stage == SoilModuliStage::Initial) {
    const int g = e.context.group.number;
    double& row = e.equivalentDepths.depth[g][1];
    if (row == 0.0) row = g;
    writeRecord(kReport, "('EVALUATION OF PILE',I3,' ROW',F6.1)", g, row);
    if (g % 2 == 1) e.context.capReaction = 100.0 + g;
    if (g % 2 == 0) e.context.groundOffset = 10.0 * g;
    if (script.failing.count(g) != 0) {
      writeRecord(kReport, "('PILE',I3,' FAILS')", g);
      setErrorDetail("PILE " + std::to_string(g) + " FAILS");
      return kRangeError;
    }
    if (g == script.shortPile) {
      e.context.curvesShort = true;
      return kOk;
    }
  }
  return testing::winklerModuli(e, pile, stage);
}

enum class Pass { Residual, Stiffness };

struct Gathered {
  ErrorCode rc;
  Vector6 R;
  Matrix6 K;
  std::vector<std::string> report;
  std::string detail;
  int pileFailureFlag;
  int scratchFailureFlag;
  double capReaction;
  double groundOffset;
  std::vector<double> rows;  // of piles 1..6
};

class PileGathering : public testing::CapEquilibriumTest {
 protected:
  /// Six piles, battered and vertical, so that every pile adds its own force.
  void sixPiles(int count = 6) {
    const std::vector<testing::PileTop> tops = {{-60, -30, 10, 90}, {0, -30, 0, 90},
                                                {60, -30, -10, 90}, {-60, 30, 0, 80},
                                                {0, 30, 0, 90},     {60, 30, 20, 85}};
    group(std::vector<testing::PileTop>(tops.begin(), tops.begin() + count));
  }

  /// One pass over the piles with `threads` threads, from a fresh state whose cache holds
  /// `presetRow` for pile 2 (0 for none).
  Gathered gather(Pass pass, int threads, double presetRow = 0.0) {
    EXPECT_TRUE(openChannel(kReport, dir.file(std::to_string(kReport)), OpenMode::TextOutput));
    clearErrorDetail();
    resetPileEvaluationWork(*work);
    work->pyContext.capReaction = -1.0;
    work->pyContext.groundOffset = -2.0;
    work->equivalentDepths.depth[2][1] = presetRow;
    *response = PileResponseState{};
    setEvaluationThreads(threads);
    PileEvaluationServices s = services();
    s.soilModuli = scriptedModuli;
    Gathered out{};
    const Vector6 D = {0.01, 0.2, -0.1, 0.0005, 0.001, -0.002};
    out.rc = pass == Pass::Residual ? evaluateAllPiles(s, D, out.R)
                                    : assembleCapStiffness(s, D, out.K);
    setEvaluationThreads(machineThreads());
    out.report = lines(kReport);
    out.detail = errorDetail();
    out.pileFailureFlag = work->pileFailureFlag;
    out.scratchFailureFlag = work->scratchFailureFlag;
    out.capReaction = work->pyContext.capReaction;
    out.groundOffset = work->pyContext.groundOffset;
    for (int g = 1; g <= 6; ++g) out.rows.push_back(work->equivalentDepths.depth[g][1]);
    return out;
  }

  void TearDown() override {
    script = Script{};
    clearErrorDetail();
    CapEquilibriumTest::TearDown();
  }
};

// The piles evaluated on 1, 2 and 4 threads leave what the serial loop leaves: the records of
// the piles up to the first that fails, in pile order, and none of a later pile; that pile's
// error detail, not a later one's; the failure flag of a pile that falls short only when it
// comes before the failure; the cap reaction and ground offset of the last pile up to the
// failure that set them; the cache rows of those piles, a row already filled read as it was;
// and the sum of the forces or stiffnesses of the piles before the failure, as the group of
// those piles alone gives.
TEST_F(PileGathering, PilesAreGatheredInPileOrderUpToTheFirstFailure) {
  struct Case {
    const char* what;
    std::set<int> failing;
    int shortPile;
    double presetRow;
  };
  const Case cases[] = {
      {"no failure", {}, 0, 0.0},
      {"pile 3 fails, and pile 5 after it", {3, 5}, 0, 0.0},
      {"pile 4 fails, pile 2 falls short", {4}, 2, 0.0},
      {"pile 3 fails, pile 5 falls short after it", {3}, 5, 7.0},
      {"pile 6 falls short", {}, 6, 7.0},
      {"pile 1 fails", {1, 2}, 0, 0.0},
  };
  for (const Case& c : cases) {
    for (Pass pass : {Pass::Residual, Pass::Stiffness}) {
      const bool residual = pass == Pass::Residual;
      const int failing = c.failing.empty() ? 0 : *c.failing.begin();
      const int last = failing != 0 ? failing : 6;

      // The group of the piles before the failure, on one thread and without a failure.
      script = Script{};
      sixPiles(last - (failing != 0 ? 1 : 0) == 0 ? 1 : last - (failing != 0 ? 1 : 0));
      const Gathered before = gather(pass, 1);
      const bool noneBefore = last == 1 && failing != 0;

      sixPiles();
      script = {c.failing, c.shortPile};
      for (int threads : {1, 2, 4}) {
        SCOPED_TRACE(std::string(c.what) + (residual ? ", residual" : ", stiffness") + ", " +
                     std::to_string(threads) + " threads");
        const Gathered got = gather(pass, threads, c.presetRow);
        EXPECT_EQ(got.rc, failing != 0 ? kRangeError : kOk);
        EXPECT_EQ(got.detail, failing != 0 ? "PILE " + std::to_string(failing) + " FAILS" : "");

        std::vector<std::string> expected;
        const int evaluations = residual ? 1 : 13;
        for (int g = 1; g <= last; ++g) {
          const double row = g == 2 && c.presetRow != 0.0 ? c.presetRow : g;
          char line[64];
          std::snprintf(line, sizeof line, "EVALUATION OF PILE%3d ROW%6.1f", g, row);
          for (int k = 0; k < (g == failing ? 1 : evaluations); ++k) expected.push_back(line);
          if (g == failing) expected.push_back("PILE" + std::string(g < 10 ? "  " : " ") +
                                               std::to_string(g) + " FAILS");
        }
        EXPECT_EQ(got.report, expected);

        const bool shortSeen = c.shortPile != 0 && c.shortPile <= last;
        EXPECT_EQ(got.pileFailureFlag, residual && shortSeen ? 1 : 0);
        EXPECT_EQ(got.scratchFailureFlag, !residual && shortSeen ? 1 : 0);
        const int lastOdd = last % 2 == 1 ? last : last - 1;
        const int lastEven = last % 2 == 0 ? last : last - 1;
        EXPECT_EQ(got.capReaction, 100.0 + lastOdd);
        EXPECT_EQ(got.groundOffset, lastEven >= 2 ? 10.0 * lastEven : -2.0);
        for (int g = 1; g <= 6; ++g) {
          const double preset = g == 2 ? c.presetRow : 0.0;
          EXPECT_EQ(got.rows[g - 1], g <= last ? (preset != 0.0 ? preset : g) : preset)
              << "row of pile " << g;
        }
        if (c.shortPile != 0) continue;  // a pile that falls short carries no lateral force
        for (int i = 0; i < 6; ++i) {
          EXPECT_EQ(got.R[i], noneBefore ? 0.0 : before.R[i]) << "R " << i;
        }
        for (int i = 0; i < 36; ++i) {
          EXPECT_EQ(got.K[i], noneBefore ? 0.0 : before.K[i]) << "K " << i;
        }
      }
    }
  }
}

// A pile starts from the initial deflection floor whatever the pile before it left: with the
// soft clay of the fixture on its p-y curves, a floor left at 10 in (a curve read on its
// initial branch all along) gives the same head force as a fresh one.
TEST_F(PileGathering, EveryPileStartsFromTheInitialDeflectionFloor) {
  sixPiles(1);
  PileEvaluationServices s = services();
  s.soilModuli = pyCurveModuli;
  const Vector6 d = {0.0, 0.5, 0.2, 0.0, 0.0, 0.0};
  Vector6 force[2];
  const double floors[2] = {kInitialDeflectionFloor, 10.0};
  for (int i = 0; i < 2; ++i) {
    resetPileEvaluationWork(*work);
    formPileTransformation(*piles, 1, work->transformation);
    work->pyContext.deflectionFloor = floors[i];
    PileHeadState head;
    int flag = 0;
    ASSERT_EQ(evaluatePile(s, 1, d, head, flag), kOk);
    EXPECT_EQ(flag, 0);
    force[i] = head.fGlobal;
  }
  EXPECT_NE(force[0][1], 0.0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(force[1][i], force[0][i]) << i;
}

}  // namespace
}  // namespace tavro
