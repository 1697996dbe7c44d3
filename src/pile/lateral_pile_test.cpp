#include "pile/lateral_pile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "io/channels.h"
#include "model/pile_table.h"
#include "pile/axial_torsional.h"
#include "pile/bending_stiffness.h"
#include "test_support.h"

namespace tavro {
namespace {

constexpr double kPi = 3.141592653589793;

// A Winkler foundation of one modulus k along the whole pile, below node `winklerFirstNode`.
double winklerModulus = 0.0;
int winklerFirstNode = 1;

ErrorCode winklerModuli(PyEvaluation& e, const PileTableRow&, SoilModuliStage) {
  NodeTable& t = e.nodes;
  for (int k = 1; k <= t.nNodes(); ++k) {
    const int slot = nodeSlot(k);
    t.soilModulus[slot] = k >= winklerFirstNode ? winklerModulus : 0.0;
    t.soilReaction[slot] = -t.soilModulus[slot] * t.pyDeflection[slot];
  }
  return kOk;
}

/// Values of a soil layer point: unit weight, c, phi (degrees), k, e50.
struct SoilPoint {
  double gamma = 0, c = 0, phi = 0, k = 0, e50 = 0;
};

class LateralPileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(openChannel(kReport, dir.file("report.txt"), OpenMode::TextOutput));
    ASSERT_TRUE(openChannel(kStatusFile, dir.file("status.txt"), OpenMode::TextOutput));
    clearErrorDetail();
    resetRunConstants(*m);
    m->PI = kPi;
    m->control.unitsCode = kEnglishUnits;
    m->current.loadingType = 1;
    m->current.cycles = 1.0;
    m->current.pileDeflectionTolerance = 1.0E-10;
    m->current.maxPileIterations = 100;
    m->current.bendingReductionFactor = 1.0;
    m->current.shearReductionFactor = 1.0;
    resetPyEvaluation(*ctx, *cache);
    winklerModulus = 0.0;
    winklerFirstNode = 1;
  }
  void TearDown() override {
    closeAllChannels();
    clearErrorDetail();
  }

  /// Pile property 1: `n` increments over `length`, one uniform circular section of bending
  /// stiffness EI in both directions (E = EI, I = 1), diameter b.
  void elasticPile(int n, double length, double EI, double b = 1.0, double area = 1.0) {
    m->nPileProperties = 1;
    PileProperty& p = m->pileProperties[1];
    p.nSections = 1;
    p.increments = n;
    p.length = length;
    p.sections[1] = {0.0, length, 1, EI, 0, 0};
    m->nCrossSections = 1;
    PileSection& c = m->crossSections[1];
    c.type = 1;
    c.values.fill(0.0);
    for (int offset : {0, static_cast<int>(kBottomValues)}) {
      c.values[kDiameter + offset] = b;
      c.values[kArea + offset] = area;
      c.values[kInertiaZ + offset] = 1.0;
      c.values[kInertiaY + offset] = 1.0;
    }
    buildSectionProperties(*m, *sections);
  }

  /// Pile 1, vertical, head at x = 0 with the ground at the head.
  void pileRow(int connection, double spring = 0.0) {
    piles->NPILES = 1;
    PileTableRow& r = piles->rows[1];
    r = {};
    r.connectY = r.connectZ = connection;
    r.springY = r.springZ = spring;
    r.property = 1;
    r.axialLoadFactor = 1.0;
    r.beta = 0.5 * kPi;
    r.multiplicity = 1.0;
  }

  /// Adds a soil layer with the same values at its top and bottom.
  void layer(int type, double top, double bottom, SoilPoint v) {
    const int n = ++m->nSoilLayers;
    SoilLayer& s = m->soilLayers[n];
    s.type = type;
    s.xTop = top;
    s.xBottom = bottom;
    for (int line = 1; line <= 2; ++line) {
      auto& p = s.points[line];
      p.fill(0.0);
      p[1] = v.gamma;
      p[2] = v.c;
      p[3] = v.phi;
      p[4] = v.k;
      p[6] = v.e50;
    }
    buildSoilProfile(*m, kPi, *profile);
  }

  /// The node range of every layer, from the pile-length check.
  void assignLayers() { ASSERT_EQ(checkPileLength(*m, *piles, *profile, 1, *nodes), kOk); }

  /// Soft clay over sand, in pounds and inches; a 24-inch pipe pile 50 ft long.
  void layeredSoilPile(int connection, double spring = 0.0) {
    layer(1, 0.0, 240.0, {0.02, 4.0, 0.0, 0.0, 0.02});
    layer(4, 240.0, 1200.0, {0.035, 0.0, 35.0, 60.0, 0.0});
    elasticPile(100, 600.0, 2.9E10, 24.0, 37.0);
    pileRow(connection, spring);
    assignLayers();
    m->current.pileDeflectionTolerance = 1.0E-7;
  }

  LateralPileServices services(SoilModuliFunction soil) {
    return {*m,     *piles,  *sections,   *profile,  *ctx, *cache,
            *nodes, *solver, failureFlag, printMode, soil};
  }

  ErrorCode solve(const LateralPileInput& in, SoilModuliFunction soil = winklerModuli) {
    LateralPileServices s = services(soil);
    return analyseLateralPile(s, in, forces);
  }
  ErrorCode solveY(double yHead, double thetaY, double axial = 0.0,
                   SoilModuliFunction soil = winklerModuli) {
    return solve({1, yHead, thetaY, 0.0, 0.0, axial, 0.0, nullptr, nullptr, nullptr}, soil);
  }

  double y(int node) const { return nodes->deflectionY[nodeSlot(node)]; }
  double momentY(int node) const { return solver->results.y.moment[nodeSlot(node)]; }
  int nNodes() const { return nodes->nNodes(); }

  std::string report() {
    closeChannel(kReport);
    return testing::readFile(dir.file("report.txt"));
  }
  std::string status() {
    closeChannel(kStatusFile);
    return testing::readFile(dir.file("status.txt"));
  }

  testing::TempDir dir;
  std::unique_ptr<AnalysisModel> m = std::make_unique<AnalysisModel>();
  std::unique_ptr<PileTable> piles = std::make_unique<PileTable>();
  std::unique_ptr<SectionProperties> sections = std::make_unique<SectionProperties>();
  std::unique_ptr<SoilProfile> profile = std::make_unique<SoilProfile>();
  std::unique_ptr<PyEvaluationContext> ctx = std::make_unique<PyEvaluationContext>();
  std::unique_ptr<EquivalentDepthCache> cache = std::make_unique<EquivalentDepthCache>();
  std::unique_ptr<NodeTable> nodes = std::make_unique<NodeTable>();
  std::unique_ptr<LateralPileSolver> solver = std::make_unique<LateralPileSolver>();
  int failureFlag = 0;
  LateralPrintMode printMode = LateralPrintMode::None;
  LateralPileForces forces{};
};

// ---- Accuracy against the beam on elastic foundation ----------------------------------------

/// The long beam-column on a Winkler foundation k, EI y'''' + P y'' + k y = 0, with the head
/// held at y0 and either zero moment (free head) or zero slope (fixed head):
/// y = e^(-ax) (A cos bx + B sin bx), a² = w/2 - P/4EI, b² = w/2 + P/4EI, w = sqrt(k/EI).
/// With P = 0 this is Hetényi's solution, a = b = lambda = (k/4EI)^(1/4).
struct ClosedForm {
  double EI, k, P, a, b, A, B;

  ClosedForm(double EI_, double k_, double P_, double y0, bool fixedHead)
      : EI(EI_), k(k_), P(P_), A(y0) {
    const double w = std::sqrt(k / EI);
    a = std::sqrt(0.5 * w - P / (4.0 * EI));
    b = std::sqrt(0.5 * w + P / (4.0 * EI));
    B = fixedHead ? a * A / b : A * (a * a - b * b) / (2.0 * a * b);
  }
  double moment(double x) const {
    const double c = std::cos(b * x);
    const double s = std::sin(b * x);
    return -EI * std::exp(-a * x) *
           ((a * a - b * b) * (A * c + B * s) + 2.0 * a * b * (A * s - B * c));
  }
  /// The soil reaction integrated over the pile, equal to the head shear.
  double headShear() const { return k * (A * a + B * b) / (a * a + b * b); }
  /// -dy/dx at the head.
  double headRotation() const { return a * A - b * B; }
  /// Largest |M| and its depth, sampled finely over the first wave.
  std::pair<double, double> maximumMoment() const {
    double best = 0.0;
    double at = 0.0;
    const double end = 2.0 * kPi / b;
    for (double x = 0.0; x <= end; x += end * 5.0E-6) {
      if (std::fabs(moment(x)) > best) {
        best = std::fabs(moment(x));
        at = x;
      }
    }
    return {best, at};
  }
};

/// The peak of |M| along the pile: the vertex of the parabola through the largest node value
/// and its two neighbours.
std::pair<double, double> peakMoment(const LateralDirectionResults& r, int nNodes, double h) {
  int best = 1;
  for (int k = 2; k <= nNodes; ++k) {
    if (std::fabs(r.moment[nodeSlot(k)]) > std::fabs(r.moment[nodeSlot(best)])) best = k;
  }
  if (best == 1 || best == nNodes) return {std::fabs(r.moment[nodeSlot(best)]), (best - 1) * h};
  const double m0 = std::fabs(r.moment[nodeSlot(best - 1)]);
  const double m1 = std::fabs(r.moment[nodeSlot(best)]);
  const double m2 = std::fabs(r.moment[nodeSlot(best + 1)]);
  const double offset = 0.5 * (m0 - m2) / (m0 - 2.0 * m1 + m2);
  return {m1 - 0.25 * (m0 - m2) * offset, (best - 1 + offset) * h};
}

// lambda = 0.1 per length, L = 120: lambda·L = 12, a long pile.
constexpr double kEI = 2.5E5;
constexpr double kWinkler = 100.0;
constexpr double kLength = 120.0;
constexpr double kHeadDeflection = 0.01;
constexpr double kBuckling = 2.0 * 5000.0;  // 2·sqrt(k·EI), the load that buckles the long pile

struct WinklerCase {
  const char* what;
  int connection;
  double axialForce;
};
const WinklerCase kWinklerCases[] = {
    {"free head", kPinnedHead, 0.0},
    {"fixed head", kFixedHead, 0.0},
    {"free head, a quarter of the buckling load", kPinnedHead, 0.25 * kBuckling},
    {"fixed head, a quarter of the buckling load", kFixedHead, 0.25 * kBuckling},
};

/// Relative errors of the finite-difference solution against the closed form.
struct WinklerErrors {
  double shear;    // the returned lateral force against the head shear
  double head;     // head rotation (free head) or head moment (fixed head)
  double maximum;  // the largest moment
  double depth;    // its depth, relative to 1/lambda
  double along;    // the shear at depth 1.2/lambda against the soil reaction below it
};

class WinklerAccuracy : public LateralPileTest {
 protected:
  WinklerErrors errorsAt(const WinklerCase& c, int n) {
    elasticPile(n, kLength, kEI);
    pileRow(c.connection);
    winklerModulus = kWinkler;
    EXPECT_EQ(solveY(kHeadDeflection, 0.0, c.axialForce), kOk) << c.what;
    EXPECT_EQ(failureFlag, 0) << c.what;
    const ClosedForm exact(kEI, kWinkler, c.axialForce, kHeadDeflection,
                           c.connection == kFixedHead);
    const double h = kLength / n;
    const LateralDirectionResults& r = solver->results.y;
    WinklerErrors e{};
    e.shear = std::fabs(forces.lateralForceY - exact.headShear()) / exact.headShear();
    if (c.connection == kFixedHead) {
      e.head = std::fabs(forces.headMomentY - exact.moment(0.0)) / std::fabs(exact.moment(0.0));
    } else {
      const double rotation = -r.slope[kHeadSlot];
      e.head = std::fabs(rotation - exact.headRotation()) / exact.headRotation();
    }
    const auto [mExact, xExact] = exact.maximumMoment();
    const auto [mFd, xFd] = peakMoment(r, n + 1, h);
    e.maximum = std::fabs(mFd - mExact) / mExact;
    e.depth = std::fabs(xFd - xExact) * exact.a;
    // dV/dx = -p and no shear at the tip: V(x) is the reaction integrated from x to the tip.
    const int node = n / 10 + 1;
    double below = 0.0;
    for (int k = node; k <= n + 1; ++k) {
      const double weight = (k == node || k == n + 1) ? 0.5 : 1.0;
      below += weight * h * r.soilReaction[nodeSlot(k)];
    }
    e.along = std::fabs(r.shear[nodeSlot(node)] - below) / exact.headShear();
    return e;
  }
};

TEST_F(WinklerAccuracy, AgreesWithTheClosedFormWithinTheDiscretisationError) {
  // The central differences are second order: every relative error stays below
  // 0.6·(lambda·h)² (0.86 % at 100 increments, lambda·h = 0.12), and the depth of the largest
  // moment lies within 0.15·h of the closed form's.
  for (const WinklerCase& c : kWinklerCases) {
    for (int n : {25, 50, 100}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(n) + " increments");
      const WinklerErrors e = errorsAt(c, n);
      const double lambdaH = 0.1 * kLength / n;
      const double bound = 0.6 * lambdaH * lambdaH;
      EXPECT_LT(e.shear, bound);
      EXPECT_LT(e.head, bound);
      EXPECT_LT(e.maximum, bound);
      EXPECT_LT(e.depth, 0.15 * lambdaH);
      EXPECT_LT(e.along, bound);
      EXPECT_EQ(solver->iterations, 2);  // linear soil: the second solution repeats the first
    }
  }
}

TEST_F(WinklerAccuracy, ErrorFallsWithTheSquareOfTheIncrement) {
  for (const WinklerCase& c : kWinklerCases) {
    SCOPED_TRACE(c.what);
    const WinklerErrors coarse = errorsAt(c, 25);
    const WinklerErrors middle = errorsAt(c, 50);
    const WinklerErrors fine = errorsAt(c, 100);
    for (auto field : {&WinklerErrors::shear, &WinklerErrors::head}) {
      EXPECT_GT(coarse.*field / middle.*field, 3.5);
      EXPECT_GT(middle.*field / fine.*field, 3.5);
    }
    EXPECT_LT(fine.maximum, middle.maximum);
    EXPECT_LT(middle.maximum, coarse.maximum);
  }
}

// ---- Head conditions and the iteration ------------------------------------------------------

TEST_F(LateralPileTest, ZeroHeadDisplacementConvergesInTwoIterationsToNothing) {
  for (int connection : {kPinnedHead, kFixedHead, kRestrainedHead}) {
    SCOPED_TRACE(connection);
    m->nSoilLayers = 0;
    layeredSoilPile(connection, 1.0E9);
    ASSERT_EQ(solveY(0.0, 0.0, 0.0, pyCurveModuli), kOk);
    EXPECT_EQ(solver->iterations, 2);
    EXPECT_EQ(failureFlag, 0);
    for (int k = 1; k <= nNodes(); ++k) {
      EXPECT_EQ(y(k), 0.0) << k;
      EXPECT_EQ(nodes->deflectionZ[nodeSlot(k)], 0.0) << k;
      EXPECT_EQ(momentY(k), 0.0) << k;
      EXPECT_EQ(solver->results.y.shear[nodeSlot(k)], 0.0) << k;
    }
    EXPECT_EQ(forces.lateralForceY, 0.0);
    EXPECT_EQ(forces.lateralForceZ, 0.0);
    EXPECT_EQ(forces.headMomentY, 0.0);
    EXPECT_EQ(forces.headMomentZ, 0.0);
  }
}

/// Head rotation and moment of the layered soil pile at a head deflection of 0.5 in and a head
/// rotation of 0.002.
struct HeadResult {
  double moment;
  double slope;
  double force;
};

class HeadConnection : public LateralPileTest {
 protected:
  HeadResult run(int connection, double spring) {
    m->nSoilLayers = 0;
    resetPyEvaluation(*ctx, *cache);
    layeredSoilPile(connection, spring);
    EXPECT_EQ(solveY(0.5, 0.002, 0.0, pyCurveModuli), kOk);
    EXPECT_EQ(failureFlag, 0);
    EXPECT_GT(solver->iterations, 2);  // the soil is nonlinear
    return {forces.headMomentY, solver->results.y.slope[kHeadSlot], forces.lateralForceY};
  }
};

TEST_F(HeadConnection, PinnedHeadCarriesNoMoment) {
  const HeadResult pin = run(kPinnedHead, 0.0);
  const HeadResult fix = run(kFixedHead, 0.0);
  EXPECT_NEAR(pin.moment, 0.0, 1.0E-9 * std::fabs(fix.moment));
  EXPECT_GT(std::fabs(fix.moment), 1.0E5);
}

TEST_F(HeadConnection, FixedHeadTakesTheGivenRotation) {
  // thetaY = -dy/dx at the head.
  EXPECT_NEAR(run(kFixedHead, 0.0).slope, -0.002, 1.0E-15);
  m->nSoilLayers = 0;
  resetPyEvaluation(*ctx, *cache);
  layeredSoilPile(kFixedHead);
  ASSERT_EQ(solveY(0.5, 0.0, 0.0, pyCurveModuli), kOk);
  EXPECT_NEAR(solver->results.y.slope[kHeadSlot], 0.0, 1.0E-15);
}

TEST_F(HeadConnection, RestrainedHeadLiesBetweenPinnedAndFixed) {
  const HeadResult pin = run(kPinnedHead, 0.0);
  const HeadResult fix = run(kFixedHead, 0.0);
  const HeadResult none = run(kRestrainedHead, 0.0);
  const HeadResult stiff = run(kRestrainedHead, 1.0E20);
  const HeadResult middle = run(kRestrainedHead, 3.0E10);
  EXPECT_NEAR(none.moment, pin.moment, 1.0E-6 * std::fabs(fix.moment));
  EXPECT_NEAR(none.force, pin.force, 1.0E-9 * std::fabs(pin.force));
  EXPECT_NEAR(stiff.moment, fix.moment, 1.0E-6 * std::fabs(fix.moment));
  EXPECT_NEAR(stiff.force, fix.force, 1.0E-6 * std::fabs(fix.force));
  // The spring's moment is SP·(theta - thetaPile), thetaPile = -slope.
  EXPECT_NEAR(middle.moment, -3.0E10 * (0.002 + middle.slope), 1.0E-6 * std::fabs(middle.moment));
  EXPECT_GT(std::fabs(middle.moment), 0.0);
  EXPECT_LT(std::fabs(middle.moment), std::fabs(fix.moment));
}

TEST_F(LateralPileTest, OneIterationNeverCloses) {
  elasticPile(20, kLength, kEI);
  pileRow(kFixedHead);
  piles->NPILES = 3;
  piles->rows[3] = piles->rows[1];
  winklerModulus = kWinkler;
  m->current.maxPileIterations = 1;
  ASSERT_EQ(solve({3, kHeadDeflection, 0.0, 0.0, 0.0, 0.0, 0.0, nullptr, nullptr, nullptr}), kOk);
  EXPECT_EQ(failureFlag, 1);
  EXPECT_EQ(forces.lateralForceY, 0.0);
  EXPECT_EQ(forces.headMomentY, 0.0);
  const std::string line =
      "\n\n     ** WARNING **  NO CLOSURE OF A LLP AFTER     1  ITERATIONS          PILE GROUP    "
      "3\n";
  EXPECT_EQ(report(), line);
  EXPECT_EQ(status(), line);
}

TEST_F(LateralPileTest, ZeroPivotLeavesItsRowZero) {
  // EI = 1, h = 1, no soil at node 2 and a pinned head: the pivot of node 2 is
  // 6EI - 2Qh² - EI - ... = 5 - 2Q, zero at Q = 2.5.
  elasticPile(20, 20.0, 1.0);
  pileRow(kPinnedHead);
  winklerModulus = 1.0;
  winklerFirstNode = 3;
  ASSERT_EQ(solveY(1.0, 0.0, 2.5), kOk);
  EXPECT_EQ(failureFlag, 0);
  EXPECT_EQ(y(2), 0.0);
  for (int m = 1; m <= nNodes() + 6; ++m) {
    EXPECT_TRUE(std::isfinite(nodes->deflectionY[m])) << m;
    EXPECT_TRUE(std::isfinite(solver->results.y.moment[m])) << m;
  }
  EXPECT_TRUE(std::isfinite(forces.lateralForceY));
}

TEST_F(LateralPileTest, PileWithoutBendingStiffnessStopsTheRun) {
  elasticPile(10, 100.0, 0.0);
  pileRow(kFixedHead);
  winklerModulus = kWinkler;
  EXPECT_EQ(solveY(0.01, 0.0), kZeroPileRigidity);
  EXPECT_EQ(errorDetail(), "BENDING RIGIDITY EI, PILE PROPERTY 1");
  EXPECT_EQ(forces.lateralForceY, 0.0);
}

// ---- Soil moduli ---------------------------------------------------------------------------

TEST_F(LateralPileTest, InitialModuliComeFromTheSubgradeModulusBelowTheFirstLayer) {
  struct Case {
    int units;
    double k;
    double modulusPerDepth;
  };
  const Case cases[] = {
      {kEnglishUnits, 60.0, 60.0},
      {kEnglishUnits, 0.0, 50.0},  // the default modulus
      {kSIUnits, 0.0, 13575.0},
      {kUserUnits, 0.0, 50.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    m->nSoilLayers = 0;
    m->control.unitsCode = c.units;
    layer(4, 30.0, 500.0, {0.035, 0.0, 35.0, c.k, 0.0});
    elasticPile(10, 100.0, 1.0E8, 10.0);
    pileRow(kFixedHead);
    assignLayers();
    m->current.maxPileIterations = 1;  // stops after the first solution, on the initial moduli
    ASSERT_EQ(solveY(0.1, 0.0, 0.0, pyCurveModuli), kOk);
    for (int k = 1; k <= nNodes(); ++k) {
      const double x = (k - 1) * 10.0;
      const double expected = x >= 30.0 ? c.modulusPerDepth * x : 0.0;
      EXPECT_DOUBLE_EQ(nodes->soilModulus[nodeSlot(k)], expected) << k;
    }
  }
}

TEST_F(LateralPileTest, InitialModuliUseTheDepthBelowThePilesGround) {
  // Head at x = 20, its ground 10 below it: depth = x - 30.
  m->control.unitsCode = kEnglishUnits;
  layer(4, 0.0, 500.0, {0.035, 0.0, 35.0, 60.0, 0.0});
  elasticPile(10, 100.0, 1.0E8, 10.0);
  pileRow(kFixedHead);
  piles->rows[1].x = 20.0;
  piles->rows[1].ground = 10.0;
  assignLayers();
  m->current.maxPileIterations = 1;
  ASSERT_EQ(solveY(0.1, 0.0, 0.0, pyCurveModuli), kOk);
  for (int k = 1; k <= nNodes(); ++k) {
    const double depth = 20.0 + (k - 1) * 10.0 - 30.0;
    EXPECT_DOUBLE_EQ(nodes->soilModulus[nodeSlot(k)], depth > 0.0 ? 60.0 * depth : 0.0) << k;
  }
}

TEST_F(LateralPileTest, PyEvaluationErrorIsReturnedAsTheStatus) {
  // The clay layer ends above the tip: its strength is asked for below the profile.
  layer(1, 0.0, 300.0, {0.02, 4.0, 0.0, 0.0, 0.02});
  elasticPile(20, 600.0, 2.9E10, 24.0);
  pileRow(kFixedHead);
  nodes->layerFirstNode[1] = 1;  // every node in the clay, down past its bottom
  nodes->layerLastNode[1] = 21;
  EXPECT_EQ(solveY(0.5, 0.0, 0.0, pyCurveModuli), kStrengthBeyondProfile);
  EXPECT_EQ(forces.lateralForceY, 0.0);
  EXPECT_EQ(forces.headMomentY, 0.0);
  EXPECT_EQ(failureFlag, 0);
}

TEST_F(LateralPileTest, PileNamingAnInputCurveSetUsesTheInputCurves) {
  // One straight curve p = 500 y serves every depth: the pile answers as on a Winkler
  // foundation of modulus 500 from the head down.
  layeredSoilPile(kFixedHead);
  m->control.userPyCurvesOn = 1;
  piles->rows[1].pyCurveSet = 1;
  m->nPyCurveSets = 1;
  PyCurveSet& set = m->pyCurveSets[1];
  set.nCurves = 1;
  set.curves[1].x = 0.0;
  set.curves[1].nPoints = 2;
  set.curves[1].points[1] = {0.0, 0.0};
  set.curves[1].points[2] = {500.0 * 10.0, 10.0};
  ASSERT_EQ(solveY(0.5, 0.0, 0.0, pyCurveModuli), kOk);
  EXPECT_EQ(failureFlag, 0);
  const LateralPileForces fromCurves = forces;
  winklerModulus = 500.0;
  winklerFirstNode = 1;
  ASSERT_EQ(solveY(0.5, 0.0, 0.0, winklerModuli), kOk);
  EXPECT_NEAR(fromCurves.lateralForceY, forces.lateralForceY,
              1.0E-8 * std::fabs(forces.lateralForceY));
  EXPECT_NEAR(fromCurves.headMomentY, forces.headMomentY, 1.0E-8 * std::fabs(forces.headMomentY));

  // A set that stops above the tip: the pile fails, as one that does not converge.
  set.nCurves = 2;
  set.curves[2] = set.curves[1];
  set.curves[2].x = 300.0;
  EXPECT_EQ(solveY(0.5, 0.0, 0.0, pyCurveModuli), kOk);
  EXPECT_EQ(failureFlag, 1);
  // Without the run option the layer curves serve the same pile.
  failureFlag = 0;
  m->control.userPyCurvesOn = 0;
  EXPECT_EQ(solveY(0.5, 0.0, 0.0, pyCurveModuli), kOk);
  EXPECT_EQ(failureFlag, 0);
}

TEST_F(LateralPileTest, NegativeSetServesTheUserCurveLayersOnly) {
  // A user-curve layer from the ground down; set 2 is p = 500 y, set 1 ten times stiffer. With
  // pyCurveSet -2 the pile is evaluated layer by layer and its layer reads set 2: a Winkler
  // foundation of 500 below the head node, which lies at the ground and carries no soil.
  layer(kUserCurves, 0.0, 1200.0, {0.02, 0.0, 0.0, 0.0, 0.0});
  elasticPile(100, 600.0, 2.9E10, 24.0, 37.0);
  pileRow(kFixedHead);
  assignLayers();
  m->current.pileDeflectionTolerance = 1.0E-7;
  m->control.userPyCurvesOn = 1;
  piles->rows[1].pyCurveSet = -2;
  m->nPyCurveSets = 2;
  for (int s = 1; s <= 2; ++s) {
    PyCurveSet& set = m->pyCurveSets[s];
    set.nCurves = 1;
    set.curves[1].x = 0.0;
    set.curves[1].nPoints = 2;
    set.curves[1].points[1] = {0.0, 0.0};
    set.curves[1].points[2] = {(s == 1 ? 5000.0 : 500.0) * 10.0, 10.0};
  }
  ASSERT_EQ(solveY(0.5, 0.0, 0.0, pyCurveModuli), kOk);
  EXPECT_EQ(failureFlag, 0);
  const LateralPileForces fromLayer = forces;
  winklerModulus = 500.0;
  winklerFirstNode = 2;
  ASSERT_EQ(solveY(0.5, 0.0, 0.0, winklerModuli), kOk);
  winklerFirstNode = 1;
  EXPECT_NEAR(fromLayer.lateralForceY, forces.lateralForceY,
              1.0E-8 * std::fabs(forces.lateralForceY));
  EXPECT_NEAR(fromLayer.headMomentY, forces.headMomentY, 1.0E-8 * std::fabs(forces.headMomentY));
}

TEST_F(LateralPileTest, ConvergedDeflectionsLieOnTheSoilCurves) {
  layeredSoilPile(kFixedHead);
  m->current.pileDeflectionTolerance = 1.0E-9;
  ASSERT_EQ(solveY(0.5, 0.0, 0.0, pyCurveModuli), kOk);
  const LateralDirectionResults r = solver->results.y;
  // Evaluate the curves once more at the converged deflections.
  for (int k = 1; k <= nNodes(); ++k) {
    nodes->pyDeflection[nodeSlot(k)] = std::fabs(y(k));
  }
  PyEvaluation e{*m, *profile, *ctx, *cache, *nodes};
  ASSERT_EQ(evaluateLayerCurves(e), kOk);
  double largest = 0.0;
  for (int k = 1; k <= nNodes(); ++k)
    largest = std::max(largest, std::fabs(r.soilReaction[nodeSlot(k)]));
  for (int k = 1; k <= nNodes(); ++k) {
    const int slot = nodeSlot(k);
    // The evaluation signs its reaction against the resultant deflection.
    EXPECT_NEAR(std::fabs(r.soilReaction[slot]), std::fabs(nodes->soilReaction[slot]),
                1.0E-5 * largest)
        << k;
  }
}

// ---- Depth-only values kept between iterations ------------------------------------------------

/// The p-y evaluation with the node cache off: every iteration computes everything again.
ErrorCode uncachedModuli(PyEvaluation& e, const PileTableRow& pile, SoilModuliStage stage) {
  e.context.cache.state = PyCacheState::Off;
  return pyCurveModuli(e, pile, stage);
}

struct CacheCase {
  const char* name;
  int upper;  // soil type of the top 20 ft
  int lower;  // of the next 20 ft, or of the rest without a deepest layer
  bool depthFactors;
  bool soilMovement;
  bool cyclic;
  int deepest = 0;  // soil type below 40 ft; 0 none
};
void PrintTo(const CacheCase& c, std::ostream* os) { *os << c.name; }

/// What one analysis leaves that the cap iteration and the tables read.
struct PileOutcome {
  std::vector<double> deflections;
  std::vector<double> moments;
  std::vector<double> moduli;
  int iterations = 0;
  double force = 0.0;
  double floor = 0.0;
};

class NodeCache : public LateralPileTest, public ::testing::WithParamInterface<CacheCase> {
 protected:
  /// A 24 in pile 50 ft long in two or three layers whose values every criterion reads:
  /// strength or rock strength, friction angle, subgrade modulus, rock modulus, e50 or krm
  /// and RQD.
  void soilLayers(const CacheCase& c) {
    const double lowerBottom = c.deepest != 0 ? 480.0 : 1200.0;
    layer(c.upper, 0.0, 240.0, {0.0318, 20.0, 30.0, 200.0, 0.005});
    layer(c.lower, 240.0, lowerBottom, {0.0365, 40.0, 34.0, 300.0, 0.004});
    if (c.deepest != 0) layer(c.deepest, 480.0, 1200.0, {0.0365, 60.0, 36.0, 400.0, 0.004});
    for (int k = 1; k <= m->nSoilLayers; ++k) {
      for (int line = 1; line <= 2; ++line) {
        m->soilLayers[k].points[line][5] = 50000.0 * k;
        m->soilLayers[k].points[line][7] = 50.0;
      }
    }
    buildSoilProfile(*m, kPi, *profile);
    elasticPile(100, 600.0, 2.9E10, 24.0, 37.0);
    pileRow(kFixedHead);
    if (c.depthFactors) {
      m->control.depthFactorsOn = 1;
      m->nDepthFactorSets = 1;
      m->depthFactorSets[1].nPoints = 2;
      m->depthFactorSets[1].points[1] = {0.0, 0.5, 2.0};
      m->depthFactorSets[1].points[2] = {300.0, 1.0, 1.0};
      piles->rows[1].depthFactorSet = 1;
    }
    if (c.soilMovement) {
      m->control.soilMovementOn = 1;
      m->soilMovement.nPoints = 2;
      m->soilMovement.points[1] = {0.0, 0.3, 0.1};
      m->soilMovement.points[2] = {200.0, 0.0, 0.0};
    }
    m->current.loadingType = c.cyclic ? 2 : 1;
    assignLayers();
    m->current.pileDeflectionTolerance = 1.0E-7;
  }

  PileOutcome analyse(double yHead, double zHead, SoilModuliFunction soil) {
    PileOutcome o;
    EXPECT_EQ(solve({1, yHead, 0.0, zHead, 0.0, 1.0E5, 0.0, nullptr, nullptr, nullptr}, soil),
              kOk);
    for (int k = 1; k <= nNodes(); ++k) {
      const int slot = nodeSlot(k);
      o.deflections.push_back(nodes->deflectionY[slot]);
      o.deflections.push_back(nodes->deflectionZ[slot]);
      o.moments.push_back(solver->results.y.moment[slot]);
      o.moments.push_back(solver->results.z.moment[slot]);
      o.moduli.push_back(nodes->soilModulus[slot]);
    }
    o.iterations = solver->iterations;
    o.force = forces.lateralForceY;
    o.floor = ctx->deflectionFloor;
    return o;
  }

  /// The pile as one pile of a plane row, head pushed by v and turned by phi.
  PileOutcome analyseRow(double v, double phi, SoilModuliFunction soil) {
    PileOutcome o;
    LateralPileServices s = services(soil);
    LateralRowForces row{};
    EXPECT_EQ(analyseLateralRow(s, {1, v, phi, 1.0E5, nullptr, nullptr}, row), kOk);
    for (int k = 1; k <= nNodes(); ++k) {
      const int slot = nodeSlot(k);
      o.deflections.push_back(nodes->deflectionY[slot]);
      o.moments.push_back(solver->results.y.moment[slot]);
      o.moduli.push_back(nodes->soilModulus[slot]);
    }
    o.iterations = solver->iterations;
    o.force = row.lateralForce;
    o.floor = ctx->deflectionFloor;
    return o;
  }

  static void expectSame(const PileOutcome& a, const PileOutcome& b) {
    EXPECT_EQ(a.deflections, b.deflections);
    EXPECT_EQ(a.moments, b.moments);
    EXPECT_EQ(a.moduli, b.moduli);
    EXPECT_EQ(a.iterations, b.iterations);
    EXPECT_EQ(a.force, b.force);
    EXPECT_EQ(a.floor, b.floor);
  }
};

TEST_P(NodeCache, IterationsFromTheCacheGiveTheBitsOfComputingEverything) {
  soilLayers(GetParam());
  const PileOutcome computed = analyse(0.4, 0.2, uncachedModuli);
  ASSERT_GT(computed.iterations, 3);
  resetPyEvaluation(*ctx, *cache);
  expectSame(analyse(0.4, 0.2, pyCurveModuli), computed);
  EXPECT_EQ(ctx->cache.state, PyCacheState::Off);
}

TEST_P(NodeCache, AnalysisDependsNeitherOnTheAnalysisBeforeItNorOnTheFloorItLeft) {
  soilLayers(GetParam());
  const PileOutcome alone = analyse(0.1, 0.05, pyCurveModuli);
  // Another load first, and a floor that a criterion of another pile could have left.
  resetPyEvaluation(*ctx, *cache);
  analyse(0.8, -0.3, pyCurveModuli);
  ctx->deflectionFloor = 0.01;
  expectSame(analyse(0.1, 0.05, pyCurveModuli), alone);
}

TEST_P(NodeCache, RowFromTheCacheGivesTheBitsOfComputingEverything) {
  // The row's first evaluation fills the cache, its iterations and the next analysis of the
  // same row read it back.
  soilLayers(GetParam());
  const PileOutcome computed = analyseRow(-0.4, 0.002, uncachedModuli);
  ASSERT_GT(computed.iterations, 3);
  resetPyEvaluation(*ctx, *cache);
  expectSame(analyseRow(-0.4, 0.002, pyCurveModuli), computed);
  expectSame(analyseRow(-0.4, 0.002, pyCurveModuli), computed);
  EXPECT_EQ(ctx->cache.state, PyCacheState::Off);
}

/// A change between two analyses of pile 1 that its kept node values must not survive.
struct CaseChange {
  const char* what;
  void (*apply)(AnalysisModel&, PileTableRow&);
};

TEST_P(NodeCache, KeptValuesServeOnlyTheSamePileLayoutAndCase) {
  const CaseChange changes[] = {
      {"cyclic loading", [](AnalysisModel& m, PileTableRow&) { m.current.loadingType = 2; }},
      {"more cycles",
       [](AnalysisModel& m, PileTableRow&) {
         m.current.loadingType = 2;
         m.current.cycles = 50.0;
       }},
      {"head lower", [](AnalysisModel&, PileTableRow& r) { r.x = 30.0; }},
      {"ground below the head", [](AnalysisModel&, PileTableRow& r) { r.ground = 30.0; }},
      {"p-multiplier",
       [](AnalysisModel& m, PileTableRow&) { m.pileFactors[kPMultiplierY][1] = 0.6; }},
      {"y-multiplier",
       [](AnalysisModel& m, PileTableRow&) { m.pileFactors[kYMultiplierY][1] = 1.5; }},
  };
  for (const CaseChange& change : changes) {
    SCOPED_TRACE(change.what);
    m->nSoilLayers = 0;
    m->control = {};
    m->pileFactors[kPMultiplierY][1] = m->pileFactors[kYMultiplierY][1] = 1.0;
    soilLayers(GetParam());
    resetPyEvaluation(*ctx, *cache);
    analyse(0.3, 0.1, pyCurveModuli);  // keeps its node values
    change.apply(*m, piles->rows[1]);
    assignLayers();
    const PileOutcome afterKept = analyse(0.3, 0.1, pyCurveModuli);
    // The equivalent depths stay as the first analysis left them, for the run, in both.
    expectSame(afterKept, analyse(0.3, 0.1, uncachedModuli));
  }
}

const CacheCase kCacheCases[] = {
    {"SoftClayOverSand", kSoftClay, kSand, false, false, false},
    {"StiffClayWithFreeWaterOverApiSand", kStiffClayWithFreeWater, kApiSand, false, false, false},
    {"StiffClayWithoutFreeWaterOverWeakRock", kStiffClayWithoutFreeWater, kWeakRock, false, false,
     false},
    {"StiffClayInitialKOverLiquefiedSand", kStiffClayInitialK, kLiquefiedSand, false, false,
     false},
    {"SandOverStiffClay", kSand, kStiffClayWithoutFreeWater, false, false, true},
    {"SiltOverSoftClay", kSilt, kSoftClay, false, false, false},
    {"ApiSandOverVuggyLimestone", kApiSand, kVuggyLimestone, false, false, true},
    {"WeakRockOverSand", kWeakRock, kSand, false, false, false},
    {"LiquefiedSandOverSoftClay", kLiquefiedSand, kSoftClay, false, false, false},
    {"SoftClayOverLiquefiedSandCyclic", kSoftClay, kLiquefiedSand, false, false, true},
    {"DepthFactors", kSoftClay, kSand, true, false, false},
    {"SoilMovement", kSand, kSilt, false, true, false},
    {"FactorsMovementCyclic", kStiffClayWithFreeWater, kLiquefiedSand, true, true, true},
    // The floor changes within one evaluation: reset by API sand, raised by the liquefied sand
    // at each of its nodes, then read by the clay.
    {"ApiSandLiquefiedSandSoftClay", kApiSand, kLiquefiedSand, false, false, false, kSoftClay},
    {"ApiSandWeakRockSoftClay", kApiSand, kWeakRock, false, false, false, kSoftClay},
    {"WeakRockSiltLiquefiedSand", kWeakRock, kSilt, false, false, true, kLiquefiedSand},
};
INSTANTIATE_TEST_SUITE_P(Criteria, NodeCache, ::testing::ValuesIn(kCacheCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Loads along the pile --------------------------------------------------------------------

TEST_F(LateralPileTest, DistributedLoadOnAPileWithoutSoilIsCarriedByItsHead) {
  // A cantilever fixed at the head and free at the tip under w per length and an axial
  // compression P: the head carries the whole load w·L, and by statics of the free part its
  // moment is w·L²/2 + P·(tip deflection). Without P the tip deflects w·L⁴/8EI.
  const double w = 3.0;
  const double length = 50.0;
  const double EI = 1.0E6;
  const double buckling = kPi * kPi * EI / (4.0 * length * length);
  for (double axial : {0.0, 0.3 * buckling}) {
    SCOPED_TRACE(axial);
    elasticPile(50, length, EI);
    pileRow(kFixedHead);
    PileNodeValues load{};
    load.fill(w);
    ASSERT_EQ(solve({1, 0.0, 0.0, 0.0, 0.0, axial, 0.0, &load, nullptr, nullptr}), kOk);
    EXPECT_NEAR(forces.lateralForceY, -w * length, 1.0E-9 * w * length);
    EXPECT_EQ(forces.lateralForceZ, 0.0);
    const double tip = y(nNodes());
    const double statics = 0.5 * w * length * length + axial * tip;
    EXPECT_NEAR(std::fabs(forces.headMomentY), statics, 2.0E-3 * statics);
    if (axial == 0.0) {
      const double cantilever = w * std::pow(length, 4) / (8.0 * EI);
      EXPECT_NEAR(tip, cantilever, 1.0E-2 * cantilever);
    }
  }
}

class SoilMovementTest : public LateralPileTest {
 protected:
  void SetUp() override {
    LateralPileTest::SetUp();
    elasticPile(100, kLength, kEI);
    winklerModulus = kWinkler;
  }
  /// A uniform movement along global Y over the whole pile.
  void uniformMovement(double movement) {
    m->control.soilMovementOn = 1;
    m->soilMovement.nPoints = 2;
    m->soilMovement.points[1] = {0.0, movement, 0.0};
    m->soilMovement.points[2] = {kLength, movement, 0.0};
  }
};

TEST_F(SoilMovementTest, PileHeldAtTheMovementMovesWithTheSoil) {
  pileRow(kPinnedHead);
  uniformMovement(0.02);
  ASSERT_EQ(solveY(0.02, 0.0), kOk);
  for (int k = 1; k <= nNodes(); ++k) {
    EXPECT_NEAR(y(k), 0.02, 1.0E-12) << k;
    EXPECT_NEAR(momentY(k), 0.0, 1.0E-6) << k;
    EXPECT_NEAR(solver->results.y.soilReaction[nodeSlot(k)], 0.0, 1.0E-9) << k;
  }
  EXPECT_NEAR(forces.lateralForceY, 0.0, 1.0E-8);
}

TEST_F(SoilMovementTest, MovingSoilActsAsTheOppositeHeadDeflection) {
  // Linear soil: a movement s with the head held is the head pushed by -s in still soil.
  pileRow(kFixedHead);
  ASSERT_EQ(solveY(0.02, 0.0), kOk);
  const LateralPileForces pushed = forces;
  uniformMovement(0.02);
  ASSERT_EQ(solveY(0.0, 0.0), kOk);
  EXPECT_NEAR(forces.lateralForceY, -pushed.lateralForceY,
              1.0E-9 * std::fabs(pushed.lateralForceY));
  EXPECT_NEAR(forces.headMomentY, -pushed.headMomentY, 1.0E-9 * std::fabs(pushed.headMomentY));
  EXPECT_EQ(solver->iterations, 3);  // the movement enters with the first secant moduli
}

TEST_F(SoilMovementTest, MovementBeyondTheDeflectionReversesTheReaction) {
  pileRow(kPinnedHead);
  ASSERT_EQ(solveY(0.01, 0.0), kOk);
  const double still = solver->results.y.soilReaction[nodeSlot(2)];
  EXPECT_GT(still, 0.0);
  uniformMovement(0.05);
  ASSERT_EQ(solveY(0.01, 0.0), kOk);
  EXPECT_LT(y(2), 0.05);
  EXPECT_LT(solver->results.y.soilReaction[nodeSlot(2)], 0.0);
}

TEST_F(SoilMovementTest, BatteredPileTakesTheLateralPartOfTheMovement) {
  // Batter toward Y at 60° from the horizontal: local y = (-cos b, sin b, 0) in (X, Y, Z).
  pileRow(kPinnedHead);
  piles->rows[1].beta = kPi / 3.0;
  m->control.soilMovementOn = 1;
  m->soilMovement.nPoints = 2;
  m->soilMovement.points[1] = {0.0, 0.04, 0.03};
  m->soilMovement.points[2] = {2.0 * kLength, 0.04, 0.03};
  m->current.maxPileIterations = 1;
  ASSERT_EQ(solveY(0.0, 0.0), kOk);
  for (int k = 1; k <= nNodes(); ++k) {
    EXPECT_NEAR(nodes->soilMovementY[nodeSlot(k)], std::sin(kPi / 3.0) * 0.04, 1.0E-15) << k;
    EXPECT_NEAR(nodes->soilMovementZ[nodeSlot(k)], 0.03, 1.0E-15) << k;
  }
}

// ---- Sections and axial force ----------------------------------------------------------------

TEST_F(LateralPileTest, SectionValuesFollowThePileWithTaper) {
  // Section 1 over 0..40 uniform, section 2 over 40..80 tapered; the pile runs to 100.
  elasticPile(10, 100.0, 1.0);
  PileProperty& p = m->pileProperties[1];
  p.nSections = 2;
  p.sections[1] = {0.0, 40.0, 1, 2.0, 0, 0};
  p.sections[2] = {40.0, 80.0, 2, 1.0, 0, 0};
  m->nCrossSections = 2;
  PileSection& c = m->crossSections[2];
  c = m->crossSections[1];
  c.nTaper = 1;
  c.values[kDiameter] = 2.0;
  c.values[kInertiaZ] = 6.0;
  c.values[kInertiaY] = 4.0;
  c.values[kDiameter + kBottomValues] = 1.0;
  c.values[kInertiaZ + kBottomValues] = 2.0;
  c.values[kInertiaY + kBottomValues] = 1.0;
  buildSectionProperties(*m, *sections);
  pileRow(kFixedHead);
  m->current.maxPileIterations = 1;
  ASSERT_EQ(solveY(0.0, 0.0), kOk);
  struct Expected {
    double distance, eiY, eiZ, width;
  };
  const Expected expected[] = {
      {0.0, 2.0, 2.0, 1.0},    {10.0, 2.0, 2.0, 1.0}, {40.0, 2.0, 2.0, 1.0},
      {50.0, 5.0, 3.25, 1.75}, {60.0, 4.0, 2.5, 1.5}, {70.0, 3.0, 1.75, 1.25},
      {80.0, 2.0, 1.0, 1.0},   {90.0, 2.0, 1.0, 1.0}, {100.0, 2.0, 1.0, 1.0},
  };
  for (const Expected& e : expected) {
    const int slot = nodeSlot(static_cast<int>(e.distance / 10.0) + 1);
    EXPECT_DOUBLE_EQ(nodes->bendingStiffnessY[slot], e.eiY) << e.distance;
    EXPECT_DOUBLE_EQ(nodes->bendingStiffnessZ[slot], e.eiZ) << e.distance;
    EXPECT_DOUBLE_EQ(nodes->width[slot], e.width) << e.distance;
  }
  // The imaginary nodes repeat the head and tip values.
  for (int slot : {1, 2, 3}) EXPECT_DOUBLE_EQ(nodes->bendingStiffnessY[slot], 2.0) << slot;
  for (int slot : {15, 16, 17}) EXPECT_DOUBLE_EQ(nodes->bendingStiffnessZ[slot], 1.0) << slot;
}

TEST_F(LateralPileTest, AxialForceAlongThePile) {
  elasticPile(10, 100.0, 1.0E6);
  pileRow(kFixedHead);
  winklerModulus = 10.0;
  SlotValues distribution{};
  for (int k = 1; k <= 11; ++k) distribution[nodeSlot(k)] = 1000.0 - 50.0 * (k - 1);
  struct Case {
    const char* what;
    int variation;
    int lsCurve;
    double head, atNode5, aboveHead, belowTip;
  };
  const Case cases[] = {
      {"head force everywhere", 0, -1, 800.0, 800.0, 800.0, 800.0},
      {"a negative switch is off", -1, -1, 800.0, 800.0, 800.0, 800.0},
      {"input curve: head force everywhere", 1, 2, 800.0, 800.0, 800.0, 800.0},
      {"distribution of the generated curve", 1, -1, 1000.0, 800.0, 1000.0, 500.0},
      {"any switch of 1 or more is on", 2, -1, 1000.0, 800.0, 1000.0, 500.0},
  };
  for (const Case& c : cases) {
    m->current.axialLoadVariation = c.variation;
    piles->rows[1].lsCurve = c.lsCurve;
    ASSERT_EQ(solve({1, 0.01, 0.0, 0.0, 0.0, 800.0, 0.0, nullptr, nullptr, &distribution}), kOk);
    EXPECT_EQ(nodes->axialForce[kHeadSlot], c.head) << c.what;
    EXPECT_EQ(nodes->axialForce[nodeSlot(5)], c.atNode5) << c.what;
    EXPECT_EQ(nodes->axialForce[3], c.aboveHead) << c.what;
    EXPECT_EQ(nodes->axialForce[nodeSlot(12)], c.belowTip) << c.what;
    EXPECT_EQ(nodes->axialForce[nodeSlot(13)], c.belowTip) << c.what;
  }
}

TEST_F(LateralPileTest, StressesAndCapacityRatios) {
  struct Case {
    const char* what;
    int type;
  };
  for (const Case& c : {Case{"circular", 1}, Case{"H section", 4}}) {
    elasticPile(40, kLength, kEI, 2.0, 4.0);
    PileSection& s = m->crossSections[1];
    s.type = c.type;
    for (int offset : {0, static_cast<int>(kBottomValues)}) {
      s.values[kInertiaY + offset] = 0.5;
      s.values[kExternalDepth + offset] = 3.0;
      s.values[kExternalWidth + offset] = 1.5;
      s.values[kMomentCapacity + offset] = 200.0;
      s.values[kShearCapacity + offset] = 50.0;
    }
    buildSectionProperties(*m, *sections);
    pileRow(kFixedHead);
    winklerModulus = kWinkler;
    m->current.bendingReductionFactor = 0.9;
    m->current.shearReductionFactor = 0.75;
    ASSERT_EQ(solve({1, 0.01, 0.0, 0.02, 0.0, 120.0, 0.0, nullptr, nullptr, nullptr}), kOk);
    const LateralPileResults& r = solver->results;
    for (int k : {1, 5, 20}) {
      const int slot = nodeSlot(k);
      const double My = r.y.moment[slot];
      const double Mz = r.z.moment[slot];
      const double Vy = r.y.shear[slot];
      const double Vz = r.z.shear[slot];
      // I1 = Iz = 1, I2 = Iy = 0.5.
      const double bending = c.type == 1 ? std::hypot(My * 2.0 / 2.0, Mz * 2.0 / (2.0 * 0.5))
                                         : std::fabs(My * 3.0 / 2.0) + std::fabs(Mz * 1.5 / 1.0);
      EXPECT_NEAR(r.bendingStress[slot], bending, 1.0E-12 * bending) << c.what << k;
      EXPECT_NEAR(r.totalStress[slot], 120.0 / 4.0 + bending, 1.0E-12 * bending) << c.what << k;
      EXPECT_NEAR(r.momentCapacityRatio[slot], std::hypot(My, Mz) / (200.0 * 0.9), 1.0E-12)
          << c.what << k;
      EXPECT_NEAR(r.shearCapacityRatio[slot], std::hypot(Vy, Vz) / (50.0 * 0.75), 1.0E-12)
          << c.what << k;
    }
    EXPECT_GT(r.momentCapacityRatio[kHeadSlot], 0.0);
  }
}

// ---- Nonlinear bending ---------------------------------------------------------------------

class NonlinearBending : public LateralPileTest {
 protected:
  void SetUp() override {
    LateralPileTest::SetUp();
    elasticPile(60, kLength, kEI);
    m->pileProperties[1].sections[1].nlEISetY = 1;
    m->control.nonlinearBendingOn = 1;
    m->nMomentCurvatureSets = 1;
    MomentCurvatureSet& set = m->momentCurvatureSets[1];
    set.nCurves = 1;
    MomentCurvatureCurve& c = set.curves[1];
    // Initial stiffness 2.0E5, yielding at M = 20.
    c.nPoints = 3;
    c.points[1] = {10.0, 5.0E-5};
    c.points[2] = {20.0, 1.0E-4};
    c.points[3] = {22.0, 1.0E-3};
    pileRow(kFixedHead);
    winklerModulus = kWinkler;
    m->current.pileDeflectionTolerance = 1.0E-12;
  }
};

TEST_F(NonlinearBending, StraightPileTakesTheInitialStiffness) {
  ASSERT_EQ(solveY(0.0, 0.0), kOk);
  for (int k = 1; k <= nNodes(); ++k) {
    EXPECT_DOUBLE_EQ(nodes->bendingStiffnessY[nodeSlot(k)], 2.0E5) << k;
    EXPECT_DOUBLE_EQ(nodes->bendingStiffnessZ[nodeSlot(k)], kEI) << k;  // no set along z
  }
  EXPECT_FALSE(solver->plasticHinge);
}

TEST_F(NonlinearBending, SecantStiffnessMatchesTheCurveAtConvergence) {
  ASSERT_EQ(solveY(0.005, 0.0), kOk);
  EXPECT_EQ(failureFlag, 0);
  const double h = kLength / 60;
  // Each node's moment lies on the moment-curvature curve at its curvature (to the tolerance
  // of the last update).
  for (int k = 2; k <= 30; ++k) {
    const int slot = nodeSlot(k);
    const double phi = std::fabs((y(k + 1) - 2.0 * y(k) + y(k - 1)) / (h * h));
    const SecantStiffness on = curveSecantStiffness(m->momentCurvatureSets[1].curves[1], phi);
    EXPECT_NEAR(std::fabs(momentY(k)), on.stiffness * phi, 1.0E-6 * 20.0) << k;
    EXPECT_LE(nodes->bendingStiffnessY[slot], 2.0E5 * (1.0 + 1.0E-12)) << k;
  }
  EXPECT_GT(std::fabs(forces.headMomentY), 10.0);  // beyond the elastic limit of the curve
  EXPECT_FALSE(solver->plasticHinge);
}

TEST_F(NonlinearBending, StraightLineCurveMatchesHalvingTheModulus) {
  // A moment-curvature line through the origin of slope EI/2 gives the secant EI/2 at every
  // curvature: the pile must bend as the elastic pile of half the modulus does, head and tip
  // rows included.
  MomentCurvatureCurve& line = m->momentCurvatureSets[1].curves[1];
  line.nPoints = 2;
  line.points[1] = {0.5 * kEI * 1.0E-6, 1.0E-6};
  line.points[2] = {0.5 * kEI * 1.0, 1.0};
  struct Case {
    int connection;
    int n;
  };
  for (const Case& c : {Case{kFixedHead, 100}, Case{kPinnedHead, 100}, Case{kFixedHead, 25}}) {
    SCOPED_TRACE(std::to_string(c.connection) + ", " + std::to_string(c.n) + " increments");
    m->control.nonlinearBendingOn = 1;
    elasticPile(c.n, kLength, kEI);
    m->pileProperties[1].sections[1].nlEISetY = 1;
    pileRow(c.connection);
    ASSERT_EQ(solveY(kHeadDeflection, 0.0), kOk);
    ASSERT_EQ(failureFlag, 0);
    const LateralPileForces curve = forces;
    std::vector<double> deflections;
    for (int k = 1; k <= nNodes(); ++k) deflections.push_back(y(k));

    m->control.nonlinearBendingOn = 0;
    elasticPile(c.n, kLength, 0.5 * kEI);
    pileRow(c.connection);
    ASSERT_EQ(solveY(kHeadDeflection, 0.0), kOk);
    const double force = forces.lateralForceY;
    const double moment = forces.headMomentY;
    EXPECT_NEAR(curve.lateralForceY, force, 1.0E-8 * std::fabs(force));
    EXPECT_NEAR(curve.headMomentY, moment, 1.0E-8 * std::fabs(moment) + 1.0E-12);
    for (int k = 1; k <= nNodes(); ++k) {
      const double elastic = y(k);
      EXPECT_NEAR(deflections[static_cast<std::size_t>(k - 1)], elastic, 1.0E-10 * kHeadDeflection)
          << k;
    }
  }
}

TEST_F(NonlinearBending, CurvatureBeyondTheCurveFormsAPlasticHinge) {
  m->current.pileDeflectionTolerance = 1.0E-9;
  ASSERT_EQ(solveY(0.02, 0.0), kOk);
  EXPECT_EQ(failureFlag, 0);
  EXPECT_TRUE(solver->plasticHinge);
  EXPECT_NEAR(std::fabs(forces.headMomentY), 22.0, 1.0E-6);  // the last moment of the curve
  EXPECT_EQ(report(), "");  // nothing is written during the cap iterations
  ASSERT_TRUE(openChannel(kReport, dir.file("report.txt"), OpenMode::TextOutput));
  printMode = LateralPrintMode::Reporting;
  ASSERT_EQ(solveY(0.02, 0.0), kOk);
  EXPECT_EQ(report(), "\n          PLASTIC HINGE IS FORMED IN GROUP    1\n");
}

// ---- One pile of a plane row -----------------------------------------------------------------

// Softening springs that know nothing of the solver: k0 before any deflection, then
// k0 / (1 + |y| / y50) at the deflection handed over.
constexpr double kSofteningModulus = 200.0;
constexpr double kSofteningDeflection = 0.01;

ErrorCode softeningModuli(PyEvaluation& e, const PileTableRow&, SoilModuliStage stage) {
  NodeTable& t = e.nodes;
  for (int k = 1; k <= t.nNodes(); ++k) {
    const int slot = nodeSlot(k);
    const double y = stage == SoilModuliStage::Secant ? std::fabs(t.pyDeflection[slot]) : 0.0;
    t.soilModulus[slot] = kSofteningModulus / (1.0 + y / kSofteningDeflection);
    t.soilReaction[slot] = -t.soilModulus[slot] * t.pyDeflection[slot];
  }
  return kOk;
}

// The deflections the first evaluation of the last call was handed, and at which stage.
SlotValues firstDeflections{};
SoilModuliStage firstStage = SoilModuliStage::Secant;
int evaluations = 0;

ErrorCode recordingModuli(PyEvaluation& e, const PileTableRow& pile, SoilModuliStage stage) {
  if (evaluations++ == 0) {
    firstDeflections = e.nodes.pyDeflection;
    firstStage = stage;
  }
  return softeningModuli(e, pile, stage);
}

class LateralRowTest : public LateralPileTest {
 protected:
  ErrorCode solveRow(double v, double phi, double axial = 0.0,
                     SoilModuliFunction soil = softeningModuli,
                     const PileNodeValues* load = nullptr) {
    LateralPileServices s = services(soil);
    return analyseLateralRow(s, {1, v, phi, axial, load, nullptr}, rowForces);
  }
  /// What the row leaves behind, to compare with a pile in space.
  struct Along {
    std::vector<double> y, moment, shear, reaction, stress;
    int iterations;
  };
  Along along() const {
    Along a{{}, {}, {}, {}, {}, solver->iterations};
    for (int k = 1; k <= nNodes(); ++k) {
      const int slot = nodeSlot(k);
      a.y.push_back(y(k));
      a.moment.push_back(solver->results.y.moment[slot]);
      a.shear.push_back(solver->results.y.shear[slot]);
      a.reaction.push_back(solver->results.y.soilReaction[slot]);
      a.stress.push_back(solver->results.totalStress[slot]);
    }
    return a;
  }
  LateralRowForces rowForces{};
};

struct RowCase {
  const char* what;
  int connection;
  double spring;
  double v;
  double phi;
  double axial;
  bool loaded;
};
const RowCase kRowCases[] = {
    {"pinned head pushed", kPinnedHead, 0.0, 0.02, 0.0, 0.0, false},
    {"pinned head pulled back", kPinnedHead, 0.0, -0.03, 0.0, 0.0, false},
    {"fixed head turned", kFixedHead, 0.0, 0.0, 0.002, 0.0, false},
    {"fixed head pushed and turned back", kFixedHead, 0.0, 0.02, -0.001, 3000.0, false},
    {"restrained head", kRestrainedHead, 4.0E6, 0.015, 0.0005, 1500.0, false},
    {"fixed head under a distributed load", kFixedHead, 0.0, 0.01, 0.0, 0.0, true},
};

TEST_F(LateralRowTest, RowIsThePileInSpaceWithItsSecondDirectionAtRest) {
  // The same recursion, head and tip rows on the same moduli: the row gives the bits of the
  // pile whose z direction stays at rest (|y| is exactly sqrt(y² + 0²)). The row's rotation
  // phi turns the pile axis toward y, which the pile in space takes as thetaY = -phi.
  PileNodeValues load{};
  for (int k = 1; k <= 51; ++k) load[k] = 2.0 + 0.1 * k;
  for (const RowCase& c : kRowCases) {
    SCOPED_TRACE(c.what);
    elasticPile(50, kLength, kEI);
    pileRow(c.connection, c.spring);
    const PileNodeValues* w = c.loaded ? &load : nullptr;
    ASSERT_EQ(solve({1, c.v, -c.phi, 0.0, 0.0, c.axial, 0.0, w, nullptr, nullptr},
                    softeningModuli),
              kOk);
    const LateralPileForces pile = forces;
    const Along inSpace = along();
    EXPECT_GT(inSpace.iterations, 2);  // the springs soften: the iteration has work to do
    ASSERT_EQ(solveRow(c.v, c.phi, c.axial, softeningModuli, w), kOk);
    EXPECT_EQ(failureFlag, 0);
    EXPECT_EQ(rowForces.lateralForce, pile.lateralForceY);
    EXPECT_EQ(rowForces.headMoment, pile.headMomentY);
    const Along row = along();
    EXPECT_EQ(row.iterations, inSpace.iterations);
    EXPECT_EQ(row.y, inSpace.y);
    EXPECT_EQ(row.moment, inSpace.moment);
    EXPECT_EQ(row.shear, inSpace.shear);
    EXPECT_EQ(row.reaction, inSpace.reaction);
    EXPECT_EQ(row.stress, inSpace.stress);
    for (int k = 1; k <= nNodes(); ++k) {
      EXPECT_EQ(nodes->deflectionZ[nodeSlot(k)], 0.0);
      EXPECT_EQ(solver->results.z.moment[nodeSlot(k)], 0.0);
    }
  }
}

TEST_F(LateralRowTest, RowThatDoesNotCloseWarnsWithItsNumber) {
  elasticPile(20, kLength, kEI);
  pileRow(kFixedHead);
  piles->NPILES = 3;
  piles->rows[3] = piles->rows[1];
  m->current.maxPileIterations = 1;
  LateralPileServices s = services(softeningModuli);
  ASSERT_EQ(analyseLateralRow(s, {3, 0.02, 0.0, 0.0, nullptr, nullptr}, rowForces), kOk);
  EXPECT_EQ(failureFlag, 1);
  EXPECT_EQ(rowForces.lateralForce, 0.0);
  const std::string warning =
      "\n\n     ** WARNING **  NO CLOSURE OF A LLP AFTER     1  ITERATIONS"
      "          PILE GROUP    3\n";
  EXPECT_EQ(report(), warning);
  EXPECT_EQ(status(), warning);
}

TEST_F(LateralRowTest, FixedHeadTakesTheSlopeOfTheCapRotation) {
  // A rigid rotation phi about z carries a point x down the pile by phi·x along y.
  elasticPile(50, kLength, kEI);
  pileRow(kFixedHead);
  ASSERT_EQ(solveRow(0.0, 0.003), kOk);
  EXPECT_NEAR(solver->results.y.slope[kHeadSlot], 0.003, 1.0E-15);
  EXPECT_GT(y(2), 0.0);
}

TEST_F(LateralRowTest, RowOnLayerCurvesAgreesWithThePileInSpace) {
  // On the p-y curves of the layers the two start from different moduli (the subgrade modulus,
  // the straight line) and meet at the same converged solution, to the deflection tolerance.
  layeredSoilPile(kFixedHead);
  m->current.pileDeflectionTolerance = 1.0E-11;
  for (const auto& [v, phi] : {std::pair{0.5, 0.0}, std::pair{0.3, -0.004}}) {
    SCOPED_TRACE(v);
    ASSERT_EQ(solve({1, v, -phi, 0.0, 0.0, 100.0, 0.0, nullptr, nullptr, nullptr},
                    pyCurveModuli),
              kOk);
    const LateralPileForces pile = forces;
    const Along inSpace = along();
    ASSERT_EQ(solveRow(v, phi, 100.0, pyCurveModuli), kOk);
    EXPECT_EQ(failureFlag, 0);
    EXPECT_NEAR(rowForces.lateralForce, pile.lateralForceY,
                1.0E-7 * std::fabs(pile.lateralForceY));
    EXPECT_NEAR(rowForces.headMoment, pile.headMomentY, 1.0E-7 * std::fabs(pile.headMomentY));
    const Along row = along();
    for (int k = 0; k < nNodes(); ++k) EXPECT_NEAR(row.y[k], inSpace.y[k], 1.0E-9) << k;
  }
}

TEST_F(LateralRowTest, ReversedHeadGivesTheReversedRow) {
  // Signed deflections to the curves: pushing the head back reverses every result exactly.
  layeredSoilPile(kRestrainedHead, 1.0E9);
  ASSERT_EQ(solveRow(0.4, 0.002, 50.0, pyCurveModuli), kOk);
  const LateralRowForces ahead = rowForces;
  const Along forward = along();
  EXPECT_GT(ahead.lateralForce, 0.0);
  ASSERT_EQ(solveRow(-0.4, -0.002, 50.0, pyCurveModuli), kOk);
  EXPECT_EQ(rowForces.lateralForce, -ahead.lateralForce);
  EXPECT_EQ(rowForces.headMoment, -ahead.headMoment);
  const Along back = along();
  for (int k = 0; k < nNodes(); ++k) {
    EXPECT_EQ(back.y[k], -forward.y[k]) << k;
    EXPECT_EQ(back.reaction[k], -forward.reaction[k]) << k;
  }
}

TEST_F(LateralRowTest, FirstEvaluationSeesTheStraightLineFromTheHead) {
  for (const double v : {0.8, -0.25}) {
    SCOPED_TRACE(v);
    elasticPile(8, kLength, kEI);
    pileRow(kPinnedHead);
    evaluations = 0;
    ASSERT_EQ(solveRow(v, 0.0, 0.0, recordingModuli), kOk);
    EXPECT_EQ(firstStage, SoilModuliStage::StraightLine);
    // v, 7v/8, ... v/8 down to the last node above the tip, and nothing at the tip.
    for (int k = 1; k <= 8; ++k) {
      EXPECT_DOUBLE_EQ(firstDeflections[nodeSlot(k)], v * (9 - k) / 8.0) << k;
    }
    EXPECT_EQ(firstDeflections[nodeSlot(9)], 0.0);
  }
}

TEST_F(LateralRowTest, RowOnAnInputCurveSetStartsFromTheDistanceBelowTheHead) {
  elasticPile(10, kLength, kEI);
  pileRow(kFixedHead);
  m->control.userPyCurvesOn = 1;
  piles->rows[1].pyCurveSet = 1;
  nodes->nIncrements = 10;
  nodes->spacing = kLength / 10;
  nodes->soilModulus.fill(-1.0);
  PyEvaluation e{*m, *profile, *ctx, *cache, *nodes};
  ASSERT_EQ(pyCurveModuli(e, piles->rows[1], SoilModuliStage::StraightLine), kOk);
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(nodes->soilModulus[nodeSlot(k)], 12.0 * (k - 1)) << k;
}

class RowSoilMovement : public LateralRowTest {
 protected:
  void uniformMovement(double alongY) {
    m->control.soilMovementOn = 1;
    m->soilMovement.nPoints = 2;
    m->soilMovement.points[1] = {0.0, alongY, 0.0};
    m->soilMovement.points[2] = {1200.0, alongY, 0.0};
  }
};

TEST_F(RowSoilMovement, SoilMovingEitherWayGivesMirroredResults) {
  // The curve is read at |y - ys|: soil moving back gives the mirror of soil moving ahead.
  layeredSoilPile(kFixedHead);
  uniformMovement(0.3);
  ASSERT_EQ(solveRow(0.0, 0.0, 0.0, pyCurveModuli), kOk);
  const LateralRowForces ahead = rowForces;
  const Along forward = along();
  EXPECT_LT(ahead.lateralForce, 0.0);  // the soil drags the held head along with it
  uniformMovement(-0.3);
  ASSERT_EQ(solveRow(0.0, 0.0, 0.0, pyCurveModuli), kOk);
  EXPECT_EQ(rowForces.lateralForce, -ahead.lateralForce);
  EXPECT_EQ(rowForces.headMoment, -ahead.headMoment);
  const Along back = along();
  for (int k = 0; k < nNodes(); ++k) EXPECT_EQ(back.y[k], -forward.y[k]) << k;

  // A head held where the soil has gone: the pile moves with it and no soil pushes on it (to
  // the deflection tolerance of the iteration).
  double largest = 0.0;
  for (double p : forward.reaction) largest = std::max(largest, std::fabs(p));
  ASSERT_EQ(solveRow(-0.3, 0.0, 0.0, pyCurveModuli), kOk);
  const Along held = along();
  for (int k = 0; k < nNodes(); ++k) {
    EXPECT_NEAR(held.y[k], -0.3, 1.0E-6) << k;
    EXPECT_NEAR(held.reaction[k], 0.0, 1.0E-6 * largest) << k;
  }
}

TEST_F(RowSoilMovement, BatteredRowTakesTheMovementAcrossItsAxis) {
  elasticPile(10, kLength, kEI);
  pileRow(kPinnedHead);
  piles->rows[1].planeSlope = kPi / 3.0;  // the lateral axis is (-sin, cos) in (X, Y)
  uniformMovement(0.04);
  m->current.maxPileIterations = 1;
  ASSERT_EQ(solveRow(0.0, 0.0), kOk);
  for (int k = 1; k <= nNodes(); ++k) {
    EXPECT_NEAR(solver->rowMovement[nodeSlot(k)], 0.5 * 0.04, 1.0E-15) << k;
    EXPECT_EQ(nodes->soilMovementY[nodeSlot(k)], 0.0) << k;
    EXPECT_EQ(nodes->soilMovementZ[nodeSlot(k)], 0.0) << k;
  }
}

}  // namespace
}  // namespace tavro
