#include "report/curve_data_file.h"

#include <cmath>

#include "io/channels.h"
#include "io/numeric.h"
#include "report/curve_data_reader.h"
#include "report/curve_output_test_fixture.h"
#include "soil/load_transfer.h"
#include "soil/transfer_curves.h"

namespace tavro {
namespace {

using testing::CurveDataFile;
using testing::CurveDataSpring;

// One pile, head at x = 0, 10 long in 4 segments (h = 2.5), width 2, in weak rock whose ground
// lies 100 above the head: every segment middle is deeper than 3b, so the p-y curve is the same
// along the pile (pu = 5.2 x 2 x qu/2 x b = 20.8, reached from 16 yrm = 0.016 on; the initial
// line Mir y = 500 Er y below yA, about 5.7E-6). Side friction 1 and tip resistance 10 given.
class CurveDataSections : public testing::CurveOutputFixture {
 protected:
  void SetUp() override {
    CurveOutputFixture::SetUp();
    m->control.analysisType = 3;
    m->control.unitsCode = kEnglishUnits;
    m->pileProperties[1].pileType = 1;
    piles->NPILES = 1;
    (*piles)[1].ground = -100.0;
    (*piles)[1].y = 1.0;
    (*piles)[1].z = 2.0;
    SectionEnd& top = sections->sections[1][1].top;
    top.area = 3.0;
    top.Iz = 4.0;
    top.Iy = 5.0;
    top.GJ = 6.0;
    sections->sections[1][1].bottom = top;
    m->curveData.nCurvePoints = 4;
    m->curveData.listAOn = 1;
    m->curveData.nListA = 3;
    m->curveData.listA[1] = 1.0E-6;
    m->curveData.listA[2] = 0.016;
    m->curveData.listA[3] = 0.1;
    layer(kWeakRock, -100.0, 200.0, {0.01, 2.0, 0.0, 0.0, 0.0005, 1000.0, 0.0});
    for (int line = 1; line <= 2; ++line) {
      m->soilLayers[1].points[line][8] = 1.0;
      m->soilLayers[1].points[line][9] = 10.0;
    }
    buildSoilProfile(*m, testing::kPi, *profile);
  }

  /// Writes the file (header and sections) in the given form and reads it back.
  CurveDataFile writeAndRead(bool binary) {
    m->control.curveDataBinary = binary ? 1 : 0;
    const std::string file = dir.file(binary ? "curves.bin" : "curves.txt");
    EXPECT_TRUE(openChannel(kCurveDataFile, file,
                            binary ? OpenMode::UnformattedOutput : OpenMode::TextOutput));
    if (binary) {
      writeUnformatted(kCurveDataFile, piles->NPILES, 3, m->control.unitsCode);
    } else {
      writeRecord(kCurveDataFile, "(3I10)", piles->NPILES, 3, m->control.unitsCode);
    }
    auto w = curveOutputWorkFrom(*ctx, *cache);
    EXPECT_EQ(writeCurveDataSections(inputs(), *w), kOk);
    closeChannel(kCurveDataFile);
    return testing::readCurveDataFile(testing::readFile(file), binary);
  }
};

void expectNear(double actual, double expected, const std::string& what) {
  EXPECT_NEAR(actual, expected, 1.0E-7 * (1.0 + std::abs(expected))) << what;
}

/// A spring's mirrored points against its positive branch (y, v): (-y, -v) from the last down
/// to the second, then (y, v) from the first, numbered from 1; `tip` adds to the positive branch.
void expectMirrored(const CurveDataSpring& s, const std::vector<double>& y,
                    const std::vector<double>& v, const std::vector<double>& tip,
                    const std::string& what) {
  const std::size_t n = y.size();
  ASSERT_EQ(s.points.size(), 2 * n - 1) << what;
  std::size_t k = 0;
  for (std::size_t i = n; i >= 2; --i, ++k) {
    EXPECT_EQ(s.points[k].k, static_cast<int>(k + 1)) << what;
    expectNear(s.points[k].y, -y[i - 1], what + " negative y");
    expectNear(s.points[k].v, -v[i - 1], what + " negative v");
  }
  for (std::size_t i = 1; i <= n; ++i, ++k) {
    EXPECT_EQ(s.points[k].k, static_cast<int>(k + 1)) << what;
    expectNear(s.points[k].y, y[i - 1], what + " y");
    expectNear(s.points[k].v, v[i - 1] + (tip.empty() ? 0.0 : tip[i - 1]), what + " v");
  }
}

TEST(SumHalfSegments, AlongTheShorterCurveWithTheOtherInterpolated) {
  // previous (0,0) (1,1) (2,2); current (0,0) (2,4) (4,8): the current reaches further, so the
  // previous deflections carry the sum: 0, 1 + 2, 2 + 4. With the roles swapped the axis is
  // again the curve that ends first.
  SpringCurve a{3, {}, {}};
  SpringCurve b{3, {}, {}};
  for (int i = 1; i <= 3; ++i) {
    a.y[i] = i - 1.0;
    a.v[i] = i - 1.0;
    b.y[i] = 2.0 * (i - 1);
    b.v[i] = 4.0 * (i - 1);
  }
  for (const SpringCurve& s : {sumHalfSegments(a, b), sumHalfSegments(b, a)}) {
    ASSERT_EQ(s.n, 3);
    const double y[] = {0.0, 1.0, 2.0};
    const double v[] = {0.0, 3.0, 6.0};
    for (int i = 1; i <= 3; ++i) {
      EXPECT_DOUBLE_EQ(s.y[i], y[i - 1]);
      EXPECT_DOUBLE_EQ(s.v[i], v[i - 1]);
    }
  }
}

TEST_F(CurveDataSections, TextAndUnformattedFilesReadBackToTheSameValues) {
  const CurveDataFile text = writeAndRead(false);
  const CurveDataFile bin = writeAndRead(true);
  ASSERT_TRUE(text.ok);
  ASSERT_TRUE(bin.ok);
  EXPECT_EQ(bin.groups, 1);
  EXPECT_EQ(bin.analysisType, 3);
  EXPECT_EQ(bin.unitsCode, kEnglishUnits);
  ASSERT_EQ(text.group.size(), 1u);
  ASSERT_EQ(bin.group.size(), 1u);
  const testing::CurveDataGroup& t = text.group[0];
  const testing::CurveDataGroup& b = bin.group[0];

  // The pile properties laid out by hand: length, head, the axes of an upright pile, and per
  // segment its middle with width, area, Iz, Iy, E and GJ.
  EXPECT_EQ(b.propertiesHeader, (std::vector<int>{1, 4, 0}));
  EXPECT_EQ(b.length, 10.0);
  EXPECT_EQ(b.head, (std::vector<double>{0.0, 1.0, 2.0}));
  EXPECT_EQ(b.axes, (std::vector<std::vector<double>>{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}));
  ASSERT_EQ(b.segments.size(), 4u);
  for (int s = 1; s <= 4; ++s) {
    EXPECT_EQ(b.segments[s - 1].s, s);
    EXPECT_EQ(b.segments[s - 1].x, 2.5 * (s - 0.5));
    EXPECT_EQ(b.segments[s - 1].values,
              (std::vector<double>{2.0, 3.0, 4.0, 5.0, 3.0E7, 6.0}));
  }

  // Every value of the text file equals the unformatted one to the eight digits it prints.
  EXPECT_EQ(t.propertiesHeader, b.propertiesHeader);
  expectNear(t.length, b.length, "length");
  for (std::size_t i = 0; i < b.segments.size(); ++i) {
    expectNear(t.segments[i].x, b.segments[i].x, "segment x");
    for (std::size_t j = 0; j < 6; ++j) {
      expectNear(t.segments[i].values[j], b.segments[i].values[j], "segment value");
    }
  }
  for (int kind = 1; kind <= 3; ++kind) {
    EXPECT_EQ(t.springHeaders[kind], b.springHeaders[kind]) << kind;
    ASSERT_EQ(t.springs[kind].size(), b.springs[kind].size()) << kind;
    for (std::size_t c = 0; c < b.springs[kind].size(); ++c) {
      const CurveDataSpring& ts = t.springs[kind][c];
      const CurveDataSpring& bs = b.springs[kind][c];
      EXPECT_EQ(ts.node, bs.node);
      expectNear(ts.x, bs.x, "node x");
      EXPECT_EQ(ts.flags, bs.flags);
      ASSERT_EQ(ts.points.size(), bs.points.size());
      for (std::size_t k = 0; k < bs.points.size(); ++k) {
        EXPECT_EQ(ts.points[k].k, bs.points[k].k);
        expectNear(ts.points[k].y, bs.points[k].y, "point y");
        expectNear(ts.points[k].v, bs.points[k].v, "point v");
      }
    }
  }
}

// Equal half-segment curves along the pile: the inner springs are the whole segment's force
// h p, the two end springs half of it, at the deflections of list A.
TEST_F(CurveDataSections, PySpringsOfAUniformSoilSumTheHalfSegmentForces) {
  const CurveDataFile f = writeAndRead(true);
  ASSERT_TRUE(f.ok);
  const testing::CurveDataGroup& g = f.group[0];
  EXPECT_EQ(g.springHeaders[1], (std::vector<int>{1, 5, 1}));
  const double pu = single(5.2f) * 2.0 * 1.0 * 2.0;
  const std::vector<double> y{1.0E-6, 0.016, 0.1};
  const std::vector<double> p{500.0 * 1000.0 * 1.0E-6, pu, pu};
  ASSERT_EQ(g.springs[1].size(), 5u);
  for (int c = 1; c <= 5; ++c) {
    const CurveDataSpring& s = g.springs[1][c - 1];
    EXPECT_EQ(s.node, c);
    EXPECT_EQ(s.x, 2.5 * (c - 1));
    EXPECT_EQ(s.flags, (std::vector<int>{1, 5, kWeakRock})) << c;
    const double length = (c == 1 || c == 5) ? 1.25 : 2.5;
    std::vector<double> v;
    for (double pi : p) v.push_back(length * pi);
    expectMirrored(s, y, v, {}, "p-y node " + std::to_string(c));
  }
}

// The axial and torsional springs against the t-z curve of the soil at a segment middle (the
// same along this pile) and the q-w curve of the tip: the half-segment force is t pi D h / 2,
// its torque t (h/2) pi D (D/2) at the rotation z / (D/2); the tip node adds the tip load to the
// positive branch of the axial spring only.
TEST_F(CurveDataSections, LoadSettlementAndTorqueSpringsComeFromTheGeneratedCurves) {
  const CurveDataFile f = writeAndRead(false);
  ASSERT_TRUE(f.ok);
  const testing::CurveDataGroup& g = f.group[0];
  EXPECT_EQ(g.springHeaders[2], (std::vector<int>{1, 5, 2}));
  EXPECT_EQ(g.springHeaders[3], (std::vector<int>{1, 5, 3}));

  TransferPoint point{};
  point.depth = 1.25;
  point.soilType = transferSoilType(kWeakRock);
  const double D = 2.0;
  ASSERT_EQ(fillTransferPoint(*profile, {1, true, 0.0}, D, false, point), kOk);
  const TransferInputs tin{*m, *profile, *sections, *piles};
  TransferPile pile = transferPile(tin, 1);
  pile.vert = 0.0;
  TipCurve tip{};
  ASSERT_EQ(buildTipCurve(*profile, pile, true, false, point.phiDeg, kLoadSettlementTipChecks, tip),
            kOk);
  const double pi = single(3.1415927f);
  const double h = 2.5;
  std::vector<double> z, t, rotation, tipLoad;
  for (int i = 1; i <= kTransferCurvePoints; ++i) {
    z.push_back(point.curve.z[i]);
    t.push_back(point.curve.t[i]);
    rotation.push_back(point.curve.z[i] / (D / 2));
    tipLoad.push_back(tipForceAt(tip.curve, point.curve.z[i]));
  }
  for (int c = 1; c <= 5; ++c) {
    const double share = (c == 1 || c == 5) ? 1.0 : 2.0;
    std::vector<double> force, torque;
    for (double ti : t) {
      force.push_back(share * ti * 0.5 * pi * D * h);
      torque.push_back(share * ti * 0.5 * h * (pi * D) * (D / 2));
    }
    const CurveDataSpring& axial = g.springs[2][c - 1];
    const CurveDataSpring& torsion = g.springs[3][c - 1];
    EXPECT_EQ(axial.flags, (std::vector<int>{1, 19}));
    EXPECT_EQ(torsion.flags, (std::vector<int>{1, 19}));
    expectMirrored(axial, z, force, c == 5 ? tipLoad : std::vector<double>{},
                   "axial node " + std::to_string(c));
    expectMirrored(torsion, rotation, torque, {}, "torsion node " + std::to_string(c));
  }
}

// Ground at x = 3.75, soft clay from there to 7.5, user curves below. Segment middles: 1.25
// above the ground and 3.75 at it (no soil), 6.25 in the clay (z = 2.5), 8.75 in the user-curve
// layer. The group's set has curves at x = 5, p = 10 y, and x = 15, p = 30 y: at 8.75,
// p = 30 y - 0.625 (30 y - 10 y) = 17.5 y. Soft clay c = 1, gamma' = 0.01, e50 = 0.04, b = 2 at
// z = 2.5: pu = (3 + 0.025 + 0.625) 2 = 7.3, y50 = 0.2, p = 0.5 pu (y / y50)^(1/3).
TEST_F(CurveDataSections, SegmentsAboveTheGroundAndInAUserCurveLayer) {
  m->curveData.nListA = 2;
  m->curveData.listA[1] = 0.5;
  m->curveData.listA[2] = 1.0;
  m->nSoilLayers = 0;
  layer(kSoftClay, 3.75, 7.5, {0.01, 1.0, 0.0, 0.0, 0.04});
  layer(kUserCurves, 7.5, 20.0, {0.01, 1.0, 0.0, 0.0, 0.04});
  for (int k = 1; k <= 2; ++k) {
    for (int line = 1; line <= 2; ++line) {
      m->soilLayers[k].points[line][8] = 1.0;
      m->soilLayers[k].points[line][9] = 10.0;
    }
  }
  buildSoilProfile(*m, testing::kPi, *profile);
  (*piles)[1].ground = 3.75;
  m->nPyCurveSets = 1;
  PyCurveSet& set = m->pyCurveSets[1];
  set.nCurves = 2;
  const double xs[] = {5.0, 15.0};
  const double slopes[] = {10.0, 30.0};
  for (int i = 1; i <= 2; ++i) {
    set.curves[i].x = xs[i - 1];
    set.curves[i].nPoints = 2;
    set.curves[i].points[1] = {0.0, 0.0};
    set.curves[i].points[2] = {slopes[i - 1], 1.0};
  }
  const std::vector<double> y{0.5, 1.0};
  std::vector<double> clay, user;
  for (double yi : y) {
    clay.push_back(1.25 * 0.5 * 7.3 * std::cbrt(yi / 0.2));
    user.push_back(1.25 * 17.5 * yi);
  }

  struct Case {
    int set;
    std::vector<int> flags;  // flag per node
  };
  for (const Case& c : {Case{-1, {0, 0, 1, 1, 1}}, Case{0, {0, 0, 1, 0, 0}}}) {
    SCOPED_TRACE(c.set);
    (*piles)[1].pyCurveSet = c.set;
    const CurveDataFile f = writeAndRead(true);
    ASSERT_TRUE(f.ok);
    const std::vector<CurveDataSpring>& springs = f.group[0].springs[1];
    ASSERT_EQ(springs.size(), 5u);
    for (int node = 1; node <= 5; ++node) {
      const CurveDataSpring& s = springs[node - 1];
      const bool soil = c.flags[node - 1] == 1;
      ASSERT_EQ(s.flags[0], c.flags[node - 1]) << node;
      EXPECT_EQ(s.flags[1], soil ? 3 : 0) << node;
      if (!soil) {
        EXPECT_TRUE(s.points.empty()) << node;
      }
    }
    EXPECT_EQ(springs[2].flags[2], kSoftClay);
    // Node 3 holds the upper half of the clay segment alone.
    expectMirrored(springs[2], y, clay, {}, "node 3");
    if (c.set == 0) continue;
    EXPECT_EQ(springs[3].flags[2], kUserCurves);
    std::vector<double> sum;
    for (std::size_t i = 0; i < y.size(); ++i) sum.push_back(clay[i] + user[i]);
    expectMirrored(springs[3], y, sum, {}, "node 4");
    expectMirrored(springs[4], y, user, {}, "node 5");
  }
}

}  // namespace
}  // namespace tavro
