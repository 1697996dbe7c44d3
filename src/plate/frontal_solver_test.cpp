/*
 * Checks the frontal solver against a dense elimination of the same element systems: plateSource
 * gives the plate's own systems, denseFrom assembles them into one matrix, and expectSameAsDense
 * compares solution, assembled right-hand side and reactions. The cases cover 4-, 8- and 9-node
 * elements with forward and reversed numbering, unsymmetric systems with negative pivots,
 * reactions that balance a corner-supported plate, singular systems reported in the listing, a
 * front counted too narrow, and one work area reused across solutions.
 */
#include "plate/frontal_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "io/channels.h"
#include "plate/plate_test_fixture.h"
#include "test_support.h"

namespace tavro {
namespace {

using testing::DenseSystem;
using testing::MeshLayout;

// The largest magnitude, used to scale the tolerances; 0 for an empty vector.
double largest(const std::vector<double>& v) {
  double big = 0.0;
  for (double x : v) big = std::max(big, std::fabs(x));
  return big;
}

// The plate's own element systems at load factor 1.
ElementSource plateSource(const PlateModel& m) {
  // Captures the model by reference, so the model must outlive the returned source.
  return [&m](int e, ElementSystem& s) {
    const ErrorCode rc = elementStiffness(m, e, 0, s);
    if (rc != kOk) return rc;
    addElementLoads(m, e, 1.0, s);
    return kOk;
  };
}

// The system of `source` assembled densely.
DenseSystem denseFrom(const PlateModel& m, const ElementSource& source) {
  DenseSystem d;
  d.size = kPlateFreedoms * m.control.NPOIN;
  d.K.assign(static_cast<std::size_t>(d.size * d.size), 0.0);
  d.f.assign(static_cast<std::size_t>(d.size), 0.0);
  ElementSystem s;
  for (int e = 1; e <= m.control.NELEM; ++e) {
    EXPECT_EQ(source(e, s), kOk);
    const PlateElement& el = m.elements[e];
    // Element freedom i is freedom i % 6 of its node i / 6; for example, i = 14 is freedom 2 (from
    // 0) of the element's third node.
    auto global = [&](int i) {
      return kPlateFreedoms * (el.nodes[i / kPlateFreedoms] - 1) + i % kPlateFreedoms;
    };
    for (int i = 0; i < s.size; ++i) {
      d.f[global(i)] += s.r[i];
      for (int j = 0; j < s.size; ++j) d.k(global(i), global(j)) += s.k(i, j);
    }
  }
  return d;
}

// Restrains UX, UY and UZ at the four corners of a grid model.
void holdCorners(PlateModel& m, const MeshLayout& layout) {
  for (int n = 1; n <= m.control.NPOIN; ++n) {
    // Removing the layout's skew puts the corner nodes back at x = 0 or x = lx, so the same test
    // finds the corners of a skewed mesh.
    const double x = m.nodes[n].x - layout.skew * m.nodes[n].y, y = m.nodes[n].y;
    const bool cornerX = std::fabs(x) < 1e-12 || std::fabs(x - layout.lx) < 1e-12;
    const bool cornerY = std::fabs(y) < 1e-12 || std::fabs(y - layout.ly) < 1e-12;
    // Only the three translations are held; the rotations stay free.
    if (cornerX && cornerY) m.restraints.push_back({n, {1, 1, 1, 0, 0, 0}, {}});
  }
}

// Compares the frontal solution of `source` with a dense solve of the same system.
void expectSameAsDense(const PlateModel& m, const ElementSource& source, const char* label) {
  const std::vector<bool> held = restrainedFreedoms(m);
  FrontalWork work;
  FrontalResult out;
  ASSERT_EQ(frontalSolve(m, held, source, 0, work, out), kOk) << label;
  DenseSystem d = denseFrom(m, source);
  // The dense solve returns an empty vector when the system is singular.
  const std::vector<double> u = testing::denseSolve(d, held);
  ASSERT_FALSE(u.empty()) << label << ": the dense system is singular";
  const double big = largest(u);
  for (int i = 0; i < d.size; ++i) {
    EXPECT_NEAR(out.solution[i], u[i], 1e-9 * big) << label << ", freedom " << i + 1;
    EXPECT_NEAR(out.residual[i], d.f[i], 1e-12 * largest(d.f)) << label;
  }
  const std::vector<double> Ku = testing::times(d, u);
  for (int i = 0; i < d.size; ++i) {
    // At held freedoms the expected reaction is K·u - f; everywhere else it is zero, as
    // FrontalResult states.
    const double want = held[i] ? Ku[i] - d.f[i] : 0.0;
    EXPECT_NEAR(out.reactions[i], want, 1e-9 * largest(Ku)) << label << ", freedom " << i + 1;
  }
}

// Every kind of element, on meshes numbered row by row and in reverse.
TEST(FrontalSolver, SolvesAsADenseEliminationDoes) {
  struct Case {
    const char* label;
    MeshLayout layout;
    bool reversed;
  };
  const std::vector<Case> cases = {
      {"4-node", {4, 3, 2, 3.0, 2.0, 0.2, 0.0, 2}, false},
      {"8-node", {8, 3, 2, 3.0, 2.0, 0.2, 0.0, 2}, false},
      {"8-node, elements reversed", {8, 3, 2, 3.0, 2.0, 0.2, 0.0, 2}, true},
      {"9-node, 3 points", {9, 2, 3, 2.0, 3.0, 0.2, 0.0, 3}, false},
      {"9-node, elements reversed", {9, 2, 3, 2.0, 3.0, 0.2, 0.0, 3}, true},
  };
  for (const Case& c : cases) {
    PlateModel m = testing::gridModel(c.layout);
    if (c.reversed) {
      // Element 0 is not a real element, so the reversal starts at element 1. Reversing the order
      // changes each node's last element, so the marks are set again before solving.
      std::reverse(m.elements.begin() + 1, m.elements.end());
      markAppearances(m);
    }
    holdCorners(m, c.layout);
    for (int e = 1; e <= m.control.NELEM; ++e) {
      // Every element gets a different load, so an element system assembled at the wrong freedoms
      // would change the result.
      m.distributedLoads.push_back({e, {0.5 * e, -0.2, -3.0 + e, 0.1, 0.0, 0.05}});
    }
    m.concentratedLoads.push_back({1.3, 1.1, {2.0, -1.0, 5.0, 0.3, -0.2, 0.4}});
    locatePoints(m, m.concentratedLoads);
    expectSameAsDense(m, plateSource(m), c.label);
  }
}

TEST(FrontalSolver, SolvesUnsymmetricSystemsWithNegativePivots) {
  // Element matrices of no structure: unsymmetric, with a dominant diagonal that is negative
  // in every other element, over a mesh with a node held in all freedoms.
  PlateModel m = testing::gridModel({8, 3, 2, 3.0, 2.0, 0.0, 0.0, 2});
  m.restraints.push_back({1, {1, 1, 1, 1, 1, 1}, {}});
  const ElementSource source = [](int e, ElementSystem& s) {
    // 48 is 8 nodes times 6 freedoms.
    s.clear(48);
    const double sign = e % 2 == 0 ? -1.0 : 1.0;
    for (int i = 0; i < s.size; ++i) {
      for (int j = 0; j < s.size; ++j) {
        s.k(i, j) = std::sin(0.37 * i + 1.91 * j + 0.5 * e) * 0.3;
      }
      // The diagonal magnitude of 20 to 26 is larger than the 47 off-diagonal terms of at most 0.3
      // each (14.1 in all). The pivots therefore stay away from zero while their sign alternates
      // between elements.
      s.k(i, i) = sign * (20.0 + i % 7);
      s.r[i] = std::cos(0.11 * i * e);
    }
    return kOk;
  };
  expectSameAsDense(m, source, "unsymmetric");
}

TEST(FrontalSolver, SupportReactionsBalanceTheLoad) {
  // A plate held at its corners under a uniform load: the supports push back with the whole
  // load and its moments about both axes.
  const MeshLayout layout{8, 4, 3, 4.0, 3.0, 0.15, 0.0, 2};
  PlateModel m = testing::gridModel(layout);
  holdCorners(m, layout);
  const double q = -2.5;
  for (int e = 1; e <= m.control.NELEM; ++e) m.distributedLoads.push_back({e, {0, 0, q, 0, 0, 0}});
  FrontalWork work;
  FrontalResult out;
  ASSERT_EQ(frontalSolve(m, restrainedFreedoms(m), plateSource(m), 0, work, out), kOk);
  double force = 0.0, aboutY = 0.0, aboutX = 0.0;
  for (int n = 1; n <= m.control.NPOIN; ++n) {
    // Freedom 2 (from 0) is the vertical translation held at the corners.
    const double r = out.reactions[kPlateFreedoms * (n - 1) + 2];
    force += r;
    aboutY += r * m.nodes[n].x;
    aboutX += r * m.nodes[n].y;
  }
  // For lx = 4 and ly = 3, the load is -2.5 × 12 = -30. The supports must then give a force of 30
  // and moments of 60 about Y and 45 about X, since the load acts at the centre (2, 1.5).
  const double load = q * layout.lx * layout.ly;
  EXPECT_NEAR(force, -load, 1e-6 * std::fabs(load));
  EXPECT_NEAR(aboutY, -load * layout.lx / 2, 1e-6 * std::fabs(load));
  EXPECT_NEAR(aboutX, -load * layout.ly / 2, 1e-6 * std::fabs(load));
  for (int g = 0; g < kPlateFreedoms * m.control.NPOIN; ++g) {
    // Each freedom has a zero in one of the two results: held freedoms do not move, and free
    // freedoms have no reaction.
    EXPECT_EQ(restrainedFreedoms(m)[g] ? out.solution[g] : out.reactions[g], 0.0);
  }
}

TEST(FrontalSolver, ASingularSystemIsReportedWithItsFreedom) {
  testing::TempDir dir;
  const int listing = 40;
  struct Case {
    const char* label;
    bool plate;        // the plate unsupported, or a system missing one freedom
    const char* line;  // the pivot record, or its start
  };
  const std::vector<Case> cases = {
      {"a plate on no support", true,
       "    NEGATIVE OR ZERO PIVOT ENCOUNTERED FOR VARIABLE NO. "},
      {"freedom 4 of node 3 without stiffness", false,
       "    NEGATIVE OR ZERO PIVOT ENCOUNTERED FOR VARIABLE NO.   16 OF VALUE      0.000000E+00"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(openChannel(listing, dir.file("lst"), OpenMode::TextOutput));
    const PlateModel m = testing::gridModel({8, 2, 2, 2.0, 2.0, 0.1, 0.0, 2});
    const ElementSource identity = [&m](int e, ElementSystem& s) {
      s.clear(48);
      for (int i = 0; i < s.size; ++i) {
        const int node = m.elements[e].nodes[i / kPlateFreedoms];
        // The zero diagonal sits at global freedom 6 × (3 - 1) + 3 = 15. The record reports it as
        // variable 16 with the value 0.
        s.k(i, i) = node == 3 && i % kPlateFreedoms == 3 ? 0.0 : 1.0;
        s.r[i] = 1.0;
      }
      return kOk;
    };
    FrontalWork work;
    FrontalResult out;
    clearErrorDetail();
    const ErrorCode rc = frontalSolve(m, restrainedFreedoms(m),
                                      c.plate ? plateSource(m) : identity, listing, work, out);
    EXPECT_EQ(rc, kFlexibleCapModelError) << c.label;
    EXPECT_NE(errorDetail().find("SINGULAR SYSTEM AT NODE"), std::string::npos) << c.label;
    clearErrorDetail();
    closeChannel(listing);
    const std::vector<std::string> lines = testing::readLines(dir.file("lst"));
    // The solver stops at the first bad pivot, so the listing holds exactly one record.
    ASSERT_EQ(lines.size(), 1u) << c.label;
    EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << c.label << ": " << lines[0];
  }
}

TEST(FrontalSolver, AModelWithoutItsAppearancesMarkedIsRefused) {
  // A front counted too narrow cannot hold the model's freedoms.
  PlateModel m = testing::gridModel({8, 3, 3, 3.0, 3.0, 0.0, 0.0, 2});
  holdCorners(m, {8, 3, 3, 3.0, 3.0});
  // Twelve slots hold the freedoms of two nodes, while one 8-node element needs 48. The slots run
  // out, and the solver returns the internal error instead of the singular-system code.
  m.maxFrontWidth = 12;
  FrontalWork work;
  FrontalResult out;
  clearErrorDetail();
  EXPECT_EQ(frontalSolve(m, restrainedFreedoms(m), plateSource(m), 0, work, out), kInternalError);
  clearErrorDetail();
}

TEST(FrontalSolver, ASecondSolutionReadsNothingOfTheFirst) {
  // The same work area through two systems: the second solution is that of the second system
  // alone.
  const MeshLayout layout{8, 3, 2, 3.0, 2.0, 0.2, 0.0, 2};
  PlateModel first = testing::gridModel(layout);
  holdCorners(first, layout);
  first.distributedLoads.push_back({2, {0, 0, -4.0, 0, 0, 0}});
  // The copy keeps the same mesh and restraints; only the distributed load differs, on element 5
  // instead of element 2.
  PlateModel second = first;
  second.distributedLoads[0] = {5, {1.0, 0, 2.0, 0, 0, 0}};
  FrontalWork work, fresh;
  FrontalResult out, alone;
  ASSERT_EQ(frontalSolve(first, restrainedFreedoms(first), plateSource(first), 0, work, out), kOk);
  ASSERT_EQ(frontalSolve(second, restrainedFreedoms(second), plateSource(second), 0, work, out),
            kOk);
  ASSERT_EQ(frontalSolve(second, restrainedFreedoms(second), plateSource(second), 0, fresh, alone),
            kOk);
  // Exact equality is expected because the reused work area is reset before it is read, so both
  // runs do the same arithmetic in the same order.
  EXPECT_EQ(out.solution, alone.solution);
  EXPECT_EQ(out.reactions, alone.reactions);
}

}  // namespace
}  // namespace tavro
