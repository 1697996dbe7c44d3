// The flexible cap of one case: the increments of the load factor, the halving of an increment
// that fails, the listings of the converged increments and the reporting pass of the piles,
// whose forces balance the load at the origin however flexible the plate.
#include "plate/plate_cap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plate/plate_pile_fixture.h"
#include "report/result_tables.h"

namespace tavro::testing {
namespace {

using PlateCapTest = PlateCapTestBase;

struct IncrementCase {
  const char* name;
  std::vector<PileTop> tops;
  double headDepth;
  double incrementFactor;
  Vector6 load;
  std::vector<std::string> steps;  // the listing's step lines
};

TEST_F(PlateCapTest, IncrementsAreListedAndThePilesBalanceTheLoadAtTheOrigin) {
  const std::vector<PileTop> square = {
      {-30, -30, 0, 90}, {30, -30, 0, 90}, {-30, 30, 0, 90}, {30, 30, 0, 90}};
  // Two piles battered outward along Y, one along Z, one vertical.
  const std::vector<PileTop> battered = {
      {-40, 0, 180, 80}, {40, 0, 0, 80}, {0, 40, 90, 75}, {0, -40, 0, 90}};
  const IncrementCase cases[] = {
      {"one increment", square, 0.0, 1.0, {8000.0, 1000.0, 0, 0, 0, 0},
       {"   STEP =    1   TIME =    1.0000"}},
      {"increments of 0.3 and a last, shorter one", square, 0.0, 0.3,
       {8000.0, 0, 600.0, 0, 20000.0, 0},
       {"   STEP =    1   TIME =    0.3000", "   STEP =    2   TIME =    0.6000",
        "   STEP =    3   TIME =    0.9000", "   STEP =    4   TIME =    1.0000"}},
      {"battered piles below the plate under five components", battered, 10.0, 0.5,
       {6000.0, 800.0, -500.0, 0, -30000.0, 40000.0},
       {"   STEP =    1   TIME =    0.5000", "   STEP =    2   TIME =    1.0000"}},
  };
  for (const IncrementCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int channel : {kListing, kStepData, kLog, static_cast<int>(kResultIndex)}) {
      ASSERT_TRUE(openChannel(channel, dir.file(std::to_string(channel)), OpenMode::TextOutput));
    }
    axialCurve({{-1.0, -20000.0}, {0.0, 0.0}, {0.05, 1500.0}, {2.0, 4000.0}});
    group(c.tops);
    for (int g = 1; g <= piles->NPILES; ++g) piles->rows[g].x = c.headDepth;
    m->current.incrementFactor = c.incrementFactor;
    // A concrete cap 30 in thick: flexible enough to bend under the load.
    const PlateModel plate = capPlate(100.0, 100.0, 4, 4, {3.6e6, 0.2, 30.0}, c.load);
    CapSolution out{};
    PlateCapResult result;
    ASSERT_EQ(solveCap(plate, c.load, out, result), kOk);
    EXPECT_EQ(out.outcome, CapOutcome::Completed);
    EXPECT_EQ(result.steps, static_cast<int>(c.steps.size()));
    EXPECT_EQ(linesStarting(kListing, "   STEP ="), c.steps);

    const std::vector<std::string> stepData = lines(kStepData);
    ASSERT_FALSE(stepData.empty());
    EXPECT_EQ(stepData.front(), "STEP_DATA");
    EXPECT_EQ(stepData.back(), "END_STEP_DATA");
    EXPECT_EQ(linesStarting(kStepData, "STEP ").size(), c.steps.size());

    // The reporting pass: every pile's head force, carried to the origin, balances the load
    // within the plate's tolerance.
    const Vector6 origin = indexForcesAtOrigin();
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(origin[i] + c.load[i], 0.0, 1.0E-3 * (std::fabs(c.load[i]) + 1000.0)) << i;
    }
  }
}

TEST_F(PlateCapTest, PileThatDoesNotCloseHalvesTheIncrementUntilItIsBelowTheMinimum) {
  squareGroup();
  m->current.maxPileIterations = 1;  // two solutions are always needed
  m->current.incrementFactor = 0.25;
  m->current.minimumIncrementFactor = 0.1;
  const Vector6 load = {1000.0, 100.0, 0, 0, 0, 0};
  const PlateModel plate = capPlate(90.0, 90.0, 2, 2, {3.6e6, 0.2, 24.0}, load);
  CapSolution out{};
  PlateCapResult result;
  ASSERT_EQ(solveCap(plate, load, out, result), kOk);
  EXPECT_EQ(out.outcome, CapOutcome::PilesNotConverged);
  EXPECT_EQ(result.steps, 0);
  // 0.25, then 0.125; 0.0625 is below the minimum.
  EXPECT_EQ(linesStarting(kLog, "STEP "),
            (std::vector<std::string>{"STEP     1   TCUR   =    0.2500  DT =     0.2500",
                                      "STEP     1   TCUR   =    0.1250  DT =     0.1250"}));
  EXPECT_EQ(lines(kLog).back(), "error, REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED");
  EXPECT_EQ(lines(kCaseStatusLog).back(), "    6 NO CONVERGENCE ON PILES   ");
  // Nothing converged: no listing of a step and no pile tables.
  EXPECT_TRUE(linesStarting(kListing, "   STEP =").empty());
  EXPECT_EQ(lines(kStepData), std::vector<std::string>{"END_STEP_DATA"});
  EXPECT_EQ(text(kResultIndex).find("* PILE GROUP *"), std::string::npos);
}

// What a recorder of the envelopes was given.
struct Recorded {
  int origins = 0;
  Vector6 F{}, D{};
  std::vector<int> piles;
};
Recorded recorded;

TEST_F(PlateCapTest, EnvelopesAreGivenTheLoadAndDisplacementAtTheOriginAndEveryPile) {
  squareGroup();
  m->current.incrementFactor = 0.5;
  const Vector6 load = {8000.0, 1000.0, 0, 0, 0, 0};
  const PlateModel plate = capPlate(90.0, 90.0, 4, 4, {3.6e6, 0.2, 24.0}, load);
  recorded = {};
  const ResultRecorder recorder{
      [](const Vector6& F, const Vector6& D) {
        ++recorded.origins;
        recorded.F = F;
        recorded.D = D;
      },
      [](const PileResults& r) { recorded.piles.push_back(r.group); }};
  resetPileEvaluationWork(*work);
  PileEvaluationServices s = services();
  const PlateChannels ch{kListing, kStepData, kLog, 0, 0};
  CapSolution out{};
  PlateCapResult result;
  ASSERT_EQ(solvePlateCap(s, plate, ch, {false, 1, 1, load, &recorder}, out, result), kOk);
  ASSERT_EQ(out.outcome, CapOutcome::Completed);
  EXPECT_EQ(recorded.origins, 1);
  EXPECT_EQ(recorded.F, load);
  // The plate's displacement at the origin node, in global axes.
  const int origin = nodeAt(plate, 0.0, 0.0);
  const Vector6 plateOrigin = toGlobal(nodeDisplacement(result.state, origin));
  ASSERT_GT(std::fabs(plateOrigin[0]), 0.0);
  for (int a : {0, 1, 2}) EXPECT_DOUBLE_EQ(recorded.D[a], plateOrigin[a]) << a;
  // Once per pile; the piles may report on the evaluation threads in any order, each to its
  // own row of the envelopes.
  std::sort(recorded.piles.begin(), recorded.piles.end());
  EXPECT_EQ(recorded.piles, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace tavro::testing
