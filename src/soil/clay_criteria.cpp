/*
 * Builds p-y curves for the clay criteria: soft clay, stiff clay with free water, and stiff clay
 * without free water, the last with or without an initial subgrade modulus k. Each criterion is a
 * struct that the *Curves functions hand to runNodeLoop. It reads soil properties at a node and
 * derives an ultimate resistance and a reference deflection y50 from them. From these it answers
 * p(y), an initial modulus, default deflections and a running resistance integral. The stiff clays
 * carry running values between nodes in e.context, so the order in which nodes are evaluated
 * matters. softClayEquivalentDepth turns an accumulated resistance F back into a depth.
 */
#include "soil/clay_criteria.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "protocol/unit_labels.h"
#include "soil/py_node_loop.h"

namespace tavro {
namespace {

// Plot-file layout shared by all three clay criteria through kPlotLayout.
constexpr const char* kClayPlotLayout = "(1P,2(1X,G15.8))";
constexpr double kCyclicFactor = single(0.72f);  // cyclic share of the soft clay resistance
// Threshold on the layer bottom at index 1 that clayElevationRule tests.
constexpr double kElevationLimit = single(1.0E-10f);

/// A critical depth too small to divide by is replaced by the width.
double criticalDepthOr(double xr, double b) { return xr >= kSoilDepthTolerance ? xr : b; }

/// The positive root h of a2 h^2 + a1 h - F = 0.
double positiveRoot(double a2, double a1, double F) {
  // Takes the + root: a2 = 1, a1 = 2, F = 8 give (sqrt(4 + 32) - 2) / 2 = 2. With a2 zero or
  // negative it falls back to the linear h = F / a1, and to 0 when a1 is not positive either.
  if (a2 > 0.0) return (std::sqrt(a1 * a1 + 4.0 * a2 * F) - a1) / (2.0 * a2);
  return a1 > 0.0 ? F / a1 : 0.0;
}

/// The soft clay resistance factor Np c b without its cap: (3 + g z / c + 0.5 z / b) c b.
double softClayResistance(double c, double gamma, double zr, double b) {
  // Zero, negative or NaN strength gives no resistance, which also keeps gamma * zr / c from
  // dividing by zero.
  if (!(c > 0.0)) return 0.0;
  const double np = 3.0 + gamma * zr / c + 0.5 * zr / b;
  // Np is capped at 9. With c = 2, gamma = 0.05, b = 1, zr = 4 gives Np = 3 + 0.1 + 2 = 5.1 and
  // 10.2; at zr = 40 Np would be 24, so 9 c b = 18.
  return np > 9.0 ? 9.0 * c * b : np * c * b;
}

/// Layer coordinates given as elevations: the ground offset is taken off the depth.
void clayElevationRule(const PyEvaluation& e, NodeInputs& in) {
  // Only zr, the depth used in the formulas, is shifted; in.x, which the property lookups use,
  // stays as it is.
  if (e.profile.layerBottom[1] < kElevationLimit) in.zr -= in.groundOffset;
}

ErrorCode queryE50(const PyEvaluation& e, const NodeInputs& in, double& e50) {
  e50 = strainE50At(e.profile, in.x);
  // The negated test also stops on NaN.
  if (!(e50 > 0.0)) return stopForZeroValue(in.layer, "E50 IS ZERO OR NEGATIVE");
  return kOk;
}

/// The average strength ca of the stiff clays: from the ground in layer 1; in deeper layers the
/// running average over the layer's nodes in the analyses (from the first node in the soil,
/// should the layer's first lie above the ground), and the mean of the layer top and the node
/// in the curve-output modes.
double averageStrength(PyEvaluation& e, const NodeInputs& in, double c, double cTop) {
  PyEvaluationContext& ctx = e.context;
  // Layer 1 starts at the ground, so the average from above serves directly.
  if (in.layer == 1) return averageStrengthAbove(e.profile, in.x);
  if (ctx.mode != PyOutputMode::Analysis) return 0.5 * (cTop + c);
  // The first node evaluated resets the running state in e.context so the average covers this
  // layer alone. Without the flag, the previous layer's integral would carry over.
  if (in.firstEvaluated) {
    ctx.strengthIntegral = 0.0;
    ctx.previousStrength = c;
    ctx.previousX = in.x;
    ctx.layerFirstX = in.x;
    return c;
  }
  // Trapezoid rule over x: c = 2 at x = 10, then c = 4 at x = 12, adds 0.5 * 6 * 2 = 6 over a
  // length of 2, an average of 3.
  ctx.strengthIntegral += 0.5 * (ctx.previousStrength + c) * (in.x - ctx.previousX);
  ctx.previousStrength = c;
  ctx.previousX = in.x;
  const double length = in.x - ctx.layerFirstX;
  // A node at the same x as the layer's first gives zero length and returns its own strength.
  return length > 0.0 ? ctx.strengthIntegral / length : c;
}

/// The strength at the top of the layer, read in the curve-output modes only.
ErrorCode strengthAtLayerTop(const PyEvaluation& e, const NodeInputs& in, double& cTop) {
  cTop = 0.0;
  // In the analysis mode averageStrength never reads cTop, so no lookup is made.
  if (e.context.mode == PyOutputMode::Analysis) return kOk;
  ErrorCode rc = kOk;
  cTop = strengthAt(e.profile, e.profile.layerTop[in.layer], rc);
  return rc;
}

// ---- Soft clay -------------------------------------------------------------------------------

struct SoftClay {
  static constexpr int kType = kSoftClay;
  static constexpr bool kLayered = true;
  static constexpr bool kInitialBranch = true;
  static constexpr bool kReducedDeflection = false;
  static constexpr int kLineStart = 21;
  static constexpr const char* kPlotLayout = kClayPlotLayout;

  bool isStatic = true;
  double c = 0, gamma = 0, e50 = 0, pu = 0, y50 = 0, xr = 0, zr = 0;

  // Loading type 1 is static; any other value takes the cyclic branches.
  void enter(PyEvaluation& e) { isStatic = e.model.current.loadingType == 1; }

  ErrorCode properties(PyEvaluation& e, NodeInputs& in) {
    ErrorCode rc = kOk;
    // Each lookup reports through rc, and the first failure ends the node.
    c = strengthAt(e.profile, in.x, rc);
    if (rc != kOk) return rc;
    gamma = averageUnitWeightAbove(e.profile, in.x, rc);
    if (rc != kOk) return rc;
    return queryE50(e, in, e50);
  }
  double equivalentDepth(double F, const NodeInputs& in) const {
    return softClayEquivalentDepth(F, c, gamma, in.b, isStatic);
  }
  void adjustDepth(PyEvaluation& e, NodeInputs& in) { clayElevationRule(e, in); }
  ErrorCode parameters(PyEvaluation&, NodeInputs& in) {
    zr = in.zr;
    pu = softClayResistance(c, gamma, zr, in.b);
    y50 = 2.5 * e50 * in.b;
    // xr is where Np reaches 9: 3 + gamma xr / c + 0.5 xr / b = 9 solved for xr. With c = 2, b =
    // 1, gamma = 0.05 that is 12 / 1.05 = 11.4.
    xr = criticalDepthOr(6.0 * c * in.b / (gamma * in.b + 0.5 * c), in.b);
    return kOk;
  }
  double ultimate() const { return pu; }
  void addToIntegral(PyEvaluation&, const NodeInputs& in, bool adds, double& integral) const {
    if (!adds) return;
    if (isStatic) {
      integral += in.spacing * pu;
      return;
    }
    // Cyclic: the residual resistance, and above the critical depth its reduced value as well.
    integral += in.spacing * kCyclicFactor * pu;
    if (zr < xr) integral += in.spacing * kCyclicFactor * pu * zr / xr;
  }
  double p(double y) const {
    // The limits sit where the cube root meets its caps. At 8 y50 it gives 0.5 pu * 2 = pu, and at
    // 3 y50 about 0.72 pu, the cyclic value.
    const double limit = isStatic ? 8.0 * y50 : 3.0 * y50;
    if (y <= limit) return 0.5 * pu * std::cbrt(y / y50);
    if (isStatic) return pu;
    const double cyclic = kCyclicFactor * pu;
    // At or below the critical depth the cyclic value holds. Above it the curve falls linearly
    // from 0.72 pu at 3 y50 to 0.72 pu zr / xr at 15 y50, then stays there.
    if (zr >= xr) return cyclic;
    const double pr = cyclic * zr / xr;
    if (y > 15.0 * y50) return pr;
    return cyclic + (pr - cyclic) * (y - 3.0 * y50) / (12.0 * y50);
  }
  double initialModulus(double floor) const {
    // Secant of the cube-root branch at y = floor: 0.5 pu (floor / y50)^(1/3) / floor, rewritten.
    return 0.5 * pu * std::pow(y50 / floor, 2.0 / 3.0) / y50;
  }
  // i runs from 1 to 17: first 0 and a small start, then 0.25 to 3 y50 in steps of 0.25 (i = 3 to
  // 14), then 8, 15 and 20 y50. These place points on the break points of p.
  double defaultDeflection(int i) const {
    if (i == 1) return 0.0;
    if (i == 2) return single(0.008f) * y50;
    if (i <= 14) return 0.25 * (i - 2) * y50;
    const double tail[] = {8.0, 15.0, 20.0};
    return tail[i - 15] * y50;
  }
  void writeHeader(PyEvaluation&, const NodeInputs& in) const {
    const UnitLabels& u = unitLabels();
    // Writes depth, width, c, gamma and e50 with their unit labels to the report, then the column
    // heads, and the depth alone to the plot file.
    writeRecord(kReport,
                "(/,9X,'DEPTH BELOW GS',6X,'DIAM',9X,'C',9X,'GAMMA',9X,'E50',/,15X,A2,13X,A2,6X,"
                "A3,A1,A2,A2,A1,3X,A3,A1,A2,A2,A1)",
                u.lengthLabel2, u.lengthLabel2, u.forceLabel3, u.quotient, u.lengthLabel2,
                u.power, u.two, u.forceLabel3, u.quotient, u.lengthLabel2, u.power, u.three);
    writeRecord(kReport, "(8X,F10.2,6X,F10.3,3X,E10.4,2X,E10.4,1X,E12.4)", in.z, in.b, c, gamma,
                e50);
    writeRecord(kReport, "(/,37X,'Y,',A2,13X,'P,',A3,A1,A2)", u.lengthLabel2, u.forceLabel3,
                u.quotient, u.lengthLabel2);
    writeFree(kPlotFile, in.z);
  }
  void finishCurve() const {}
};

// ---- Stiff clay with free water ------------------------------------------------------------

constexpr double kStiffRatios[] = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0};
// As and Ac are tabulated against zr / b and level off at the deep end, at 0.60 and 0.30.
constexpr double kStiffAs[] = {single(0.223f), single(0.46f), single(0.55f),
                               single(0.59f),  single(0.60f), single(0.60f)};
constexpr double kStiffAcRatios[] = {0.0, 1.0, 2.0, 3.0};
constexpr double kStiffAc[] = {single(0.20f), single(0.29f), single(0.30f), single(0.30f)};

double stiffAs(double ratio) { return coefficientAt(kStiffRatios, kStiffAs, ratio); }
double stiffAc(double ratio) { return coefficientAt(kStiffAcRatios, kStiffAc, ratio); }

/// The residual ratio K of the stiff clay with free water.
double residualRatio(bool isStatic, double as, double ac) {
  // K pc equals the final value of staticP or cyclicP. 1.225 sqrt(as) is 0.5 sqrt(6 as), and 0.418
  // ac is 0.102 * 4.1 ac, so the residual matches the curve's last branch.
  if (isStatic) return single(1.225f) * std::sqrt(as) - 0.75 * as - single(0.411f);
  return single(0.936f) * ac - single(0.418f) * ac;
}

struct StiffClayWithFreeWater {
  static constexpr int kType = kStiffClayWithFreeWater;
  static constexpr bool kLayered = true;
  static constexpr bool kInitialBranch = true;
  static constexpr bool kReducedDeflection = false;
  static constexpr int kLineStart = 21;
  static constexpr const char* kPlotLayout = kClayPlotLayout;

  bool isStatic = true;
  double c = 0, cTop = 0, ca = 0, gamma = 0, e50 = 0, k = 0;
  double as = 0, ac = 0, pc = 0, esi = 0, y50 = 0, residual = 0, zr = 0;

  void enter(PyEvaluation& e) { isStatic = e.model.current.loadingType == 1; }

  ErrorCode properties(PyEvaluation& e, NodeInputs& in) {
    ErrorCode rc = kOk;
    c = strengthAt(e.profile, in.x, rc);
    if (rc != kOk) return rc;
    // The top strength is read before averageStrength, which needs it in the curve-output modes.
    if ((rc = strengthAtLayerTop(e, in, cTop)) != kOk) return rc;
    ca = averageStrength(e, in, c, cTop);
    gamma = averageUnitWeightAbove(e.profile, in.x, rc);
    if (rc != kOk) return rc;
    if ((rc = queryE50(e, in, e50)) != kOk) return rc;
    k = subgradeModulusAt(e.profile, in.x);
    return kOk;
  }
  double equivalentDepth(double F, const NodeInputs& in) const {
    const double b = in.b;
    // xr solves 2 ca b + gamma b xr + 2.83 ca xr = 11 c b, the depth where the shallow resistance
    // reaches the deep one.
    const double xr =
        criticalDepthOr((11.0 * c * b - 2.0 * ca * b) / (gamma * b + single(2.83f) * ca), b);
    auto ratioK = [&](double zs) { return residualRatio(isStatic, stiffAs(zs / b), stiffAc(zs / b)); };
    // deep is the resistance per unit depth below xr, 11 c b K(xr); the lambda gives the shallow
    // pct K(zs) at any depth zs.
    const double deep = 11.0 * c * b * ratioK(xr);
    return stepwiseEquivalentDepth(F, xr, 40, deep, [&](double zs) {
      return (2.0 * ca * b + gamma * b * zs + single(2.83f) * ca * zs) * ratioK(zs);
    });
  }
  void adjustDepth(PyEvaluation& e, NodeInputs& in) { clayElevationRule(e, in); }
  ErrorCode parameters(PyEvaluation&, NodeInputs& in) {
    const double b = in.b;
    zr = in.zr;
    as = stiffAs(zr / b);
    ac = stiffAc(zr / b);
    const double pct = 2.0 * ca * b + gamma * b * zr + single(2.83f) * ca * zr;
    const double pcd = 11.0 * c * b;
    // pc is the smaller of the shallow pct, which grows with depth, and the deep 11 c b.
    pc = std::min(pct, pcd);
    // The initial line esi y caps every p, and esi grows with depth as k zr.
    esi = k * zr;
    // y50 here is e50 b, without the factor 2.5 used by the other two criteria.
    y50 = e50 * b;
    residual = residualRatio(isStatic, as, ac);
    // ultimate() reports layerStart, which is computed with the soft-clay resistance and kept
    // apart from pc.
    layerStart = softClayResistance(c, gamma, zr, b);
    return kOk;
  }
  double ultimate() const { return layerStart; }
  void addToIntegral(PyEvaluation& e, const NodeInputs& in, bool adds, double& integral) {
    // K h (pc + pc of the previous node) / 2 and K h pc, both. The previous pc starts from the
    // node's own at the first node evaluated in this pass (the layer's first node may lie above
    // the ground and be skipped).
    double& previous = e.context.previousResistance;
    if (in.firstEvaluated) previous = pc;
    if (adds) integral += residual * in.spacing * (0.5 * (pc + previous) + pc);
    previous = pc;
  }
  double p(double y) const { return std::min(isStatic ? staticP(y) : cyclicP(y), esi * y); }
  double staticP(double y) const {
    const double ay50 = as * y50;
    // Square-root rise up to As y50, then a power-law drop that meets the plateau value at 6 As
    // y50 (0.055 * 5^1.25 is about 0.411). A linear fall of slope 0.0625 pc / y50 follows and
    // reaches plateau - 0.75 pc As at 18 As y50, and that value holds beyond.
    if (y <= ay50) return 0.5 * pc * std::sqrt(y / y50);
    if (y <= 6.0 * ay50) {
      return 0.5 * pc * std::sqrt(y / y50) - single(0.055f) * pc * std::pow((y - ay50) / ay50, 1.25);
    }
    const double plateau = 0.5 * pc * std::sqrt(6.0 * as) - single(0.411f) * pc;
    if (y <= 18.0 * ay50) return plateau - (0.0625 * pc / y50) * (y - 6.0 * ay50);
    return plateau - 0.75 * pc * as;
  }
  double cyclicP(double y) const {
    const double yp = single(4.1f) * ac * y50;
    // Peaks at ac pc at 0.45 yp, is zero at y = 0, and reaches 0.936 ac pc at 0.6 yp (1 -
    // (1/3)^2.5), where the linear fall starts. The fall loses 0.085 * 1.2 = 0.102 pc yp / y50 by
    // 1.8 yp, and that value then holds.
    if (y <= single(0.6f) * yp) {
      const double r = std::fabs((y - single(0.45f) * yp) / (single(0.45f) * yp));
      return ac * pc * (1.0 - std::pow(r, 2.5));
    }
    const double peak = single(0.936f) * ac * pc;
    if (y <= single(1.8f) * yp) return peak - (single(0.085f) * pc / y50) * (y - single(0.6f) * yp);
    return peak - single(0.102f) * pc * yp / y50;
  }
  // The initial linear branch, whatever the floor.
  double initialModulus(double) const { return esi; }
  double defaultDeflection(int i) const {
    // i runs from 1 to 17 in both loadings. Points land on the break points 6 As y50 (i = 13) and
    // 18 As y50, or 0.6 yp and 1.8 yp, before one far point.
    if (isStatic) {
      const double ay50 = as * y50;
      if (i <= 13) return 0.5 * (i - 1) * ay50;
      const double tail[] = {10.0, 14.0, 18.0, 200.0};
      return tail[i - 14] * ay50;
    }
    const double yp = single(4.1f) * ac * y50;
    if (i <= 13) return single(0.05f) * (i - 1) * yp;
    const double tail[] = {1.0, single(1.4f), single(1.8f), 20.0};
    return tail[i - 14] * yp;
  }
  void writeHeader(PyEvaluation&, const NodeInputs& in) const {
    const UnitLabels& u = unitLabels();
    writeRecord(kReport,
                "(/,9X,'DEPTH BELOW GS',6X,'DIAM',8X,'C',9X,'CAVG',6X,'GAMMA',8X,'E50',/,15X,A2,"
                "13X,A2,5X,2(A3,A1,2A2,A1,2X),A3,A1,2A2,A1,/,9X,F10.2,5X,F10.3,3(1X,E10.2),E12.4)",
                u.lengthLabel2, u.lengthLabel2, u.forceLabel3, u.quotient, u.lengthLabel2,
                u.power, u.two, u.forceLabel3, u.quotient, u.lengthLabel2, u.power, u.two,
                u.forceLabel3, u.quotient, u.lengthLabel2, u.power, u.three, in.z, in.b, c, ca,
                gamma, e50);
    writeRecord(kReport, "(/,13X,'AS =',F3.2,5X,'AC =',F3.2,5X,'Y,',A2,13X,'P,',A3,A1,A2)", as,
                ac, u.lengthLabel2, u.forceLabel3, u.quotient, u.lengthLabel2);
    writeFree(kPlotFile, in.z);
  }
  void finishCurve() const {}

  // Set in parameters and read by ultimate().
  double layerStart = 0;
};

// ---- Stiff clay without free water (and with the initial k) --------------------------------

template <bool InitialK>
struct StiffClayWithoutFreeWater {
  static constexpr int kType = InitialK ? kStiffClayInitialK : kStiffClayWithoutFreeWater;
  static constexpr bool kLayered = true;
  static constexpr bool kInitialBranch = true;
  static constexpr bool kReducedDeflection = false;
  static constexpr int kLineStart = 21;
  static constexpr const char* kPlotLayout = kClayPlotLayout;

  static constexpr bool initialK = InitialK;
  bool isStatic = true;
  double cycles = 1;
  double c = 0, cTop = 0, ca = 0, gamma = 0, e50 = 0, k = 0;
  double pu = 0, y50 = 0, esi = 0, cyclicScale = 1;

  void enter(PyEvaluation& e) {
    isStatic = e.model.current.loadingType == 1;
    // Static loading counts as one cycle, and the run keeps that value. Piles are evaluated on
    // several threads at once, so the store is atomic and the static path does not read it.
    if (isStatic) {
      std::atomic_ref<double>(e.model.current.cycles).store(1.0, std::memory_order_relaxed);
    }
    // Cyclic loading takes the model's count, which properties then requires to be at least 1.
    cycles = isStatic ? 1.0 : e.model.current.cycles;
  }

  ErrorCode properties(PyEvaluation& e, NodeInputs& in) {
    // Checked before any lookup, and the negated test also rejects NaN. A count of 1 gives log10
    // zero and a cyclic scale of 1.
    if (!(cycles >= 1.0)) return stopForZeroValue(in.layer, "NO. OF CYCLES BELOW 1");
    ErrorCode rc = kOk;
    c = strengthAt(e.profile, in.x, rc);
    if (rc != kOk) return rc;
    gamma = averageUnitWeightAbove(e.profile, in.x, rc);
    if (rc != kOk) return rc;
    if ((rc = queryE50(e, in, e50)) != kOk) return rc;
    // k is read only with the initial modulus. Otherwise it stays 0, and so does esi, which p and
    // initialModulus then ignore.
    if (initialK) k = subgradeModulusAt(e.profile, in.x);
    if ((rc = strengthAtLayerTop(e, in, cTop)) != kOk) return rc;
    ca = averageStrength(e, in, c, cTop);
    return kOk;
  }
  double equivalentDepth(double F, const NodeInputs& in) const {
    const double b = in.b;
    // xr solves 3 ca b + (gamma b + 0.5 c) xr = 9 c b.
    const double xr = criticalDepthOr((9.0 * c * b - 3.0 * ca * b) / (gamma * b + 0.5 * c), b);
    const double a2 = gamma * b / 2.0 + c / 4.0;
    const double a1 = 3.0 * c * b;
    // reach is a1 xr + a2 xr^2, the resistance gathered down to xr; past it each unit of depth
    // adds 9 c b. With c = ca = 1, b = 1, gamma = 0: xr = 12 and reach = 36 + 36 = 72, so F = 90
    // gives 12 + 18 / 9 = 14, and F = 72 gives the root 12.
    const double reach = a1 * xr + a2 * xr * xr;
    if (reach < F) return 9.0 * c * b > 0.0 ? xr + (F - reach) / (9.0 * c * b) : xr;
    return positiveRoot(a2, a1, F);
  }
  void adjustDepth(PyEvaluation& e, NodeInputs& in) { clayElevationRule(e, in); }
  ErrorCode parameters(PyEvaluation&, NodeInputs& in) {
    const double b = in.b;
    pu = std::min(3.0 * ca * b + gamma * b * in.zr + 0.5 * ca * in.zr, 9.0 * c * b);
    y50 = 2.5 * e50 * b;
    esi = k * in.zr;
    // Cycles stretch the curve: 100 cycles give 1 + 0.6 * 2 = 2.2.
    cyclicScale = 1.0 + single(0.6f) * std::log10(cycles);
    return kOk;
  }
  double ultimate() const { return pu; }
  void addToIntegral(PyEvaluation&, const NodeInputs& in, bool adds, double& integral) const {
    if (adds) integral += in.spacing * pu;
  }
  double p(double y) const {
    double p;
    if (isStatic) {
      // 0.5 pu (y / y50)^0.25 reaches pu at 16 y50, since 16^0.25 = 2. Cyclic loading stretches
      // y50 by cyclicScale and caps the result at pu.
      p = y <= 16.0 * y50 ? 0.5 * pu * std::pow(y / y50, 0.25) : pu;
    } else {
      p = std::min(0.5 * pu * std::pow(y / (y50 * cyclicScale), 0.25), pu);
    }
    return initialK ? std::min(p, esi * y) : p;
  }
  double initialModulus(double floor) const {
    if (initialK) return esi;
    // Secant of the quarter-power branch at y = floor.
    return 0.5 * pu * std::pow(y50 / floor, 0.75) / y50;
  }
  double defaultDeflection(int i) const {
    // span is 16 times cyclicScale, the deflection in y50 at which p reaches pu. i = 1 to 16
    // spread evenly from 0 to span y50, and larger i take 1.25 span y50.
    const double span = 16.0 + single(9.6f) * std::log10(cycles);
    if (i <= 16) return (i - 1) * y50 * span / 15.0;
    return 1.25 * y50 * span;
  }
  void writeHeader(PyEvaluation&, const NodeInputs& in) const {
    const UnitLabels& u = unitLabels();
    // This criterion writes the plot depth before the report header.
    writeFree(kPlotFile, in.z);
    writeRecord(kReport,
                "(/,10X,'DEPTH BELOW GS',5X,'DIAM',8X,'C',7X,'CAVG',6X,'GAMMA',7X,'E50',/,16X,"
                "A2,12X,A2,5X,3(A3,A1,A2,A2,A1,1X),/,10X,F10.2,5X,F10.3,3E10.2,E12.4,/,38X,'Y',"
                "19X,'P',/,38X,A2,15X,A3,A1,A2)",
                u.lengthLabel2, u.lengthLabel2, u.forceLabel3, u.quotient, u.lengthLabel2,
                u.power, u.two, u.forceLabel3, u.quotient, u.lengthLabel2, u.power, u.two,
                u.forceLabel3, u.quotient, u.lengthLabel2, u.power, u.three, in.z, in.b, c, ca,
                gamma, e50, u.lengthLabel2, u.forceLabel3, u.quotient, u.lengthLabel2);
  }
  void finishCurve() const {}
};

}  // namespace

double softClayEquivalentDepth(double F, double c, double gamma, double b, bool staticLoading) {
  const double xr = criticalDepthOr(6.0 * c * b / (gamma * b + 0.5 * c), b);
  double reach;
  double deep;
  if (staticLoading) {
    // Static reach is the integral of the soft-clay pu, 3 c b + gamma b z + 0.5 c z, from 0 to xr.
    // The cyclic one integrates 0.72 pu z / xr, the reduced share that addToIntegral adds above
    // xr.
    reach = 3.0 * c * b * xr + gamma * b * xr * xr / 2.0 + c * xr * xr / 4.0;
    deep = 9.0 * c * b;
  } else {
    reach = kCyclicFactor *
            (1.5 * c * b * xr + gamma * b * xr * xr / 3.0 + c * xr * xr / 6.0);
    deep = kCyclicFactor * 9.0 * c * b;
  }
  // Past the reach, depth grows by 1 per deep of resistance; a zero deep leaves xr.
  if (reach < F) return deep > 0.0 ? xr + (F - reach) / deep : xr;
  // Within the reach, the static quadratic a2 h^2 + a1 h = F is solved in both loadings.
  return positiveRoot(gamma * b / 2.0 + c / 4.0, 3.0 * c * b, F);
}

ErrorCode softClayCurves(PyEvaluation& e, int k) {
  // A fresh criterion for each call, so its per-node fields start over; state that spans nodes
  // lives in e.context.
  SoftClay criterion;
  return runNodeLoop(e, k, criterion);
}

ErrorCode stiffClayWithFreeWaterCurves(PyEvaluation& e, int k) {
  StiffClayWithFreeWater criterion;
  return runNodeLoop(e, k, criterion);
}

ErrorCode stiffClayWithoutFreeWaterCurves(PyEvaluation& e, int k, bool initialK) {
  // The run-time flag picks which template instance runs the loop.
  if (initialK) {
    StiffClayWithoutFreeWater<true> criterion;
    return runNodeLoop(e, k, criterion);
  }
  StiffClayWithoutFreeWater<false> criterion;
  return runNodeLoop(e, k, criterion);
}

}  // namespace tavro
