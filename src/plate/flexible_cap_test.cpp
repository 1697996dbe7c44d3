// The cap's plate generated from the cap and the piles: the numbering of the mesh, the load at
// the origin with a torque as tangential forces, the pile points; and a thin cap on a square of
// nine piles, whose corner piles carry less of a central load than the middle one.
#include "plate/flexible_cap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "plate/plate_axes.h"
#include "plate/plate_cap.h"
#include "plate/plate_pile_fixture.h"

namespace tavro::testing {
namespace {

struct CapPlan {
  double length, width;
  int ny, nz;
  double shiftY, shiftZ;
};

std::unique_ptr<AnalysisModel> capModel(const CapPlan& p) {
  auto m = std::make_unique<AnalysisModel>();
  PileCap& cap = m->cap;
  cap.capLength = p.length;
  cap.capWidth = p.width;
  cap.capThickness = 10.0;
  cap.meshDivisionsY = p.ny;
  cap.meshDivisionsZ = p.nz;
  cap.meshShiftY = p.shiftY;
  cap.meshShiftZ = p.shiftZ;
  cap.capModulus = 3.0e6;
  cap.capPoissonRatio = 0.2;
  m->current.incrementFactor = 0.5;
  m->current.minimumIncrementFactor = 0.01;
  m->current.maxFoundationIterations = 50;
  return m;
}

TEST(CapPlateModel, ThirteenNodesOfTwoElementsAreNumberedRowByRowFromTheTop) {
  const auto m = capModel({40.0, 20.0, 2, 1, 0.0, 0.0});
  PileTable piles{};
  const PlateModel p = capPlateModel(*m, piles, 20.0, {});
  ASSERT_EQ(p.control.NPOIN, 13);
  ASSERT_EQ(p.control.NELEM, 2);
  using Nodes = std::vector<int>;
  auto nodesOf = [&](int e) {
    const PlateElement& el = p.elements[static_cast<std::size_t>(e)];
    return Nodes(el.nodes.begin(), el.nodes.begin() + 8);
  };
  EXPECT_EQ(nodesOf(1), (Nodes{1, 3, 11, 9, 2, 7, 10, 6}));
  EXPECT_EQ(nodesOf(2), (Nodes{3, 5, 13, 11, 4, 8, 12, 7}));
  // Plate x is global Z, plate y global Y: node 1 at the top left (Z = 10, Y = -20), node 13
  // at the bottom right; the middle row half-way.
  struct Where {
    int node;
    double x, y;
  };
  for (const Where w : {Where{1, 10.0, -20.0}, Where{5, 10.0, 20.0}, Where{6, 0.0, -20.0},
                        Where{8, 0.0, 20.0}, Where{9, -10.0, -20.0}, Where{13, -10.0, 20.0}}) {
    EXPECT_DOUBLE_EQ(p.nodes[static_cast<std::size_t>(w.node)].x, w.x) << w.node;
    EXPECT_DOUBLE_EQ(p.nodes[static_cast<std::size_t>(w.node)].y, w.y) << w.node;
  }
  // Counter-clockwise in plate axes: every element has a positive area at its centre.
  for (int e = 1; e <= 2; ++e) {
    ElementGeometry g;
    ASSERT_TRUE(elementGeometry(p, e, g));
    MappedPoint at;
    EXPECT_GT(mapPoint(g, 0.0, 0.0, at), 0.0) << e;
  }
}

TEST(CapPlateModel, TheShiftedMeshSpansTheCapPlan) {
  const auto m = capModel({60.0, 30.0, 3, 2, 5.0, 4.0});
  PileTable piles{};
  const PlateModel p = capPlateModel(*m, piles, 30.0, {});
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (std::size_t n = 1; n < p.nodes.size(); ++n) {
    minX = std::min(minX, p.nodes[n].x);
    maxX = std::max(maxX, p.nodes[n].x);
    minY = std::min(minY, p.nodes[n].y);
    maxY = std::max(maxY, p.nodes[n].y);
  }
  // Centre at Y = 5, Z = -4.
  EXPECT_DOUBLE_EQ(minY, -25.0);
  EXPECT_DOUBLE_EQ(maxY, 35.0);
  EXPECT_DOUBLE_EQ(minX, -19.0);
  EXPECT_DOUBLE_EQ(maxX, 11.0);
}

TEST(CapPlateModel, LoadsAtTheOriginSumToTheLoadWithATorqueAsTangentialForces) {
  const auto m = capModel({60.0, 40.0, 4, 4, 0.0, 0.0});
  PileTable piles{};
  struct Case {
    Vector6 F;
    int records;
  };
  for (const Case& c : {Case{{100.0, 20.0, -30.0, 0.0, 400.0, -500.0}, 1},
                        Case{{100.0, 20.0, -30.0, 7000.0, 400.0, -500.0}, 9},
                        Case{{0.0, 0.0, 0.0, -2.5e4, 0.0, 0.0}, 9}}) {
    const PlateModel p = capPlateModel(*m, piles, 40.0, c.F);
    ASSERT_EQ(p.control.NCLOD, c.records);
    ASSERT_EQ(static_cast<int>(p.concentratedLoads.size()), c.records);
    // Resultant at the origin in global axes: Σ f and Σ r × f.
    Vector6 sum{};
    for (const PlatePointRecord& r : p.concentratedLoads) {
      EXPECT_GT(r.element, 0);
      const Vector6 f = toGlobal(r.values);
      const double Y = r.y, Z = r.x;  // the point in global axes, X = 0
      for (int a = 0; a < 6; ++a) sum[a] += f[a];
      sum[3] += Y * f[2] - Z * f[1];
      sum[4] += Z * f[0];
      sum[5] += -Y * f[0];
    }
    for (int a = 0; a < 6; ++a) {
      EXPECT_NEAR(sum[a], c.F[a], 1e-9 * (std::fabs(c.F[a]) + 1.0)) << "component " << a;
    }
  }
}

class ThinCapTest : public PlateCapTestBase {};

TEST_F(ThinCapTest, CornerPilesOfAThinCapCarryLessOfACentralLoadThanTheMiddlePile) {
  // Nine vertical piles at 40 in centres under a cap 120 in square: rigid, the nine share the
  // load equally; a thin concrete cap bends, so that the middle pile takes the most.
  std::vector<PileTop> tops;
  for (double y : {-40.0, 0.0, 40.0}) {
    for (double z : {-40.0, 0.0, 40.0}) tops.push_back({y, z, 0.0, 90.0});
  }
  group(tops);
  const Vector6 load = {45000.0, 0, 0, 0, 0, 0};
  struct Case {
    double thickness;
    bool bends;
  };
  for (const Case c : {Case{200.0, false}, Case{4.0, true}}) {
    SCOPED_TRACE(c.thickness);
    const PlateModel plate = capPlate(120.0, 120.0, 6, 6, {3.6e6, 0.2, c.thickness}, load);
    CapSolution out{};
    PlateCapResult result;
    ASSERT_EQ(solveCap(plate, load, out, result), kOk);
    ASSERT_EQ(out.outcome, CapOutcome::Completed);
    const double corner = -result.terms.headForce[1][0];
    const double middle = -result.terms.headForce[5][0];
    double total = 0.0;
    for (int g = 1; g <= 9; ++g) total -= result.terms.headForce[static_cast<std::size_t>(g)][0];
    EXPECT_NEAR(total, load[0], 1e-3 * load[0]);
    if (c.bends) {
      EXPECT_LT(corner, 0.8 * middle);
    } else {
      EXPECT_NEAR(corner, middle, 0.01 * middle);
    }
  }
}

}  // namespace
}  // namespace tavro::testing

namespace tavro::testing {
namespace {

TEST(RunFlexibleCap, ACapThatCannotBeMeshedOrAPileOffItStopsBeforeAnyFileIsWritten) {
  struct Case {
    const char* name;
    CapPlan plan;
    double pileY;  // of the second of two piles
    const char* detail;
  };
  const Case cases[] = {
      {"no divisions along Y", {40.0, 20.0, 0, 2, 0.0, 0.0}, 10.0,
       "FLEXIBLE CAP: MESH DIVISIONS AND CAP LENGTH AND WIDTH MUST BE ABOVE 0"},
      {"negative divisions along Z", {40.0, 20.0, 2, -1, 0.0, 0.0}, 10.0,
       "FLEXIBLE CAP: MESH DIVISIONS AND CAP LENGTH AND WIDTH MUST BE ABOVE 0"},
      {"no length", {0.0, 20.0, 2, 2, 0.0, 0.0}, 10.0,
       "FLEXIBLE CAP: MESH DIVISIONS AND CAP LENGTH AND WIDTH MUST BE ABOVE 0"},
      {"no width", {40.0, 0.0, 2, 2, 0.0, 0.0}, 10.0,
       "FLEXIBLE CAP: MESH DIVISIONS AND CAP LENGTH AND WIDTH MUST BE ABOVE 0"},
      {"a pile beyond the cap's end", {40.0, 20.0, 2, 2, 0.0, 0.0}, 25.0,
       "FLEXIBLE CAP: THE HEAD OF PILE 2 LIES OUTSIDE THE CAP MESH"},
      {"a pile off the shifted mesh", {40.0, 20.0, 2, 2, 12.0, 0.0}, -10.0,
       "FLEXIBLE CAP: THE HEAD OF PILE 2 LIES OUTSIDE THE CAP MESH"},
  };
  TempDir dir;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = capModel(c.plan);
    m->control.flexibleCapOption = 1;
    // The model holds the cap diagonal in the width, as after the preparation.
    m->cap.capWidth = std::sqrt(c.plan.length * c.plan.length + c.plan.width * c.plan.width);
    auto piles = std::make_unique<PileTable>();
    piles->NPILES = 2;
    piles->rows[1] = {};
    piles->rows[2] = {};
    piles->rows[2].y = c.pileY;
    auto loads = std::make_unique<PileLoads>();
    clearErrorDetail();
    EXPECT_EQ(runFlexibleCap(*m, *piles, *loads, false, 1, {1000.0, 0, 0, 0, 0, 0}, nullptr),
              kRangeError);
    EXPECT_EQ(errorDetail(), c.detail);
    EXPECT_FALSE(std::filesystem::exists("gslab.dat"));
  }
  std::filesystem::current_path(before);
  clearErrorDetail();
}

}  // namespace
}  // namespace tavro::testing
