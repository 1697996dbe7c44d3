#include "report/result_collector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "soil/curve_store.h"
#include "soil/py_evaluation.h"

namespace tavro {
namespace {

/// Installs a collector for the life of a test.
struct Installed {
  ResultCollector c;
  Installed() { setResultCollector(&c); }
  ~Installed() { setResultCollector(nullptr); }
};

// Each code of the case status log gives its outcome and the text of its line; a partial
// solution also the share of the load it reached.
TEST(ResultCollector, OutcomeOfEachCodeOfTheCaseStatusLog) {
  struct Case {
    int code;
    double factor;
    ResultOutcome outcome;
    const char* text;
    double percent;
  };
  const Case cases[] = {
      {1, 1.0, ResultOutcome::Completed, "ANALYSIS COMPLETED", 0.0},
      {2, 0.484375, ResultOutcome::Partial, "SOLUTION AT    48.44 % OF THE TOTAL LOAD", 48.4375},
      {3, 0.0, ResultOutcome::NoCapConvergence, "NO CONVERGENCE ON PILE CAP", 0.0},
      {6, 0.0, ResultOutcome::NoPileConvergence, "NO CONVERGENCE ON PILES", 0.0},
      {7, 0.0, ResultOutcome::Singular, "SINGULAR STIFFNESS MATRIX", 0.0},
      {9, 0.0, ResultOutcome::Skipped, "ANALYSIS NOT PERFORMED", 0.0},
  };
  for (const Case& c : cases) {
    Installed in;
    collectAnalysis(ResultKind::Combination, 4, "  NAME  ", "");
    collectOutcome(c.code, c.factor);
    const CollectedAnalysis& a = in.c.run.analyses.at(0);
    EXPECT_EQ(a.name, "NAME");
    EXPECT_EQ(a.outcome, c.outcome) << c.code;
    EXPECT_EQ(a.outcomeText, c.text) << c.code;
    EXPECT_EQ(a.percentOfLoad, c.percent) << c.code;
  }
}

// The warnings of the piles beyond their curves count for the last cap iteration only, once
// the solver keeps them; the others go to the analysis at once, or to the run before any.
TEST(ResultCollector, WarningsGoWhereTheyBelong) {
  Installed in;
  noteWarning(WarningKind::Other, 0, "BEFORE ANY ANALYSIS");
  collectAnalysis(ResultKind::LoadCase, 1, "", "STATIC");
  noteWarning(WarningKind::Bearing, 1, "FIRST ITERATION");
  noteWarning(WarningKind::NonClosure, 2, "LLP");
  restartPileFailures();
  noteWarning(WarningKind::Torsion, 3, "LAST ITERATION");
  noteWarning(WarningKind::PullOut, 4, "LAST ITERATION");
  keepPileFailures();
  collectAnalysis(ResultKind::LoadCase, 2, "", "STATIC");
  noteWarning(WarningKind::Bearing, 5, "NEVER KEPT");
  collectAnalysis(ResultKind::LoadCase, 3, "", "STATIC");
  keepPileFailures();

  const CollectedRun& run = in.c.run;
  ASSERT_EQ(run.runWarnings.size(), 1u);
  EXPECT_EQ(run.runWarnings[0].text, "BEFORE ANY ANALYSIS");
  ASSERT_EQ(run.analyses.size(), 3u);
  const std::vector<ResultWarning>& w = run.analyses[0].warnings;
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0].kind, WarningKind::NonClosure);
  EXPECT_EQ(w[0].group, 2);
  EXPECT_EQ(w[1].kind, WarningKind::Torsion);
  EXPECT_EQ(w[1].group, 3);
  EXPECT_EQ(w[2].kind, WarningKind::PullOut);
  EXPECT_EQ(w[2].group, 4);
  EXPECT_TRUE(run.analyses[1].warnings.empty());
  EXPECT_TRUE(run.analyses[2].warnings.empty());
}

// Piles go to their own slots, made before the pass; a pile outside them, or any hook without
// a collector, changes nothing.
TEST(ResultCollector, PilesInTheirSlotsAndNothingWithoutACollector) {
  const AlongPileRow rows[2] = {{1.0}, {2.0}};
  std::array<bool, kAlongPileColumns> columns{};
  columns[0] = true;
  collectAnalysis(ResultKind::LoadCase, 1, "", "");  // none installed: nothing happens
  collectPileSlots(3);
  collectPileHead(1, {}, {});

  Installed in;
  collectAnalysis(ResultKind::LoadCase, 1, "", "");
  collectOrigin({1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1});
  collectPileSlots(3);
  collectPileHead(3, {{0.5}, {7.0}, 9.0}, {{0.25}, {-7.0}, 9.0});
  collectAlongPile(3, columns, 2, 1.5, rows);
  collectAlongPile(4, columns, 2, 1.5, rows);
  const CollectedAnalysis& a = in.c.run.analyses.at(0);
  EXPECT_TRUE(a.hasCap);
  EXPECT_EQ(a.load[5], 6.0);
  EXPECT_EQ(a.displacement[0], 6.0);
  ASSERT_EQ(a.piles.size(), 3u);
  EXPECT_EQ(a.piles[0].group, 0);
  EXPECT_EQ(a.piles[1].group, 0);
  const CollectedPile& p = a.piles[2];
  EXPECT_EQ(p.group, 3);
  EXPECT_EQ(p.global.force[0], 7.0);
  EXPECT_EQ(p.local.displacement[0], 0.25);
  EXPECT_EQ(p.local.stress, 9.0);
  EXPECT_EQ(p.spacing, 1.5);
  ASSERT_EQ(p.nodes.size(), 2u);
  EXPECT_EQ(p.nodes[1][0], 2.0);
  EXPECT_TRUE(p.columns[0]);
}

// A pile has every quantity whatever the output selection, but the axial ones without a
// varying axial load on a generated curve, and the capacity ratios outside combinations.
TEST(ResultCollector, QuantitiesOfAPile) {
  struct Case {
    bool combination;
    bool axialVariation;
    int lsCurve;  // 0 a generated curve
    bool axial;
    bool ratios;
  };
  const Case cases[] = {
      {false, false, 0, false, false},
      {true, false, 0, false, true},
      {false, true, 0, true, false},
      {true, true, 2, false, true},
  };
  for (const Case& c : cases) {
    PileReportOptions o{};
    o.combination = c.combination;
    o.axialLoadVariation = c.axialVariation;
    PileTableRow pile{};
    pile.lsCurve = c.lsCurve;
    const std::array<bool, kAlongPileColumns> q = quantitiesOf(o, pile);
    for (int k : {1, 5, 6, 7, 8, 18}) EXPECT_EQ(q[k - 1], c.axial) << k;
    for (int k : {24, 25}) EXPECT_EQ(q[k - 1], c.ratios) << k;
    for (int k : {2, 3, 4, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23}) {
      EXPECT_TRUE(q[k - 1]) << k;
    }
  }
}

// The curves the piles read, of the kind asked for: the input ones by number, then those
// generated for the properties of this run, by property; each point as (movement, force).
TEST(ResultCollector, CurvesOfTheStoreInputFirstThenByProperty) {
  auto m = std::make_unique<AnalysisModel>();
  m->nPileProperties = 3;
  auto store = std::make_unique<CurveStore>();
  // Axial curves carry positive forces, torque curves negative ones, so that a curve taken
  // from the wrong table shows.
  auto fill = [](MovementCurve& c, int n, double sign, double at) {
    c.nPoints = n;
    for (int k = 1; k <= n; ++k) {
      c.movement[k] = at + 0.01 * k;
      c.force[k] = sign * (at + k);
    }
  };
  store->nInputAxial = 2;
  fill(store->inputAxial[1], 3, 1.0, 100.0);
  fill(store->inputAxial[2], 2, 1.0, 200.0);
  store->nInputTorque = 1;
  fill(store->inputTorque[1], 4, -1.0, 300.0);
  fill(store->inputTorque[2], 4, -1.0, 999.0);  // beyond the count of input curves
  for (int p : {1, 3, 4}) {  // property 4 is not one of this run's
    fill(store->generatedAxial[p].head, 19, 1.0, 1000.0 * p);
    fill(store->generatedTorque[p].head, 19, -1.0, 1000.0 * p);
  }
  store->generatedAxial[2].head.nPoints = 0;
  store->generatedTorque[2].head.nPoints = 0;

  struct Expected {
    int property, inputCurve, nPoints;
    double at;
  };
  struct Case {
    CurveKind kind;
    double sign;
    std::vector<Expected> curves;
  };
  const Case cases[] = {
      {CurveKind::LoadSettlement, 1.0,
       {{0, 1, 3, 100.0}, {0, 2, 2, 200.0}, {1, 0, 19, 1000.0}, {3, 0, 19, 3000.0}}},
      {CurveKind::TorqueRotation, -1.0, {{0, 1, 4, 300.0}, {1, 0, 19, 1000.0}, {3, 0, 19, 3000.0}}},
  };
  for (const Case& c : cases) {
    collectStoreCurves(c.kind, *m, *store);  // none installed: nothing happens
    Installed in;
    collectStoreCurves(c.kind, *m, *store);
    const std::vector<CollectedCurve>& got = in.c.run.curves;
    ASSERT_EQ(got.size(), c.curves.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      const Expected& e = c.curves[i];
      EXPECT_EQ(got[i].kind, c.kind) << i;
      EXPECT_EQ(got[i].property, e.property) << i;
      EXPECT_EQ(got[i].inputCurve, e.inputCurve) << i;
      ASSERT_EQ(static_cast<int>(got[i].points.size()), e.nPoints) << i;
      for (int k = 1; k <= e.nPoints; ++k) {
        EXPECT_EQ(got[i].points[k - 1][0], e.at + 0.01 * k) << i << " " << k;
        EXPECT_EQ(got[i].points[k - 1][1], c.sign * (e.at + k)) << i << " " << k;
      }
    }
  }
}

// A printed p-y curve keeps its pile group, its depth and its points as (y, p), after the
// curves made before it.
TEST(ResultCollector, PrintedPyCurvesFollowInTheirOrder) {
  auto points = std::make_unique<CurvePointBuffer>();
  points->nPoints = 3;
  for (int k = 1; k <= 3; ++k) {
    points->y[k] = 0.5 * k;
    points->p[k] = -10.0 * k;
  }
  collectPyCurve(2, 36.0, *points);  // none installed
  Installed in;
  in.c.run.curves.emplace_back();  // a curve made earlier in the run
  collectPyCurve(2, 36.0, *points);
  points->nPoints = 1;
  collectPyCurve(5, 0.0, *points);
  const std::vector<CollectedCurve>& got = in.c.run.curves;
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].kind, CurveKind::PY);
  EXPECT_EQ(got[1].group, 2);
  EXPECT_EQ(got[1].depth, 36.0);
  const std::vector<std::array<double, 2>> expected = {{0.5, -10.0}, {1.0, -20.0}, {1.5, -30.0}};
  EXPECT_EQ(got[1].points, expected);
  EXPECT_EQ(got[2].group, 5);
  EXPECT_EQ(got[2].points.size(), 1u);
}

}  // namespace
}  // namespace tavro

namespace tavro {
namespace {

// The geometry for drawing the group, from the model as the preparation leaves it: the cap's
// width from the diagonal that replaces it in space, each pile's axis from its batter angles
// (a batter of 1 in 6 toward -Y, alpha 180 and beta atan(6)), a row's axis from its slope, the
// pile length of its property and the depth of the ground below its head.
TEST(ResultCollector, GeometryOfTheGroupForDrawing) {
  const double degrees = 180.0 / std::acos(-1.0);
  struct Case {
    int analysisType;
    double alphaOrSlope;  // degrees
    double beta;
    std::array<double, 3> axis;  // expected, by hand
    double capWidth;
  };
  const double r = 1.0 / std::sqrt(37.0);  // the unit vector of a 1:6 batter: (6, -1) r
  const Case cases[] = {
      {3, 180.0, std::atan(6.0) * degrees, {6.0 * r, -1.0 * r, 0.0}, 144.0},
      {3, 90.0, std::atan(6.0) * degrees, {6.0 * r, 0.0, 1.0 * r}, 144.0},
      {3, 0.0, 90.0, {1.0, 0.0, 0.0}, 144.0},
      {2, std::atan(1.0 / 6.0) * degrees, 0.0, {6.0 * r, 1.0 * r, 0.0}, 0.0},
  };
  for (const Case& c : cases) {
    auto m = std::make_unique<AnalysisModel>();
    m->control.analysisType = c.analysisType;
    m->cap.capLength = 240.0;
    m->cap.capThickness = 48.0;
    m->cap.capWidth = c.analysisType == 2 ? 0.0 : std::hypot(240.0, 144.0);  // as prepared
    m->nPileGroups = 1;
    m->nPileProperties = 1;
    m->pileProperties[1].length = 840.0;
    if (c.analysisType == 2) {
      m->pileRows[1] = PileRow{};
      m->pileRows[1].property = 1;
      m->pileRows[1].pileCount = 4;
      m->pileRows[1].vertical = 2.0;
      m->pileRows[1].horizontal = -90.0;
      m->pileRows[1].slope = c.alphaOrSlope;
      m->pileRows[1].ground = 36.0;
    } else {
      m->pileGroups[1] = PileGroup{};
      m->pileGroups[1].property = 1;
      m->pileGroups[1].x = 2.0;
      m->pileGroups[1].y = -90.0;
      m->pileGroups[1].z = 48.0;
      m->pileGroups[1].alpha = c.alphaOrSlope;
      m->pileGroups[1].beta = c.beta;
      m->pileGroups[1].ground = 36.0;
    }
    Installed in;
    collectRunFacts(*m);
    const CollectedGeometry& g = in.c.run.geometry;
    EXPECT_NEAR(g.capWidth, c.capWidth, 1e-9);
    EXPECT_EQ(g.capLength, 240.0);
    EXPECT_EQ(g.capThickness, 48.0);
    ASSERT_EQ(g.piles.size(), 1u);
    const CollectedPileGeometry& p = g.piles[0];
    EXPECT_EQ(p.head[0], 2.0);
    EXPECT_EQ(p.head[1], -90.0);
    EXPECT_EQ(p.head[2], c.analysisType == 2 ? 0.0 : 48.0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.axis[k], c.axis[k], 1e-12) << c.alphaOrSlope << " " << k;
    EXPECT_EQ(p.length, 840.0);
    EXPECT_EQ(p.ground, 36.0);
    EXPECT_EQ(p.count, c.analysisType == 2 ? 4 : 1);
  }
}

}  // namespace
}  // namespace tavro
