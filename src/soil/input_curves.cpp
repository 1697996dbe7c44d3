/*
 * Evaluates a pile's soil springs from the user's p-y curve sets. curvePairAt brackets a node's
 * coordinate between two curves of a set, and pOnCurve reads p at the node's deflection on each of
 * them. pointAt then blends the secant modulus, the reaction and the ultimate resistance linearly
 * by coordinate. userLayerCurves does this for the nodes of one user-curve layer, using the set
 * the group names, and sums the layer's resistance integral. evaluateInputCurves does it for every
 * node of the pile from a given set. Both write node moduli, reactions and movement loads, plus
 * the context's cap reaction and short flag.
 */
#include "soil/input_curves.h"

#include <cmath>
#include <string>

#include "io/channels.h"
#include "soil/py_node_loop.h"

namespace tavro {

// The scan starts at curve 2, so a coordinate above curve 1 still gets the pair {1, 2} and is
// extrapolated from them. With curves at X = 10, 20, 40: x = 30 passes curve 2 and stops at curve
// 3, giving {2, 3}. x = 20 gives {2, 2}, and x = 41 runs off the end, giving {0, 0}.
CurvePair curvePairAt(const PyCurveSet& set, double x) {
  const int n = set.nCurves;
  if (n < 1) return {0, 0};
  if (n == 1) return {1, 1};
  for (int i = 2; i <= n; ++i) {
    const double xi = set.curves[i].x;
    if (xi < x) continue;
    if (xi == x) return {i, i};
    return {i - 1, i};
  }
  return {0, 0};
}

// Takes the first point whose y is not below the query and interpolates back to the point before
// it. Starting at point 2 makes a y below point 1 follow the first segment. With (p, y) = (1, 1),
// (3, 2), (4, 4) and y = 3, point 3 is chosen and p = 4 - (4 - 3)(4 - 3)/(4 - 2) = 3.5.
double pOnCurve(const PyCurve& curve, double y) {
  const int n = curve.nPoints;
  if (n < 1) return 0.0;
  const auto& pts = curve.points;
  if (n == 1) return pts[1].p;
  for (int m = 2; m <= n; ++m) {
    if (pts[m].y < y) continue;
    if (pts[m].y == y) return pts[m].p;
    return pts[m].p - (pts[m].y - y) * (pts[m].p - pts[m - 1].p) / (pts[m].y - pts[m - 1].y);
  }
  return pts[n].p;
}

namespace {

/// What one node takes from the curves lo .. hi of a set.
struct InputCurvePoint {
  double modulus;   // Es, with the multipliers and depth factors
  double p;         // the reaction per length before the multipliers
  double ultimate;  // the last p of the curves
};

InputCurvePoint onCurve(const PyCurve& c, double y, double pm, double ym, double pf,
                        double yf) {
  InputCurvePoint v{};
  v.p = pOnCurve(c, y);
  // Secant p/y with the p multiplier and p depth factor above and the y multiplier and y factor
  // below. Both callers floor y at the deflection floor before it gets here.
  v.modulus = v.p * pm / (y * ym) * pf / yf;
  v.ultimate = c.nPoints >= 1 ? c.points[c.nPoints].p : 0.0;
  return v;
}

InputCurvePoint pointAt(const PyCurveSet& set, CurvePair pair, double x, double y, double pm,
                        double ym, double pf, double yf) {
  const InputCurvePoint hi = onCurve(set.curves[pair.hi], y, pm, ym, pf, yf);
  if (pair.lo == pair.hi) return hi;
  const InputCurvePoint lo = onCurve(set.curves[pair.lo], y, pm, ym, pf, yf);
  // t is 0 at curve hi's X and 1 at curve lo's. With curves at 0 and 40 and x = 10, t = 0.75, so
  // each value lies a quarter of the way from lo to hi.
  const double t = (set.curves[pair.hi].x - x) / (set.curves[pair.hi].x - set.curves[pair.lo].x);
  return {hi.modulus - t * (hi.modulus - lo.modulus), hi.p - t * (hi.p - lo.p),
          hi.ultimate - t * (hi.ultimate - lo.ultimate)};
}

/// The set a group's user-curve layers read, or 0 when the input holds no such set.
int layerSetOf(const PyEvaluation& e) {
  // The sign of the group's set number is dropped, so -2 reads set 2. A number past the sets read
  // in or past the table, or a set with no curves, gives 0.
  const int s = std::abs(e.context.group.pyCurveSet);
  if (s < 1 || s > e.model.nPyCurveSets || s > kMaxPyCurveSets) return 0;
  if (e.model.pyCurveSets[s].nCurves < 1) return 0;
  return s;
}

}  // namespace

ErrorCode userLayerCurves(PyEvaluation& e, int k) {
  const AnalysisModel& m = e.model;
  PyEvaluationContext& ctx = e.context;
  NodeTable& t = e.nodes;
  const int s = layerSetOf(e);
  if (s == 0) {
    const std::string detail = "PILE GROUP " + std::to_string(ctx.group.number) +
                               " HAS NO P-Y CURVE SET FOR SOIL LAYER " + std::to_string(k);
    writeRecord(kReport, "(/,29X,'**** FATAL ERROR ****',/,5X,A)", detail);
    setErrorDetail(detail);
    return kRangeError;
  }
  const PyCurveSet& set = m.pyCurveSets[s];
  const bool analysis = ctx.mode == PyOutputMode::Analysis;
  const int capOption = m.control.capEmbedmentOption;
  const bool movementOn = m.control.soilMovementOn == 1 && m.soilMovement.nPoints >= 1;
  const double pm = ctx.group.pMultiplier;
  const double ym = ctx.group.yMultiplier;
  const int first = t.layerFirstNode[k];
  const int last = t.layerLastNode[k];

  // Pass 1 runs only with the cap option on and the layer starting at node 1, and it covers node 1
  // alone. Pass 2 redoes the whole layer, node 1 included, and restarts the integral, so only the
  // cap reaction outlives pass 1.
  for (int pass = 1; pass <= 2; ++pass) {
    if (pass == 1 && (capOption < 1 || first != 1)) continue;
    const int passLast = pass == 1 ? 1 : last;
    for (int j = first; j <= passLast; ++j) {
      const int slot = nodeSlot(j);
      if (j == first) ctx.layerResistanceIntegral[k] = 0.0;
      const double x = t.x[slot];
      const DepthFactors factors = depthFactorsAt(m, ctx, x);
      const double z = x - ctx.groundOffset - ctx.group.headX;
      t.soilModulus[slot] = 0.0;
      if (ctx.mode == PyOutputMode::StoredCurve) ctx.stored = {z, false, kUserCurves};
      if (z < kSoilDepthTolerance) continue;

      const bool capPassOne = pass == 1 && capPassEvaluatesCap(m);
      const double xc = capPassOne ? 0.99 * ctx.group.headX : x;
      const CurvePair pair = curvePairAt(set, xc);
      // A node past the set's last curve ends the evaluation with kOk, and later nodes keep
      // whatever they held.
      if (!pair.reached()) {
        writeRecord(kReport, "(/,/,'     P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE')");
        ctx.curvesShort = true;
        return kOk;
      }
      const double ys = movementOn ? soilMovementAt(t, slot) : 0.0;
      const double deflection =
          capPassOne && analysis ? m.cap.capStoredDeflection : t.pyDeflection[slot];
      double y = movementOn ? std::fabs(deflection - ys) : std::fabs(deflection);
      if (y < ctx.deflectionFloor) y = ctx.deflectionFloor;
      const InputCurvePoint v =
          pointAt(set, pair, xc, y, pm, ym, factors.pFactor, factors.yFactor);
      t.soilModulus[slot] = v.modulus;
      if (capPassOne) ctx.capReaction = v.p;
      // Sums ultimate times spacing over the layer's nodes in the soil. Ultimates 150, 200, 250
      // and 300 at spacing 10 give 9000.
      ctx.layerResistanceIntegral[k] += t.spacing * v.ultimate;
      if (analysis && movementOn) t.movementLoad[slot] = v.modulus * ys;
      double reaction = v.p * pm;
      // The reaction opposes the pile's movement relative to the soil. It carries pm and pf, but
      // the y multiplier and y factor enter only the modulus.
      if (deflection > ys) reaction = -reaction;
      t.soilReaction[slot] = reaction * factors.pFactor;
    }
  }
  return kOk;
}

void evaluateInputCurves(PyEvaluation& e, int s) {
  const AnalysisModel& m = e.model;
  PyEvaluationContext& ctx = e.context;
  NodeTable& t = e.nodes;
  ctx.curvesShort = false;
  const int modeValue = m.control.printPyCurvesOn;
  if (modeValue == 0 || modeValue == 1) ctx.groundOffset = ctx.group.groundOffset;
  const PyCurveSet& set = m.pyCurveSets[s];
  const bool analysis = ctx.mode == PyOutputMode::Analysis;
  const bool movementOn = m.control.soilMovementOn == 1 && m.soilMovement.nPoints >= 1;
  const double pm = ctx.group.pMultiplier;
  const double ym = ctx.group.yMultiplier;
  const double h = t.spacing;
  const double headX = ctx.group.headX;
  const char* shortMessage = "(/,/,'  -  P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE')";

  // The cap pass: only its soil reaction outlives it, read at 0.99 of the head coordinate
  // with the cap's own lateral deflection.
  if (capPassEvaluatesCap(m)) {
    const double xc = 0.99 * headX;
    const CurvePair pair = curvePairAt(set, xc);
    if (!pair.reached()) {
      writeRecord(kReport, shortMessage);
      ctx.curvesShort = true;
      return;
    }
    const int slot = nodeSlot(1);
    const double ys = movementOn ? soilMovementAt(t, slot) : 0.0;
    const double deflection = analysis ? m.cap.capStoredDeflection : t.pyDeflection[slot];
    double y = movementOn ? std::fabs(deflection - ys) : std::fabs(deflection);
    if (y < ctx.deflectionFloor) y = ctx.deflectionFloor;
    // The cap reaction is raw p: depth factors are passed as 1 and pm never enters p. With slopes
    // 100 at X 0 and 300 at X 40, xc = 9.9 gives slope 149.5, and a cap deflection of 0.2 gives
    // 29.9.
    ctx.capReaction = pointAt(set, pair, xc, y, pm, ym, 1.0, 1.0).p;
  }

  for (int j = 1; j <= t.nIncrements + 1; ++j) {
    const int slot = nodeSlot(j);
    // The coordinate comes from the head plus the spacing, not from the node table's X. Nodes at a
    // negative coordinate get zero modulus and reaction without consulting the set.
    const double x = (j - 1) * h + headX;
    const DepthFactors factors = depthFactorsAt(m, ctx, x);
    if (x < 0.0) {
      t.soilModulus[slot] = 0.0;
      t.soilReaction[slot] = 0.0;
      continue;
    }
    const CurvePair pair = curvePairAt(set, x);
    if (!pair.reached()) {
      writeRecord(kReport, shortMessage);
      ctx.curvesShort = true;
      return;
    }
    const double ys = movementOn ? soilMovementAt(t, slot) : 0.0;
    const double deflection = t.pyDeflection[slot];
    double y = movementOn ? std::fabs(deflection - ys) : std::fabs(deflection);
    if (y < ctx.deflectionFloor) y = ctx.deflectionFloor;
    const InputCurvePoint v = pointAt(set, pair, x, y, pm, ym, factors.pFactor, factors.yFactor);
    t.soilModulus[slot] = v.modulus;
    if (analysis && movementOn) t.movementLoad[slot] = v.modulus * ys;
    double reaction = v.p * pm;
    if (deflection > ys) reaction = -reaction;
    t.soilReaction[slot] = reaction * factors.pFactor;
  }
}

}  // namespace tavro
