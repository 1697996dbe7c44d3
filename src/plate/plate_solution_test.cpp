#include "plate/plate_solution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "io/channels.h"
#include "plate/plate_test_fixture.h"
#include "test_support.h"

namespace tavro {
namespace {

using testing::MeshLayout;

double at(const PlateState& s, int node, int freedom) {
  return s.TSDIS[static_cast<std::size_t>(kPlateFreedoms * (node - 1) + freedom - 1)];
}

// Solves a linear model from rest at load factor 1: one iteration, then a second that must
// find nothing left to correct.
PlateState solveLinear(const PlateModel& m) {
  PlateState s;
  resetPlateState(m, s);
  FrontalWork work;
  PlateIterationNorms norms;
  EXPECT_EQ(plateIteration(m, {}, 1.0, {}, s, work, norms), kOk);
  EXPECT_EQ(plateIteration(m, {}, 1.0, {}, s, work, norms), kOk);
  EXPECT_TRUE(plateIterationConverged(norms)) << "ERR1 " << norms.ERR1 << " ERR2 " << norms.ERR2;
  return s;
}

// Nodes on the line x = `x`.
std::vector<int> nodesAt(const PlateModel& m, double x) {
  std::vector<int> found;
  for (int n = 1; n <= m.control.NPOIN; ++n) {
    if (std::fabs(m.nodes[n].x - x) < 1e-12) found.push_back(n);
  }
  return found;
}

TEST(PlateSolution, UniformSpringsUnderAUniformLoadSettleEvenly) {
  // Springs on all three translations, load normal to the plate: w = q/k at every node, on
  // every kind of element and a distorted mesh, with nothing else moving.
  const double k = 400.0, q = -12.0;
  for (int nnode : {4, 8, 9}) {
    PlateModel m = testing::gridModel({nnode, 3, 3, 3.0, 3.0, 0.2, 0.0, nnode == 4 ? 2 : 3});
    for (int e = 1; e <= m.control.NELEM; ++e) {
      m.distributedStiffnesses.push_back({e, {k, k, k, 0, 0, 0}});
      m.distributedLoads.push_back({e, {0, 0, q, 0, 0, 0}});
    }
    const PlateState s = solveLinear(m);
    for (int n = 1; n <= m.control.NPOIN; ++n) {
      EXPECT_NEAR(at(s, n, 3), q / k, 1e-12) << nnode << " nodes, node " << n;
      for (int a : {1, 2, 4, 5, 6}) EXPECT_NEAR(at(s, n, a), 0.0, 1e-12) << nnode << " nodes";
    }
  }
}

TEST(PlateSolution, ASquareOnFourCornerSpringsCarriesAQuarterOfTheLoadOnEach) {
  // By symmetry and equilibrium each corner spring carries q·a²/4, so each corner settles by
  // q·a²/(4k) however stiff the plate; the middle, carried by bending, settles further.
  const double a = 2.0, k = 50.0, q = -1.0;
  const MeshLayout layout{8, 4, 4, a, a, 0.0, 0.0, 2, {1000.0, 0.3, 0.2}};
  PlateModel m = testing::gridModel(layout);
  for (int e = 1; e <= m.control.NELEM; ++e) m.distributedLoads.push_back({e, {0, 0, q, 0, 0, 0}});
  std::vector<int> corners;
  for (double x : {0.0, a}) {
    for (double y : {0.0, a}) {
      m.concentratedStiffnesses.push_back({x, y, {0, 0, k, 0, 0, 0}});
      for (int n : nodesAt(m, x)) {
        if (std::fabs(m.nodes[n].y - y) < 1e-12) corners.push_back(n);
      }
    }
  }
  locatePoints(m, m.concentratedStiffnesses);
  for (int n : corners) m.restraints.push_back({n, {1, 1, 0, 0, 0, 0}, {}});
  ASSERT_EQ(corners.size(), 4u);
  const PlateState s = solveLinear(m);
  for (int n : corners) EXPECT_NEAR(at(s, n, 3), q * a * a / (4 * k), 1e-10) << "corner " << n;
  int middle = 0;
  for (int n = 1; n <= m.control.NPOIN; ++n) {
    if (std::fabs(m.nodes[n].x - a / 2) < 1e-12 && std::fabs(m.nodes[n].y - a / 2) < 1e-12) {
      middle = n;
    }
  }
  ASSERT_GT(middle, 0);
  EXPECT_LT(at(s, middle, 3), q * a * a / (4 * k) * 1.01);
}

TEST(PlateSolution, ACantileverStripFollowsBeamTheory) {
  // A strip 10 long, 1 wide, clamped at x = 0, ν = 0 (so that the strip bends as a beam of
  // rigidity E·t³/12 per unit width), loaded along its free end per unit width.
  const double E = 1.0e4, t = 0.1, L = 10.0, b = 1.0;
  const double D = E * t * t * t / 12.0;
  struct Case {
    const char* label;
    int freedom;          // of the end load
    double load;          // per unit width
    int checked;          // freedom compared at the end
    double expected;      // closed form
    double tolerance;     // relative
  };
  const double P = 1e-4;
  const std::vector<Case> cases = {
      {"end moment: deflection m·L²/(2D)", 4, 0.01, 3, 0.01 * L * L / (2 * D), 1e-6},
      {"end moment: slope m·L/D", 4, 0.01, 4, 0.01 * L / D, 1e-6},
      {"end shear: bending and shear deflection", 3, P, 3,
       P * b * L * L * L / (3 * D * b) + P * b * L / (5.0 / 6.0 * E / 2 * b * t), 2e-3},
      {"end shear: slope P·L²/(2D)", 3, P, 4, P * L * L / (2 * D), 2e-3},
      {"end pull: stretch p·L/(E·t)", 1, 1.0, 1, L / (E * t), 1e-9},
  };
  for (const Case& c : cases) {
    PlateModel m = testing::gridModel({8, 8, 1, L, b, 0.0, 0.0, 2, {E, 0.0, t}});
    for (int n : nodesAt(m, 0.0)) m.restraints.push_back({n, {1, 1, 1, 1, 1, 1}, {}});
    PlateEdgeRecord end{m.control.NELEM, 2, c.freedom, {c.load, c.load, c.load}};
    m.edgeLoads.push_back(end);
    const PlateState s = solveLinear(m);
    for (int n : nodesAt(m, L)) {
      EXPECT_NEAR(at(s, n, c.checked), c.expected, c.tolerance * std::fabs(c.expected))
          << c.label << ", node " << n;
    }
  }
}

// The middle deflection of a square plate of side a on n × n elements under 2 × 2 points,
// simply supported (the edge held against deflection and against turning along itself) or
// clamped, under a uniform load q or a central point load P.
double squarePlateMiddle(int nnode, int n, bool clamped, bool pointLoad, const PlateMaterial& mat,
                         double a, double load) {
  PlateModel m = testing::gridModel({nnode, n, n, a, a, 0.0, 0.0, 2, mat});
  int middle = 0;
  for (int k = 1; k <= m.control.NPOIN; ++k) {
    const double x = m.nodes[k].x, y = m.nodes[k].y;
    if (std::fabs(x - a / 2) < 1e-12 && std::fabs(y - a / 2) < 1e-12) middle = k;
    const bool sideX = std::fabs(x) < 1e-12 || std::fabs(x - a) < 1e-12;  // x = 0 or a
    const bool sideY = std::fabs(y) < 1e-12 || std::fabs(y - a) < 1e-12;
    if (!sideX && !sideY) continue;
    // ROTX is ∂w/∂x: it turns along the sides y = 0 and a, ROTY along x = 0 and a.
    const int rotX = clamped || sideY ? 1 : 0, rotY = clamped || sideX ? 1 : 0;
    m.restraints.push_back({k, {1, 1, 1, rotX, rotY, 0}, {}});
  }
  if (pointLoad) {
    m.concentratedLoads.push_back({a / 2, a / 2, {0, 0, load, 0, 0, 0}});
    locatePoints(m, m.concentratedLoads);
  } else {
    for (int e = 1; e <= m.control.NELEM; ++e) {
      m.distributedLoads.push_back({e, {0, 0, load, 0, 0, 0}});
    }
  }
  const PlateState s = solveLinear(m);
  return middle > 0 ? at(s, middle, 3) : 0.0;
}

TEST(PlateSolution, SquarePlatesFollowTheThinPlateSolutions) {
  // Timoshenko's coefficients for ν = 0.3: w = α·q·a⁴/D or α·P·a²/D. A thin plate (t = a/100)
  // on 4 × 4 and 8 × 8 elements: the error falls as the mesh is refined and is below 1 % on
  // the finer. (On 2 × 2 elements the reduced rule leaves the plate too soft; the 8-node
  // element stiffens a clamped plate on a coarse mesh: 38 % on 4 × 4 where the 9-node one is
  // within 2 %.)
  const double a = 10.0, E = 2.0e5, nu = 0.3, t = 0.1;
  const double D = E * t * t * t / (12 * (1 - nu * nu));
  struct Case {
    const char* label;
    int nnode;
    bool clamped, pointLoad;
    double alpha;
  };
  const std::vector<Case> cases = {
      {"simply supported, uniform load", 8, false, false, 0.00406235},
      {"simply supported, central load", 8, false, true, 0.0116},
      {"clamped, uniform load", 8, true, false, 0.00126532},
      {"clamped, central load", 8, true, true, 0.00560},
      {"9-node, clamped, uniform load", 9, true, false, 0.00126532},
      {"9-node, simply supported, central load", 9, false, true, 0.0116},
  };
  for (const Case& c : cases) {
    const double load = c.pointLoad ? 10.0 : 0.1;
    const double exact = c.alpha * load * (c.pointLoad ? a * a : a * a * a * a) / D;
    double previous = 1.0;
    for (int n : {4, 8}) {
      const double w = squarePlateMiddle(c.nnode, n, c.clamped, c.pointLoad, {E, nu, t}, a, load);
      const double error = std::fabs(w - exact) / exact;
      EXPECT_LT(error, previous) << c.label << " on " << n << " × " << n;
      previous = error;
    }
    EXPECT_LT(previous, 0.01) << c.label;
  }
}

TEST(PlateSolution, TheTraceShowsTheCorrectionAndTheDisplacements) {
  // Two iterations of a cantilever strip from a converged state ASDIS: the trace of the second
  // gives, per node, DSDIS, then TSDIS, then ASDIS + TSDIS.
  PlateModel m = testing::gridModel({8, 2, 1, 2.0, 1.0, 0.0, 0.0, 2, {1.0e4, 0.0, 0.1}});
  for (int n : nodesAt(m, 0.0)) m.restraints.push_back({n, {1, 1, 1, 1, 1, 1}, {}});
  m.edgeLoads.push_back({2, 2, 3, {1e-3, 1e-3, 1e-3}});
  PlateState s;
  resetPlateState(m, s);
  for (std::size_t i = 0; i < s.ASDIS.size(); ++i) s.ASDIS[i] = i % 2 == 0 ? 0.0 : 1e-3;
  testing::TempDir dir;
  PlateChannels ch;
  FrontalWork work;
  PlateIterationNorms norms;
  ASSERT_EQ(plateIteration(m, ch, 1.0, {}, s, work, norms), kOk);
  ch.trace = 44;
  ASSERT_TRUE(openChannel(ch.trace, dir.file("trace"), OpenMode::TextOutput));
  ASSERT_EQ(plateIteration(m, ch, 1.0, {}, s, work, norms), kOk);
  closeChannel(ch.trace);
  const std::vector<std::string> lines = testing::readLines(dir.file("trace"));
  const std::size_t npoin = static_cast<std::size_t>(m.control.NPOIN);
  ASSERT_EQ(lines.size(), 3 * (npoin + 1));
  const std::vector<std::pair<const char*, std::vector<double>>> blocks = {
      {" DSDIS", s.DSDIS}, {" TSDIS", s.TSDIS}, {" ASDIS + TSDIS", {}}};
  for (std::size_t b = 0; b < 3; ++b) {
    EXPECT_EQ(lines[b * (npoin + 1)], blocks[b].first);
    for (std::size_t n = 1; n <= npoin; ++n) {
      const std::string& line = lines[b * (npoin + 1) + n];
      EXPECT_EQ(line.size(), 5u + 6 * 13);
      const std::vector<double> v = testing::numbers(line);
      ASSERT_EQ(v.size(), 7u);
      EXPECT_EQ(v[0], static_cast<double>(n));
      for (std::size_t a = 0; a < 6; ++a) {
        const std::size_t g = kPlateFreedoms * (n - 1) + a;
        const double want = b < 2 ? blocks[b].second[g] : s.ASDIS[g] + s.TSDIS[g];
        EXPECT_NEAR(v[a + 1], want, 5e-5 * std::fabs(want)) << blocks[b].first;  // 5 digits
      }
    }
  }
}

TEST(PlateSolution, ConvergenceFollowsTheNormsOfTheIteration) {
  struct Case {
    const char* label;
    PlateIterationNorms norms;
    bool converged;
  };
  // ERR1 and ERR2 converge below 0.0001; each of the other norms converges at 1e-10.
  const std::vector<Case> cases = {
      {"both ratios small", {1, 1, 1, 1, 1, 1, 0.9e-4, 0.9e-4}, true},
      {"translations open", {1, 1, 1, 1, 1, 1, 2e-4, 0.9e-4}, false},
      {"rotations open", {1, 1, 1, 1, 1, 1, 0.9e-4, 2e-4}, false},
      {"no residual of translation", {1e-11, 1, 1, 1, 1, 1, 1, 0.9e-4}, true},
      {"no correction of rotation", {1, 1, 1, 1e-11, 1, 1, 0.9e-4, 1}, true},
      {"no translation in the increment", {1, 1, 1, 1, 0.0, 1, 1, 0.9e-4}, true},
      {"no rotation residual, translations open", {1, 1e-11, 1, 1, 1, 1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plateIterationConverged(c.norms), c.converged) << c.label;
  }
}

// Runs the listings of one increment for a state set by hand and returns the listing and step
// data lines.
struct Listings {
  std::vector<std::string> listing, stepData;
};
Listings listingsOf(const PlateModel& m, const PlateState& s) {
  testing::TempDir dir;
  PlateChannels ch;
  ch.listing = 40;
  ch.stepData = 41;
  openChannel(ch.listing, dir.file("lst"), OpenMode::TextOutput);
  openChannel(ch.stepData, dir.file("stp"), OpenMode::TextOutput);
  EXPECT_EQ(writePlateResults(m, ch, 3, 0.75, true, s), kOk);
  closeChannel(ch.listing);
  closeChannel(ch.stepData);
  return {testing::readLines(dir.file("lst")), testing::readLines(dir.file("stp"))};
}

// The index of the first line equal to `text`.
std::size_t lineOf(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), text) - lines.begin());
}

TEST(PlateSolution, ListingsShowDisplacementsReactionsAndResultants) {
  // Two 8-node elements labelled 11 and 12 on a 2 × 1 rectangle, ν = 0.25, with u = ε·x²/2
  // and v = ε·y²/4: εx = ε·x, εy = ε·y/2, σxx = E·(εx + ν·εy)/(1 - ν²), σyy = E·(ν·εx + εy)/
  // (1 - ν²). Both are largest at the point of largest x and y (element 12, point 4: ξ and η
  // at +0.577) and smallest at element 11, point 1.
  const double E = 1000.0, nu = 0.25, eps = 0.001;
  PlateModel m = testing::gridModel({8, 2, 1, 2.0, 1.0, 0.0, 0.0, 2, {E, nu, 0.1}});
  m.elements[1].label = 11;
  m.elements[2].label = 12;
  PlateState s;
  resetPlateState(m, s);
  for (int n = 1; n <= m.control.NPOIN; ++n) {
    s.ASDIS[kPlateFreedoms * (n - 1)] = 0.5 * eps * m.nodes[n].x * m.nodes[n].x;
    s.ASDIS[kPlateFreedoms * (n - 1) + 1] = 0.25 * eps * m.nodes[n].y * m.nodes[n].y;
  }
  s.reactions[kPlateFreedoms * 4 + 2] = -2.5;  // node 5, Z-FORCE
  const Listings out = listingsOf(m, s);
  const std::vector<std::string>& l = out.listing;
  ASSERT_GE(l.size(), 10u);
  EXPECT_EQ(l[0], "   STEP =    3   TIME =    0.7500");
  const std::size_t disp = lineOf(l, "      DISPLACEMENTS");
  ASSERT_LT(disp, l.size());
  EXPECT_EQ(l[disp + 2],
            "      NODE     X-DISP        Y-DISP       Z-DISP        XZ-ROT.       YZ-ROT.       "
            "Z-ROT");
  // Node 5 at (2, 0): UX = 0.002.
  EXPECT_EQ(l[disp + 7], "         5  0.200000E-02  0.000000E+00  0.000000E+00  0.000000E+00"
                         "  0.000000E+00  0.000000E+00");
  const std::size_t react = lineOf(l, "      REACTIONS");
  ASSERT_LT(react, l.size());
  EXPECT_EQ(l[react + 2], "      NODE    X-FORCE       Y-FORCE       Z-FORCE      XZ-MOMENT      "
                          "YZ-MOMENT     Z-MOMENT");
  EXPECT_EQ(l[react + 7], "         5  0.000000E+00  0.000000E+00 -0.250000E+01  0.000000E+00"
                          "  0.000000E+00  0.000000E+00");
  // The stress table: element 12, point 3 at (1.5 + 0.57735/2, 0.5 - 0.57735/2).
  const std::size_t second = lineOf(l, "     ELEMENT NO.=   12");
  ASSERT_LT(second, l.size());
  const std::string& p3 = l[second + 3];
  EXPECT_EQ(p3.substr(0, 25), "    3    1.7887    0.2113");
  EXPECT_EQ(p3.size(), 25u + 8 * 13);
  const double x3 = 1.5 + 0.5 * 0.57735026, y3 = 0.5 - 0.5 * 0.57735026;
  const double sxx = E / (1 - nu * nu) * eps * (x3 + nu * y3 / 2);
  const double syy = E / (1 - nu * nu) * eps * (nu * x3 + y3 / 2);
  const std::vector<double> v = testing::numbers(p3);
  ASSERT_EQ(v.size(), 11u);
  EXPECT_NEAR(v[3], sxx, 5e-5 * sxx);
  EXPECT_NEAR(v[4], syy, 5e-5 * syy);
  // Extremes: rows STRESS, ELEM. and IP under each heading.
  for (const auto& [heading, label, point] : {std::tuple{"          MAXIMUM STRESSES", 12, 4},
                                              std::tuple{"          MINIMUM STRESSES", 11, 1}}) {
    const std::size_t h = lineOf(l, heading);
    ASSERT_LT(h + 5, l.size()) << heading;
    EXPECT_EQ(l[h + 3].substr(0, 25), "          STRESS         ") << heading;
    EXPECT_EQ(l[h + 4].substr(0, 25), "           ELEM.         ") << heading;
    EXPECT_EQ(l[h + 5].substr(0, 25), "              IP         ") << heading;
    const std::vector<double> elem = testing::numbers(l[h + 4].substr(25));
    const std::vector<double> ip = testing::numbers(l[h + 5].substr(25));
    ASSERT_EQ(elem.size(), 8u);
    EXPECT_EQ(elem[0], label) << heading;
    EXPECT_EQ(ip[0], point) << heading;
    EXPECT_EQ(elem[1], label) << heading;  // σyy peaks with σxx
    EXPECT_EQ(ip[1], point) << heading;
  }
}

TEST(PlateSolution, StepDataCarriesTheResultantsToTheNodes) {
  // A uniform stretch gives the same resultants at every point, and the weighted means at the
  // nodes keep them exactly.
  const double E = 1000.0, eps = 0.002, t = 0.1;
  PlateModel m = testing::gridModel({8, 2, 2, 2.0, 2.0, 0.15, 0.0, 2, {E, 0.0, t}});
  PlateState s;
  resetPlateState(m, s);
  for (int n = 1; n <= m.control.NPOIN; ++n) s.ASDIS[kPlateFreedoms * (n - 1)] = eps * m.nodes[n].x;
  std::vector<double> nodal;
  ASSERT_EQ(nodalResultants(m, s.ASDIS, nodal), kOk);
  for (int n = 1; n <= m.control.NPOIN; ++n) {
    EXPECT_NEAR(nodal[kPlateStresses * (n - 1)], E * eps, 1e-12) << "node " << n;
  }
  const Listings out = listingsOf(m, s);
  const std::vector<std::string>& d = out.stepData;
  ASSERT_EQ(d.size(), 4u + static_cast<std::size_t>(m.control.NPOIN));
  EXPECT_EQ(d[0], "STEP_DATA");
  EXPECT_EQ(d[1], "14");
  EXPECT_EQ(d[2], "UX UY UZ ROTX ROTY ROTZ SXX SYY SXY MOM_X MOM_Y MOM_XY SH_XZ SH_YZ");
  EXPECT_EQ(d[3], "STEP       3");
  for (int n = 1; n <= m.control.NPOIN; ++n) {
    const std::string& line = d[3 + static_cast<std::size_t>(n)];
    EXPECT_EQ(line.size(), 5u + 14 * 12);  // node, six displacements, eight resultants
    const std::vector<double> v = testing::numbers(line);
    ASSERT_EQ(v.size(), 15u);
    EXPECT_EQ(v[0], n);
    EXPECT_NEAR(v[1], eps * m.nodes[n].x, 1e-4 * eps * 2);
    EXPECT_NEAR(v[7], E * eps, 1e-4 * E * eps);
  }
}

TEST(PlateSolution, APointOnANodeGivesTheNodeItsValue) {
  // A nine-node element under one point: the point is the centre node. Large resultants
  // (a stiff material) must not overflow the weighting; with one point every node takes its
  // value. Two such elements: the shared side's nodes take the weighted mean of the two.
  const double E = 3.0e10, eps = 0.01;
  for (int nx : {1, 2}) {
    PlateModel m = testing::gridModel({9, nx, 1, 1.0 * nx, 1.0, 0.0, 0.0, 1, {E, 0.0, 0.5}});
    PlateState s;
    resetPlateState(m, s);
    for (int n = 1; n <= m.control.NPOIN; ++n) {
      const double x = m.nodes[n].x;
      s.ASDIS[kPlateFreedoms * (n - 1)] = x < 1.0 + 1e-12 ? eps * x : 2 * eps * x - eps;
    }
    std::vector<double> nodal;
    ASSERT_EQ(nodalResultants(m, s.ASDIS, nodal), kOk);
    for (int n = 1; n <= m.control.NPOIN; ++n) {
      const double x = m.nodes[n].x;
      // σxx = E·ε in the first element, 2·E·ε in the second (UX = 2ε·x - ε there).
      const double want = nx == 1 || x < 1.0 - 1e-12   ? E * eps
                          : x > 1.0 + 1e-12            ? 2 * E * eps
                                                       : 1.5 * E * eps;
      EXPECT_NEAR(nodal[kPlateStresses * (n - 1)], want, 1e-9 * E * eps)
          << nx << " elements, node " << n;
    }
  }
}

}  // namespace
}  // namespace tavro
