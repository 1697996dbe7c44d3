// A plate cap on the small pile group of the cap solver tests: a mesh of eight-node elements
// centred on the cap origin, the case's load at the origin and a pile point under every head.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "group/cap_test_fixture.h"
#include "plate/plate_axes.h"
#include "plate/plate_cap.h"
#include "plate/plate_piles.h"
#include "plate/plate_solution.h"
#include "plate/plate_test_fixture.h"

namespace tavro::testing {

class PlatePilesTest : public CapEquilibriumTest {
 protected:
  /// A plate of nx × ny eight-node elements spanning lx × ly centred on the origin, the load
  /// `global` (at the origin, global axes) as a concentrated load, and a pile point under every
  /// pile head.
  PlateModel capPlate(double lx, double ly, int nx, int ny, const PlateMaterial& material,
                      const Vector6& global) {
    MeshLayout layout;
    layout.nx = nx;
    layout.ny = ny;
    layout.lx = lx;
    layout.ly = ly;
    layout.material = material;
    PlateModel m = gridModel(layout);
    for (std::size_t n = 1; n < m.nodes.size(); ++n) {
      m.nodes[n].x -= 0.5 * lx;
      m.nodes[n].y -= 0.5 * ly;
    }
    m.concentratedLoads = {{0.0, 0.0, toPlate(global)}};
    m.control.NCLOD = 1;
    for (int g = 1; g <= piles->NPILES; ++g) {
      m.pilePoints.push_back({piles->rows[g].z, piles->rows[g].y, {}});
    }
    m.control.NCTSTI = piles->NPILES;
    m.control.IPILE = 1;
    locatePoints(m, m.concentratedLoads);
    locatePoints(m, m.pilePoints);
    return m;
  }

  /// Newton iterations at the full load until the plate converges; the pile terms of the last
  /// iterate are left in `terms` (evaluated once more at the converged displacement).
  ErrorCode solvePlate(const PlateModel& m, PlateState& st, PlatePileTerms& terms) {
    resetPileEvaluationWork(*work);
    PileEvaluationServices s = services();
    resetPlateState(m, st);
    FrontalWork frontal;
    PlateIterationNorms norms;
    const ElementTerms piles = [&](int e, const double*, ElementSystem& sys) {
      addPlatePileTerms(terms, e, sys);
      return kOk;
    };
    for (int k = 1; k <= 30; ++k) {
      std::vector<double> total(st.ASDIS.size());
      for (std::size_t i = 0; i < total.size(); ++i) total[i] = st.ASDIS[i] + st.TSDIS[i];
      if (const ErrorCode rc = evaluatePlatePiles(s, m, total, terms); rc != kOk) return rc;
      if (const ErrorCode rc = plateIteration(m, {}, 1.0, piles, st, frontal, norms); rc != kOk) {
        return rc;
      }
      if (k > 1 && plateIterationConverged(norms)) {
        for (std::size_t i = 0; i < total.size(); ++i) st.ASDIS[i] += st.TSDIS[i];
        return evaluatePlatePiles(s, m, st.ASDIS, terms);
      }
    }
    return kFlexibleCapModelError;
  }

  static int nodeAt(const PlateModel& m, double x, double y) {
    for (std::size_t n = 1; n < m.nodes.size(); ++n) {
      if (std::fabs(m.nodes[n].x - x) < 1e-9 && std::fabs(m.nodes[n].y - y) < 1e-9) {
        return static_cast<int>(n);
      }
    }
    return 0;
  }
  static Vector6 nodeDisplacement(const PlateState& st, int n) {
    Vector6 d{};
    for (int a = 0; a < 6; ++a) d[a] = st.ASDIS[static_cast<std::size_t>(6 * (n - 1) + a)];
    return d;
  }

  /// The head force of pile g for the rigid cap displacement D at the origin.
  Vector6 rigidHeadForce(int g, const Vector6& D) {
    PileEvaluationServices s = services();
    PileTransformation& t = s.work.transformation;
    formPileTransformation(*piles, g, t);
    Vector6 dHead{};
    multiply6(dHead.data(), t.originToHead.data(), D.data(), 1);
    PileHeadState head;
    int flag = 0;
    EXPECT_EQ(evaluatePile(s, g, dHead, head, flag), kOk);
    return head.fGlobal;
  }
};

inline constexpr int kListing = 60, kStepData = 61, kLog = 62;

/// The same with the plate channels of a flexible cap open in the temporary directory.
class PlateCapTestBase : public PlatePilesTest {
 protected:
  void SetUp() override {
    PlatePilesTest::SetUp();
    for (int channel : {kListing, kStepData, kLog}) {
      ASSERT_TRUE(openChannel(channel, dir.file(std::to_string(channel)), OpenMode::TextOutput));
    }
  }

  ErrorCode solveCap(const PlateModel& plate, const Vector6& load, CapSolution& out,
                     PlateCapResult& result) {
    resetPileEvaluationWork(*work);
    PileEvaluationServices s = services();
    const PlateChannels ch{kListing, kStepData, kLog, 0, 0};
    return solvePlateCap(s, plate, ch, {false, 1, 1, load}, out, result);
  }

  /// The lines of `channel` that start with `prefix`.
  std::vector<std::string> linesStarting(int channel, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : lines(channel)) {
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
  }
};

}  // namespace tavro::testing
