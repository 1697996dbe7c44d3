/*
 * Writes the sections of the curve data file for each pile group in turn: pile properties, p-y
 * springs, axial springs and, outside plane runs, torsional springs, each opened by an integer
 * record of group, count and kind. Each spring sits at a node at a segment end. It sums, through
 * sumHalfSegments, the half-segment force curves of the segments on both sides, so the head and
 * tip nodes get one half only. Every record goes through writeItems, which writes the same items
 * either as one unformatted record or as formatted text. The p-y path must prepare the shared
 * evaluation context in w before pyHalfSegment reads it.
 */
#include "report/curve_data_file.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "io/channels.h"
#include "io/numeric.h"
#include "report/section_along.h"
#include "soil/input_curves.h"
#include "soil/load_transfer.h"
#include "soil/transfer_curves.h"

namespace tavro {

namespace {

// Both values pass through single, so they carry the precision of their float literals.
constexpr double kSoilTolerance = single(1.0E-6f);
constexpr double kSpringPi = single(3.1415927f);
// The kind is the third item of each section's header record.
constexpr int kSpringKindProperties = 0;
constexpr int kSpringKindPy = 1;
constexpr int kSpringKindAxial = 2;
constexpr int kSpringKindTorsion = 3;

// ---- Records: a text line through its layout, or one unformatted record of the same items --

void writeItems(const AnalysisModel& m, const char* layout, const std::vector<LayoutValue>& v) {
  // A nonzero curveDataBinary writes the items without the layout, so both forms hold the same
  // values.
  if (m.control.curveDataBinary != 0) {
    channelAppendUnformatted(kCurveDataFile, v);
    return;
  }
  std::string text;
  formatRecords(text, layout, v);
  channelAppend(kCurveDataFile, text);
}

void writeIntegers(const AnalysisModel& m, std::initializer_list<int> values) {
  std::vector<LayoutValue> v;
  for (int i : values) v.emplace_back(i);
  writeItems(m, "(3I10)", v);
}

void writeReals(const AnalysisModel& m, std::initializer_list<double> values) {
  std::vector<LayoutValue> v;
  for (double x : values) v.emplace_back(x);
  // Ten blank columns, then up to six reals of 15 characters each.
  writeItems(m, "(1P,10X,6(1X,G15.8))", v);
}

void writeNode(const AnalysisModel& m, int c, double x) {
  writeItems(m, "(I10,F10.4)", {LayoutValue(c), LayoutValue(x)});
}

/// The flag record of a p-y spring: 1 with 2n - 1 points, or 0 and 0, and the criterion.
void writeCurveFlags(const AnalysisModel& m, bool soil, int n, int criterion) {
  // The 2n - 1 count is the number of points that writeMirroredCurve writes, n - 1 negative and n
  // positive, so n = 3 gives 5.
  writeIntegers(m, {soil ? 1 : 0, soil ? 2 * n - 1 : 0, criterion});
}

/// The spring as a point-symmetric curve through its first point: (-y, -v) from the last point
/// down to the second, then (y, v) from the first; `positive` is the branch of the second half
/// (the same spring, or one with a tip term added).
void writeMirroredCurve(const AnalysisModel& m, const SpringCurve& s, const SpringCurve& positive) {
  // k numbers the points from 1 straight across both branches. The first loop stops at the second
  // point, so the first point is written once, on the positive branch only. Adding 0.0 turns a
  // negated zero into +0.0.
  int k = 0;
  for (int i = s.n; i >= 2; --i) {
    writeItems(m, "(1P,I10,2(1X,G15.8))",
               {LayoutValue(++k), LayoutValue(-s.y[i] + 0.0), LayoutValue(-s.v[i] + 0.0)});
  }
  for (int i = 1; i <= positive.n; ++i) {
    writeItems(m, "(1P,I10,2(1X,G15.8))",
               {LayoutValue(++k), LayoutValue(positive.y[i]), LayoutValue(positive.v[i])});
  }
}

int segmentsOf(const AnalysisModel& m) {
  // At least one segment, so h = L / N never divides by zero.
  return m.curveData.nCurvePoints >= 1 ? m.curveData.nCurvePoints : 1;
}

double lengthOf(const AnalysisModel& m, int property) {
  // A property outside 1..kMaxPileProperties gives length 0, which makes every segment length 0.
  return property >= 1 && property <= kMaxPileProperties ? m.pileProperties[property].length
                                                          : 0.0;
}

/// The first layer whose bottom lies below x; 0 when there is none.
int layerBelow(const SoilProfile& p, double x) {
  // Returns 0 when x lies at or below every layer bottom, and callers must handle that index.
  for (int k = 1; k <= p.nLayers; ++k) {
    if (p.layerBottom[k] > x) return k;
  }
  return 0;
}

/// Force of v along s at deflection y: between the first point from the second on whose
/// deflection is not below y and the point before it.
double forceAt(const SpringCurve& s, double y) {
  // An empty curve gives 0 and a single point gives a constant. Beyond either end the outermost
  // segment is extended. For example, with (0,0), (2,4), (4,8) and y = 1, j stays 2, dy = 2 and
  // the force is 0 + 1 × 4 / 2 = 2. A zero dy returns v[j] rather than dividing by zero.
  if (s.n < 1) return 0.0;
  if (s.n == 1) return s.v[1];
  int j = 2;
  while (j < s.n && s.y[j] < y) ++j;
  const double dy = s.y[j] - s.y[j - 1];
  if (dy == 0.0) return s.v[j];
  return s.v[j - 1] + (y - s.y[j - 1]) * (s.v[j] - s.v[j - 1]) / dy;
}

/// The deflections of the p-y springs: list A when it is on, otherwise none (the criteria's
/// default 17).
int requestedSpringPoints(const AnalysisModel& m, CurveOutputWork& w) {
  PyEvaluationContext& ctx = w.context;
  const CurveDataOptions& o = m.curveData;
  int n = 0;
  // The count is capped at kMaxSpringPoints, and a negative count becomes 0.
  if (o.listAOn == 1) n = o.nListA < kMaxSpringPoints ? o.nListA : kMaxSpringPoints;
  if (n < 0) n = 0;
  ctx.requestedPoints = n;
  // Entries past n are zeroed, so no deflection from an earlier group remains in the context.
  for (int i = 1; i <= kMaxOutputCurvePoints; ++i) {
    ctx.requestedDeflections[i] = i <= n ? o.listA[i] : 0.0;
  }
  // With no list A, requestedPoints stays 0, which tells the evaluators to choose their own
  // deflections.
  return n > 0 ? n : kDefaultCurvePoints;
}

/// A half-segment curve at x in a user-curve layer, from the group's input curve set as the
/// analysis reads it: between the two curves that bracket x, p linear in the coordinate; with
/// the multipliers and depth factors applied as the criteria apply them to their output.
/// Without list A the deflections are 17 equal steps up to the farthest last deflection of the
/// two curves. False when the group has no set or the set does not reach x.
bool userLayerHalfCurve(const CurveOutputInputs& in, const CurveOutputWork& w, double x, int Q,
                        SpringCurve& out) {
  const AnalysisModel& m = in.model;
  const PyEvaluationContext& ctx = w.context;
  // The sign of the set number is dropped, so -1 selects set 1, while 0 selects no set and gives
  // no soil.
  const int s = std::abs(ctx.group.pyCurveSet);
  if (s < 1 || s > m.nPyCurveSets || s > kMaxPyCurveSets) return false;
  const PyCurveSet& set = m.pyCurveSets[s];
  if (set.nCurves < 1) return false;
  const CurvePair pair = curvePairAt(set, x);
  if (!pair.reached()) return false;
  const PyCurve& lo = set.curves[pair.lo];
  const PyCurve& hi = set.curves[pair.hi];
  const double loLast = lo.nPoints >= 1 ? lo.points[lo.nPoints].y : 0.0;
  const double hiLast = hi.nPoints >= 1 ? hi.points[hi.nPoints].y : 0.0;
  const double yMax = loLast > hiLast ? loLast : hiLast;
  DepthFactors f{0, 1.0, 1.0};
  if (m.control.depthFactorsOn == 1) f = lookupDepthFactors(m, ctx.group.depthFactorSet, x);
  // t weights the lower curve. With curves at 5 and 15 and x = 8.75, t = 0.625 and p = pHi - 0.625
  // (pHi - pLo); for 10 y and 30 y this is 17.5 y. When both indices match, t = 0 and the single
  // curve is used.
  const double t = pair.lo == pair.hi ? 0.0 : (hi.x - x) / (hi.x - lo.x);
  out.n = Q;
  for (int i = 1; i <= Q; ++i) {
    // Without list A, Q is kDefaultCurvePoints, so the last step reaches exactly yMax.
    const double y = ctx.requestedPoints > 0 ? ctx.requestedDeflections[i]
                                             : yMax * (i - 1) / (kDefaultCurvePoints - 1);
    const double pHi = pOnCurve(hi, y);
    const double p = pHi - t * (pHi - pOnCurve(lo, y));
    // p is read at the unscaled deflection, and only then are both axes scaled.
    out.y[i] = y * ctx.group.yMultiplier * f.yFactor;
    out.v[i] = p * ctx.group.pMultiplier * f.pFactor;
  }
  return true;
}

/// What one segment middle gives a p-y spring.
struct HalfSegment {
  bool soil;
  int criterion;
  SpringCurve curve;  // force of half a segment
};

ErrorCode pyHalfSegment(const CurveOutputInputs& in, CurveOutputWork& w, int g, double x,
                        double h, int Q, HalfSegment& out) {
  PyEvaluationContext& ctx = w.context;
  const PileTableRow& pile = in.piles[g];
  // Resetting first means every early return leaves no soil and an empty curve.
  out = HalfSegment{};
  // k is the layer that holds x, and 0 means no layer, so the half segment has no soil.
  const int k = placeCurveNode(in, w, g, x);
  const double z = x - pile.ground - pile.x;
  ctx.stored = {z, false, 0};
  ctx.curve.nPoints = 0;
  if (k == 0) return kOk;
  if (in.profile.layerType[k] == kUserCurves) {
    out.criterion = kUserCurves;
    // Above the ground, or where the set does not reach x, the half segment has no soil but still
    // records the criterion.
    if (z < kSoilTolerance || !userLayerHalfCurve(in, w, x, Q, out.curve)) return kOk;
    out.soil = true;
  } else {
    PyEvaluation e{in.model, in.profile, ctx, w.equivalentDepths, w.nodes};
    if (ErrorCode rc = evaluateLayerCurves(e); rc != kOk) return rc;
    out.criterion = ctx.stored.criterion;
    out.soil = ctx.stored.hasSoil && ctx.curve.nPoints >= 1;
    out.curve.n = ctx.curve.nPoints;
    for (int i = 1; i <= out.curve.n; ++i) {
      out.curve.y[i] = ctx.curve.y[i];
      out.curve.v[i] = ctx.curve.p[i];
    }
  }
  // Multiplying by h/2 turns force per length into the force of half a segment; for h = 2.5 the
  // factor is 1.25.
  for (int i = 1; i <= out.curve.n; ++i) out.curve.v[i] *= 0.5 * h;
  return kOk;
}

// ---- The load-transfer springs ------------------------------------------------------------

struct TransferSection {
  int kind;  // 2 axial, 3 torsional
  const TipChecks& checks;
};

ErrorCode writeTransferSprings(const CurveOutputInputs& in, int g, const TransferSection& sec) {
  const AnalysisModel& m = in.model;
  const SoilProfile& soil = in.profile;
  const PileTableRow& pile = in.piles[g];
  const int N = segmentsOf(m);
  const int property = pile.property;
  const double L = lengthOf(m, property);
  const double h = L / N;
  const bool english = englishUnits(m);
  const bool torsion = sec.kind == kSpringKindTorsion;
  const TransferInputs tin{m, soil, in.sections, in.piles};
  TransferPile tip = transferPile(tin, property);
  tip.vert = pile.x;
  const SideTransferRule rule{tip.pileType, english, 0.0};

  // The count is N + 1 because there is one spring per node, head and tip included.
  writeIntegers(m, {g, N + 1, sec.kind});
  SpringCurve previous{};
  SpringCurve current{};
  bool currentSoil = false;
  bool previousSoil = false;
  double lastPhiDeg = 0.0;
  for (int c = 1; c <= N + 1; ++c) {
    // Node c lies at the top of segment c, whose middle is half a segment lower.
    writeNode(m, c, pile.x + (c - 1) * h);
    previousSoil = currentSoil;
    const double s = (c - 0.5) * h;
    const double middle = pile.x + s;
    // At the tip node, c = N + 1, this middle lies half a segment past the tip, so the tip's flag
    // follows the depth there.
    currentSoil = middle - pile.ground - pile.x >= kSoilTolerance;
    writeItems(m, "(3I10)",
               {LayoutValue(currentSoil ? 1 : 0), LayoutValue(currentSoil ? 19 : 0)});
    SpringCurve out{};
    SpringCurve positive{};
    if (c <= N) {
      current = SpringCurve{};
      if (currentSoil) {
        TransferPoint point{};
        point.depth = middle;
        const int k = layerBelow(soil, middle);
        // When no layer lies below the middle, the soil type of layer 1 is used.
        point.soilType = transferSoilType(soil.layerType[k >= 1 ? k : 1]);
        const double D = sectionValuesAt(m, in.sections, property, s).width;
        if (ErrorCode rc = fillTransferPoint(soil, rule, D, false, point); rc != kOk) return rc;
        // The friction angle of the deepest soil segment is kept for the tip curve.
        lastPhiDeg = point.phiDeg;
        const double R = 0.5 * D;
        current.n = kTransferCurvePoints;
        for (int i = 1; i <= kTransferCurvePoints; ++i) {
          const double zi = point.curve.z[i];
          const double ti = point.curve.t[i];
          // For torsion, rotation is z / R and torque is t · (h/2) · πD · R; otherwise the force
          // is t · πD · h/2. With D = 2 and h = 2.5, that factor is about 7.854 and R = 1.
          current.y[i] = torsion ? zi / R : zi;
          current.v[i] = torsion ? ti * 0.5 * h * (kSpringPi * D) * R : ti * 0.5 * kSpringPi * D * h;
        }
        // The previous half is added only when that segment was in soil; otherwise the node
        // carries the current half alone.
        out = previousSoil ? sumHalfSegments(previous, current) : current;
      }
      previous = current;
      positive = out;
    } else {
      // The tip node carries only the lower half of the last segment.
      out = previous;
      positive = out;
      TipCurve tipCurve{};
      if (ErrorCode rc = buildTipCurve(soil, tip, english, false, lastPhiDeg, sec.checks, tipCurve);
          rc != kOk) {
        return rc;
      }
      // The tip load goes on the positive branch of the axial spring alone, while its mirrored
      // negative branch stays unchanged.
      if (!torsion) {
        for (int i = 1; i <= positive.n; ++i) positive.v[i] += tipForceAt(tipCurve.curve, positive.y[i]);
      }
    }
    // A zero flag announced no points, so none are written.
    if (!currentSoil) continue;
    // This happens only at the tip, when the last segment had no soil. The tables are still zero
    // from value-initialization, so a spring of zeros is written.
    if (out.n < kTransferCurvePoints) {
      // A node whose neighbouring halves have no soil: a spring of zeros.
      out.n = positive.n = kTransferCurvePoints;
    }
    writeMirroredCurve(m, out, positive);
  }
  return kOk;
}

}  // namespace

SpringCurve sumHalfSegments(const SpringCurve& previous, const SpringCurve& current) {
  if (previous.n < 1) return current;
  if (current.n < 1) return previous;
  // The axis is the curve that ends at the smaller deflection, and a tie picks current. For
  // example, previous (0,0),(1,1),(2,2) and current (0,0),(2,4),(4,8) give 0, 1 + 2 and 2 + 4
  // along previous.
  const bool previousAxis = current.y[current.n] > previous.y[previous.n];
  const SpringCurve& axis = previousAxis ? previous : current;
  const SpringCurve& other = previousAxis ? current : previous;
  SpringCurve out = axis;
  for (int i = 1; i <= axis.n; ++i) out.v[i] = axis.v[i] + forceAt(other, axis.y[i]);
  return out;
}

void writePileProperties(const CurveOutputInputs& in, int g) {
  const AnalysisModel& m = in.model;
  const PileTableRow& pile = in.piles[g];
  const int N = segmentsOf(m);
  const double L = lengthOf(m, pile.property);
  const double h = L / N;
  const bool plane = m.control.analysisType == 2;
  writeIntegers(m, {g, N, kSpringKindProperties});
  writeReals(m, {L});
  if (plane) {
    writeReals(m, {pile.planeX, pile.planeY});
    // For a plane slope of 0, theta is π/2 and the axes come out as (0,1) and (-1,0).
    const double theta = 0.5 * m.PI - pile.planeSlope;
    writeReals(m, {std::cos(theta), std::sin(theta)});
    writeReals(m, {-std::sin(theta), std::cos(theta)});
  } else {
    writeReals(m, {pile.x, pile.y, pile.z});
    const double sa = std::sin(pile.alpha), ca = std::cos(pile.alpha);
    const double sb = std::sin(pile.beta), cb = std::cos(pile.beta);
    // The rows are the local axes; with alpha = beta = 0 they are (0,1,0), (-1,0,0) and (0,0,1).
    writeReals(m, {sb, ca * cb, sa * cb});
    writeReals(m, {-cb, ca * sb, sa * sb});
    writeReals(m, {0.0, -sa, ca});
  }
  for (int s = 1; s <= N; ++s) {
    // Segment middles: for h = 2.5 these are 1.25, 3.75, 6.25 and so on.
    const double along = (s - 0.5) * h;
    writeNode(m, s, pile.x + along);
    const SectionValuesAt v = sectionValuesAt(m, in.sections, pile.property, along);
    if (plane) {
      // A plane run writes four section values, and a three-dimensional run adds Iy and GJ.
      writeReals(m, {v.width, v.area, v.Iz, v.modulus});
    } else {
      writeReals(m, {v.width, v.area, v.Iz, v.Iy, v.modulus, v.GJ});
    }
  }
}

ErrorCode writePySprings(const CurveOutputInputs& in, CurveOutputWork& w, int g) {
  const AnalysisModel& m = in.model;
  const PileTableRow& pile = in.piles[g];
  const int N = segmentsOf(m);
  const double h = lengthOf(m, pile.property) / N;
  // The mode and the current group are set before requestedSpringPoints and before any half
  // segment uses the context.
  w.context.mode = PyOutputMode::StoredCurve;
  makeCurveGroupCurrent(in, w, g);
  const int Q = requestedSpringPoints(m, w);
  writeIntegers(m, {g, N + 1, kSpringKindPy});
  HalfSegment previous{};
  HalfSegment current{};
  for (int c = 1; c <= N + 1; ++c) {
    const double xc = pile.x + (c - 1) * h;
    writeNode(m, c, xc);
    previous = current;
    current = HalfSegment{};
    SpringCurve out{};
    bool soil = false;
    // The tip node keeps the criterion of the last segment.
    int criterion = previous.criterion;
    if (c <= N) {
      if (ErrorCode rc = pyHalfSegment(in, w, g, xc + 0.5 * h, h, Q, current); rc != kOk) {
        return rc;
      }
      soil = current.soil;
      criterion = current.criterion;
      // A node whose lower segment has no soil gets flag 0, even if the segment above it had soil.
      if (soil) out = previous.soil ? sumHalfSegments(previous.curve, current.curve) : current.curve;
    } else {
      soil = previous.soil;
      out = previous.curve;
    }
    writeCurveFlags(m, soil, out.n, criterion);
    // Both branches come from the same curve, because p-y springs have no tip term.
    if (soil) writeMirroredCurve(m, out, out);
  }
  return kOk;
}

ErrorCode writeAxialSprings(const CurveOutputInputs& in, int g) {
  return writeTransferSprings(in, g, {kSpringKindAxial, kLoadSettlementTipChecks});
}

ErrorCode writeTorsionSprings(const CurveOutputInputs& in, int g) {
  return writeTransferSprings(in, g, {kSpringKindTorsion, kTorqueRotationTipChecks});
}

ErrorCode writeCurveDataSections(const CurveOutputInputs& in, CurveOutputWork& w) {
  const bool plane = in.model.control.analysisType == 2;
  // Groups are written in order 1..NPILES. The properties section returns no code, and an error in
  // a spring section stops the run, leaving the records already written in place.
  for (int g = 1; g <= in.piles.NPILES; ++g) {
    writePileProperties(in, g);
    if (ErrorCode rc = writePySprings(in, w, g); rc != kOk) return rc;
    if (ErrorCode rc = writeAxialSprings(in, g); rc != kOk) return rc;
    // Plane runs have no torsional springs.
    if (plane) continue;
    if (ErrorCode rc = writeTorsionSprings(in, g); rc != kOk) return rc;
  }
  return kOk;
}

}  // namespace tavro
