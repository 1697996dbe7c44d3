// A 3×3 group of vertical piles at 3 diameters in soft clay under a lateral load along +Y:
// with factors estimated from the cap movement the soil gives less, so the cap moves further,
// and the leading row (largest Y) keeps more of its soil than the trailing row, so it carries
// more shear.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "group/cap_test_fixture.h"
#include "pile/lateral_pile.h"

namespace tavro {
namespace {

class CapGroupFactorsTest : public testing::CapEquilibriumTest {
 protected:
  ErrorCode solveOnCurves(const Vector6& load, CapSolution& out) {
    resetPileEvaluationWork(*work);
    PileEvaluationServices s = services();
    s.soilModuli = pyCurveModuli;
    return solveCapEquilibrium(s, {false, 1, 1, load}, out);
  }
  /// The global Y force of every pile head of the last analysis in the result index file,
  /// which is then started afresh.
  std::vector<double> lastHeadForcesY(int nPiles) {
    const std::vector<std::string> index = lines(kResultIndex);
    EXPECT_TRUE(openChannel(kResultIndex, dir.file(std::to_string(kResultIndex)),
                            OpenMode::TextOutput));
    std::vector<double> forces;
    for (std::size_t i = 0; i + 1 < index.size(); ++i) {
      if (index[i] != "       * PILE TOP DISP. AND REACT. GLOBAL") continue;
      std::istringstream in(index[i + 1]);
      std::vector<double> v(13);
      for (double& x : v) in >> x;
      forces.push_back(v[7]);
    }
    if (static_cast<int>(forces.size()) < nPiles) return {};
    return std::vector<double>(forces.end() - nPiles, forces.end());
  }
};

TEST_F(CapGroupFactorsTest, EstimatedFactorsSoftenTheGroupAndFavourTheLeadingRow) {
  // Piles 12 in wide at 36 in: rows along Y at -36, 0 and +36.
  std::vector<testing::PileTop> tops;
  for (double y : {-36.0, 0.0, 36.0}) {
    for (double z : {-36.0, 0.0, 36.0}) tops.push_back({y, z, 0.0, 90.0});
  }
  group(tops);
  const Vector6 load{0.0, 9.0 * 1500.0, 0.0, 0.0, 0.0, 0.0};

  m->control.reductionFactorOption = 0;
  CapSolution none;
  ASSERT_EQ(solveOnCurves(load, none), kOk) << errorDetail();
  ASSERT_EQ(none.outcome, CapOutcome::Completed);
  const std::vector<double> plain = lastHeadForcesY(9);

  m->control.reductionFactorOption = 1;
  CapSolution estimated;
  ASSERT_EQ(solveOnCurves(load, estimated), kOk) << errorDetail();
  ASSERT_EQ(estimated.outcome, CapOutcome::Completed);
  const std::vector<double> reduced = lastHeadForcesY(9);
  ASSERT_EQ(reduced.size(), 9u);

  EXPECT_GT(estimated.displacement[1], none.displacement[1]);
  auto rowShear = [](const std::vector<double>& f, int row) {
    return std::fabs(f[3 * row] + f[3 * row + 1] + f[3 * row + 2]);
  };
  const double trailing = rowShear(reduced, 0);
  const double leading = rowShear(reduced, 2);
  EXPECT_GT(leading, 1.1 * trailing);

  // Without the factors the rows share the load nearly alike.
  EXPECT_NEAR(rowShear(plain, 2) / rowShear(plain, 0), 1.0, 0.05);

  // The leading pile of the middle line kept its neighbours' factors: 0.70·3^0.26 from the pile
  // behind it and 0.64·3^0.34 from each side.
  const double side = 0.64 * std::pow(3.0, 0.34);
  EXPECT_NEAR(m->pileFactors[kPMultiplierY][8], 0.70 * std::pow(3.0, 0.26) * side * side, 1e-6);
}

}  // namespace
}  // namespace tavro
