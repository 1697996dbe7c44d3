#include "soil/rock_criteria.h"

#include <algorithm>
#include <cmath>

#include "protocol/unit_labels.h"
#include "soil/py_node_loop.h"

namespace tavro {
namespace {

constexpr double kRockDepthOffset = 1.0E-8;  // keeps the depth into the layer off zero
constexpr double kNoStrength = 1.0E-10;

/// The frame of the rock criteria: one pass over the nodes of layer k, the depth factors, the
/// depth below the ground, the width, the multipliers, soil movement, the signed reaction and
/// the output of curve points. The criterion supplies its curve (see WeakRock for the members).
template <class Rock>
ErrorCode runRockLoop(PyEvaluation& e, int k, Rock& rock) {
  const AnalysisModel& m = e.model;
  PyEvaluationContext& ctx = e.context;
  NodeTable& t = e.nodes;
  const bool analysis = ctx.mode == PyOutputMode::Analysis;
  const bool factorsOn = m.control.depthFactorsOn == 1;
  const bool movementOn = m.control.soilMovementOn == 1 && m.soilMovement.nPoints >= 1;
  const double pm = ctx.group.pMultiplier;
  const double ym = ctx.group.yMultiplier;
  const int first = t.layerFirstNode[k];
  const int last = t.layerLastNode[k];
  const bool replay = analysis && ctx.cache.state == PyCacheState::Ready;

  rock.enter(e);
  bool evaluatedOne = false;
  for (int j = first; j <= last; ++j) {
    const int slot = nodeSlot(j);
    if (j == first) ctx.layerResistanceIntegral[k] = 0.0;
    NodeInputs in = nodeInputsAt(e, k, j, 2);
    t.soilModulus[slot] = 0.0;
    if (ctx.mode == PyOutputMode::StoredCurve) {
      ctx.stored = {in.z, in.z >= kSoilDepthTolerance, Rock::kType};
    }
    if (in.z < kSoilDepthTolerance) continue;
    in.firstEvaluated = !evaluatedOne;
    evaluatedOne = true;
    double pf;
    double yf;
    const Rock* active = &rock;  // the curve this node reads
    if (replay) {
      active = cachedNode<Rock>(ctx, pf, yf);
    } else {
      const DepthFactors factors = depthFactorsAt(m, ctx, in.x);
      pf = factors.pFactor;
      yf = factors.yFactor;
      in.b = ctx.useCapWidth ? m.cap.capWidth : t.width[slot];
      if (!(in.b > 0.0)) return stopForZeroValue(k, "THE PILE WIDTH IS ZERO");
      in.zr = in.z;
      if (ErrorCode rc = rock.node(e, in); rc != kOk) return rc;
      storeNode(ctx, rock, pf, yf);
    }

    const double ys = movementOn ? soilMovementAt(t, slot) : 0.0;
    const int points = analysis                  ? 1
                       : ctx.requestedPoints > 0 ? ctx.requestedPoints
                                                 : kDefaultCurvePoints;
    if (ctx.mode == PyOutputMode::PrintedCurve) rock.writeHeader(in);
    const double deflection = t.pyDeflection[slot];
    for (int i = 1; i <= points; ++i) {
      double y;
      if (analysis) {
        y = movementOn ? std::fabs(deflection - ys) : std::fabs(deflection);
      } else {
        y = ctx.requestedPoints > 0 ? ctx.requestedDeflections[i] : rock.defaultDeflection(i);
      }
      double p;
      double es;
      if (active->onInitialBranch(y, ctx.deflectionFloor)) {
        // The initial modulus is taken without the multipliers and the depth factors.
        es = active->initialModulus();
        p = y * es;
      } else {
        p = active->p(y);
        es = p * pm / (y * ym) * pf / yf;
      }
      t.soilModulus[slot] = es;
      if (analysis && movementOn) t.movementLoad[slot] = es * ys;
      double reaction = p * pm;
      if (deflection > ys) reaction = -reaction;
      t.soilReaction[slot] = reaction * pf;
      if (analysis) break;

      double yOut = y * ym;
      double pOut = p * pm;
      if (factorsOn) {
        yOut *= yf;
        pOut *= pf;
      }
      // Both output modes keep the curve: the printed one also feeds the outputs for people.
      ctx.curve.y[i] = yOut;
      ctx.curve.p[i] = pOut;
      ctx.curve.nPoints = i;
      if (ctx.mode == PyOutputMode::StoredCurve) continue;
      rock.writePoint(i, yOut, pOut, ctx.deflectionFloor);
    }
  }
  finishCachedLayer(ctx, k, replay);
  return kOk;
}

// ---- Weak rock -----------------------------------------------------------------------------

constexpr double kWeakRockDeflections[] = {
    single(0.0005f), single(0.001f), single(0.003f), single(0.006f), single(0.009f),
    single(0.02f),   single(0.04f),  single(0.06f),  single(0.08f),  single(0.1f),
    single(0.25f),   single(0.5f),   single(0.75f),  1.0,            4.0,
    8.0,             12.0};

struct WeakRock {
  static constexpr int kType = kWeakRock;
  static constexpr bool kSetsNodeFloor = true;

  double c = 0, gamma = 0, krm = 0, pu = 0, mir = 0, yrm = 0, ya = 0;
  double elementLength = 0;  // pile length over its increments

  void enter(PyEvaluation& e) {
    const PileProperty& w = e.model.pileProperties[e.context.group.property];
    elementLength = w.increments > 0 ? w.length / w.increments : 0.0;
  }

  ErrorCode node(PyEvaluation& e, NodeInputs& in) {
    PyEvaluationContext& ctx = e.context;
    const SoilProfile& profile = e.profile;
    // The floor stays for the layers evaluated after this one until a criterion resets it.
    ctx.deflectionFloor = single(2.0E-5f) * in.b;
    ErrorCode rc = kOk;
    c = 0.5 * strengthAt(profile, in.x, rc);
    if (rc != kOk) return rc;
    const double alpha = 1.0 - rqdAt(profile, in.x) * single(0.006666667f);
    if (c < kNoStrength && !in.firstNode) {
      const char* warning =
          "(/,7X,'--------------------WARNING----------------------',/,7X,'THE UNIAXIAL "
          "COMPRESION STRENGTH IS 0 FOR WEAK ROCK ',/,7X,'ACCORDING TO THE INPUT DATA.',/,7X,"
          "'PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.')";
      writeRecord(kReport, warning);
      writeRecord(kStatusFile, warning);
      return kWeakRockStrengthZero;
    }
    double ca;
    if (ctx.mode != PyOutputMode::Analysis) {
      const double cTop = 0.5 * strengthAt(profile, profile.layerTop[in.layer], rc);
      if (rc != kOk) return rc;
      ca = 0.5 * (cTop + c);
    } else if (in.firstEvaluated) {
      // The running average starts afresh at the first node of the layer in the soil.
      ctx.strengthIntegral = 0.0;
      ctx.previousStrength = c;
      ctx.previousX = in.x;
      ctx.layerFirstX = in.x;
      ca = c;
    } else {
      ctx.strengthIntegral += 0.5 * (ctx.previousStrength + c) * (in.x - ctx.previousX);
      ctx.previousStrength = c;
      ctx.previousX = in.x;
      ca = ctx.strengthIntegral / (in.x - ctx.layerFirstX);
    }
    const double cu = in.layer == 1 ? 0.5 * averageStrengthAbove(profile, in.x) : ca;
    gamma = averageUnitWeightAbove(profile, in.x, rc);
    if (rc != kOk) return rc;
    krm = strainE50At(profile, in.x);
    if (!(krm > 0.0)) return stopForZeroValue(in.layer, "KRM IS ZERO OR NEGATIVE");
    const double er = rockModulusAt(profile, in.x);
    if (!(er > 0.0)) return stopForZeroValue(in.layer, "THE ROCK MODULUS IS ZERO OR NEGATIVE");

    // A node exactly 3b into the layer is a shallow one: the offset does not move it deeper.
    const double depth = in.x - profile.layerTop[in.layer];
    const double xr = depth + kRockDepthOffset;
    if (depth <= 3.0 * in.b) {
      pu = 2.0 * cu * alpha * (in.b + single(1.4f) * xr);
      mir = er * (100.0 + 400.0 * xr / (3.0 * in.b));
    } else {
      pu = single(5.2f) * 2.0 * cu * alpha * in.b;
      mir = 500.0 * er;
    }

    // Both sets of terms go into the integral: the node spacing and the element length of
    // the property, each with the rest of the layer below the last node.
    if (!in.firstNode) {
      double& integral = ctx.layerResistanceIntegral[in.layer];
      const double below = profile.layerBottom[in.layer] - in.x;
      integral += in.spacing * pu;
      if (in.lastNode) integral += below * pu;
      integral += pu * elementLength;
      if (in.lastNode) integral += below * pu;
    }

    yrm = krm * in.b;
    ya = std::pow(0.5 * pu / (std::pow(yrm, 0.25) * mir), 4.0 / 3.0);
    return kOk;
  }

  /// Below yA the curve is the initial line; the deflection floor plays no part.
  bool onInitialBranch(double y, double) const { return y < ya || !(y > 0.0); }
  double initialModulus() const { return mir; }
  double p(double y) const { return std::min(0.5 * pu * std::pow(y / yrm, 0.25), pu); }
  double defaultDeflection(int i) const { return yrm * kWeakRockDeflections[i - 1]; }

  void writeHeader(const NodeInputs& in) const {
    const UnitLabels& u = unitLabels();
    writeFree(kPlotFile, in.z);
    writeRecord(kReport,
                "(/,/,14X,'DEPTH',5X,'DIAM',7X,'C',8X,' PU ',3X,'GAMMA AVG',6X,'E50',/,16X,A2,"
                "7X,A2,4X,3(A3,A1,A2,A2,A1,1X),/,10X,F10.2,F10.3,3E10.2,E12.3,/,37X,'Y',19X,'P',"
                "/,37X,A2,16X,A3,A1,A2)",
                u.lengthLabel2, u.lengthLabel2, u.forceLabel3, u.quotient, u.lengthLabel2,
                u.power, u.two, u.forceLabel3, u.quotient, u.lengthLabel2, "  ", " ",
                u.forceLabel3, u.quotient, u.lengthLabel2, u.power, u.three, in.z, in.b, c, pu,
                gamma, krm, u.lengthLabel2, u.forceLabel3, u.quotient, u.lengthLabel2);
  }
  void writePoint(int, double y, double p, double) const {
    writeRecord(kReport, "(21X,2E20.3)", y, p);
    writeRecord(kPlotFile, "(1P,2(2X,G15.8))", y, p);
  }
};

// ---- Vuggy limestone -----------------------------------------------------------------------

struct VuggyLimestone {
  static constexpr int kType = kVuggyLimestone;

  double c = 0, b = 0, k1 = 0, y1 = 0, p1 = 0, y2 = 0;

  void enter(PyEvaluation& e) { e.context.deflectionFloor = single(1.0E-14f); }

  ErrorCode node(PyEvaluation& e, NodeInputs& in) {
    ErrorCode rc = kOk;
    b = in.b;
    c = 0.5 * strengthAt(e.profile, in.x, rc);
    if (rc != kOk) return rc;
    (void)averageUnitWeightAbove(e.profile, in.x, rc);
    if (rc != kOk) return rc;
    if (!(c > 0.0)) {
      return stopForZeroValue(in.layer, "THE UNIAXIAL COMPRESSIVE STRENGTH IS ZERO");
    }
    // The layer adds nothing to the resistance integral.
    k1 = 2000.0 * c;
    y1 = single(0.0004f) * b;
    p1 = k1 * y1;
    y2 = (c * b - p1) / (100.0 * c) + y1;
    return kOk;
  }

  bool onInitialBranch(double y, double floor) const { return y < floor; }
  double initialModulus() const { return k1; }
  /// Linear to y1, a flatter line to y2 where it reaches c b, and c b beyond.
  double p(double y) const {
    if (y < y1) return k1 * y;
    if (y < y2) return p1 + 100.0 * c * (y - y1);
    return c * b;
  }
  double defaultDeflection(int i) const { return (i - 1) * y2 / 15.0; }

  void writeHeader(const NodeInputs& in) const {
    const UnitLabels& u = unitLabels();
    writeFree(kPlotFile, in.z);
    writeRecord(kReport,
                "(/,10X,'DEPTH BELOW GS',5X,'DIAM',8X,'C',7X,/,16X,A2,12X,A2,5X,A3,A1,A2,A2,A1,"
                "1X,/,10X,F10.2,5X,F10.3,E10.1,/,38X,'Y',19X,'P',/,38X,A2,15X,A3,A1,A2)",
                u.lengthLabel2, u.lengthLabel2, u.forceLabel3, u.quotient, u.lengthLabel2,
                u.power, u.two, in.z, in.b, c, u.lengthLabel2, u.forceLabel3, u.quotient,
                u.lengthLabel2);
  }
  void writePoint(int i, double y, double p, double floor) const {
    writeCurvePoint(21, "(1P,1X,2(G15.8,2X))", y, p);
    if (i >= 2 && y < floor) {
      writeRecord(kReport,
                  "(/,29X,'**** WARNING ****',/,5X,'DEFLECTION IS LESS THAN 1.0E-14.  THE "
                  "PROGRAM',/,5X,'USED A SOIL MODULUS OF ',E12.4)",
                  k1);
    }
  }
};

}  // namespace

ErrorCode weakRockCurves(PyEvaluation& e, int k) {
  WeakRock criterion;
  return runRockLoop(e, k, criterion);
}

ErrorCode vuggyLimestoneCurves(PyEvaluation& e, int k) {
  VuggyLimestone criterion;
  return runRockLoop(e, k, criterion);
}

}  // namespace tavro
