// The per-node loop that every layered p-y criterion runs around its own formulas: passes,
// depth, width, equivalent depth, resistance integral, multipliers and depth factors, soil
// movement, the signed reaction and the output of curve points. Internal to the soil folder.
//
// A criterion is a plain struct with these members (no virtual dispatch on the hot path):
//   kType, kLayered, kInitialBranch, kReducedDeflection, kLineStart, kPlotLayout
//   kSetsNodeFloor (optional)                       sets the deflection floor in properties()
//   void enter(PyEvaluation&)                       once per call, before the first node
//   ErrorCode properties(PyEvaluation&, NodeInputs&) profile queries at x (may fail)
//   double equivalentDepth(double F, const NodeInputs&) const
//   void adjustDepth(PyEvaluation&, NodeInputs&)    its own rules for zr
//   ErrorCode parameters(PyEvaluation&, NodeInputs&) curve parameters from b, zr (may fail)
//   double ultimate() const                         resistance of the layer-1 start triangle
//   void addToIntegral(PyEvaluation&, const NodeInputs&, bool adds, double& integral)
//   double p(double y) const, double initialModulus(double floor) const
//   double defaultDeflection(int i) const
//   void writeHeader(PyEvaluation&, const NodeInputs&) const, void finishCurve() const
#pragma once

#include <cmath>
#include <new>
#include <string>
#include <type_traits>

#include "io/channels.h"
#include "io/numeric.h"
#include "protocol/line_writer.h"
#include "soil/py_evaluation.h"

namespace tavro {

inline constexpr double kSoilDepthTolerance = 1.0E-6;
/// Ultimate values below this count as no resistance.
inline constexpr ErrorCode kZeroDivisorError = kRangeError;

/// What the frame hands a criterion at one node.
struct NodeInputs {
  int layer;
  int node;
  int pass;         // 1 the pile-cap pass, 2 the pile
  bool firstNode;   // first node of the layer
  bool firstEvaluated;  // first node of the pass that lies in the soil: values carried from
                        // the previous node start here
  bool lastNode;    // last node of the layer
  double x;         // node coordinate
  double z;         // depth below the ground surface
  double zr;        // depth used in the resistance formulas
  double b;         // width
  double groundOffset;
  double spacing;
  bool staticLoading;
};

/// The inputs of node j of layer k in the given pass that do not depend on the criterion: its
/// place in the layer, coordinate and depth below the ground surface.
inline NodeInputs nodeInputsAt(const PyEvaluation& e, int k, int j, int pass) {
  const NodeTable& t = e.nodes;
  NodeInputs in{};
  in.layer = k;
  in.node = j;
  in.pass = pass;
  in.firstNode = j == t.layerFirstNode[k];
  in.lastNode = j == t.layerLastNode[k];
  in.x = t.x[nodeSlot(j)];
  in.groundOffset = e.context.groundOffset;
  in.spacing = t.spacing;
  in.staticLoading = e.model.current.loadingType == 1;
  in.z = in.x - e.context.groundOffset - e.context.group.headX;
  return in;
}

/// The soil movement at a node slot: the length of its Y and Z components.
inline double soilMovementAt(const NodeTable& t, int slot) {
  return std::sqrt(t.soilMovementY[slot] * t.soilMovementY[slot] +
                   t.soilMovementZ[slot] * t.soilMovementZ[slot]);
}

/// Stops the evaluation for a property that would make a criterion divide by zero: the
/// message names the layer and the property; the run ends with code 105.
inline ErrorCode stopForZeroValue(int layer, const char* property) {
  std::string detail = "SOIL LAYER " + std::to_string(layer) + ", " + property;
  writeRecord(kReport, "(/,29X,'**** FATAL ERROR ****',/,5X,A)", detail);
  setErrorDetail(detail);
  return kZeroDivisorError;
}

/// Linear interpolation in a coefficient table of (ratio, value) breakpoints, held constant
/// beyond the last breakpoint and at the first below the first one.
template <int N>
double coefficientAt(const double (&ratios)[N], const double (&values)[N], double ratio) {
  if (ratio <= ratios[0]) return values[0];
  for (int i = 1; i < N; ++i) {
    if (ratio <= ratios[i]) {
      return values[i - 1] +
             (ratio - ratios[i - 1]) * (values[i] - values[i - 1]) / (ratios[i] - ratios[i - 1]);
    }
  }
  return values[N - 1];
}

/// Writes one point of an output curve: a composed report line and the plot data record.
inline void writeCurvePoint(int lineStart, const char* plotLayout, double y, double p) {
  writeBlanks(kReport, lineStart);
  writeReal(kReport, 20, 5, y);
  writeReal(kReport, 20, 5, p);
  endLine(kReport);
  writeRecord(kPlotFile, plotLayout, y, p);
}

/// The equivalent depth of layer k for the current group, computed when not yet known.
template <class Criterion>
double equivalentDepthOf(PyEvaluation& e, const Criterion& criterion, const NodeInputs& in) {
  double& stored = e.equivalentDepths.depth[e.context.group.number][in.layer];
  if (e.context.mode == PyOutputMode::Analysis && in.firstNode && stored < kSoilDepthTolerance) {
    double above = 0.0;
    for (int m = 1; m < in.layer; ++m) above += e.context.layerResistanceIntegral[m];
    stored = criterion.equivalentDepth(above, in);
  }
  return stored;
}

/// Whether a criterion sets the deflection floor at every node it evaluates.
template <class Criterion>
constexpr bool setsNodeFloor() {
  if constexpr (requires { Criterion::kSetsNodeFloor; }) {
    return Criterion::kSetsNodeFloor;
  } else {
    return false;
  }
}

/// The running values of the context that layer k leaves.
inline PyCachedLayer layerValues(const PyEvaluationContext& ctx, int k) {
  return {ctx.layerResistanceIntegral[k], ctx.previousStrength, ctx.strengthIntegral,
          ctx.previousX,  ctx.layerFirstX,  ctx.previousResistance,
          ctx.referenceDepth, ctx.curveIncrement};
}

inline void restoreLayerValues(PyEvaluationContext& ctx, int k, const PyCachedLayer& v) {
  ctx.layerResistanceIntegral[k] = v.integral;
  ctx.previousStrength = v.previousStrength;
  ctx.strengthIntegral = v.strengthIntegral;
  ctx.previousX = v.previousX;
  ctx.layerFirstX = v.layerFirstX;
  ctx.previousResistance = v.previousResistance;
  ctx.referenceDepth = v.referenceDepth;
  ctx.curveIncrement = v.curveIncrement;
}

/// The node values a replay reads next: the criterion's state and the depth factors, and the
/// floor for criteria that set it at every node.
template <class Criterion>
const Criterion* cachedNode(PyEvaluationContext& ctx, double& pf, double& yf) {
  const PyCachedNode& c = ctx.cache.nodes[++ctx.cache.nextNode];
  pf = c.pFactor;
  yf = c.yFactor;
  if constexpr (setsNodeFloor<Criterion>()) ctx.deflectionFloor = c.floor;
  return std::launder(reinterpret_cast<const Criterion*>(c.criterion));
}

/// Keeps what a filling analysis computed at a node; a pass with more node evaluations than
/// the cache holds turns it off.
template <class Criterion>
void storeNode(PyEvaluationContext& ctx, const Criterion& criterion, double pf, double yf) {
  static_assert(std::is_trivially_copyable_v<Criterion>);
  static_assert(sizeof(Criterion) <= kCachedCriterionBytes && alignof(Criterion) <= 8);
  PyNodeCache& cache = ctx.cache;
  if (ctx.mode != PyOutputMode::Analysis || cache.state != PyCacheState::Fill) return;
  if (cache.nextNode == kMaxCachedNodes) {
    cache.state = PyCacheState::Off;
    return;
  }
  PyCachedNode& c = cache.nodes[++cache.nextNode];
  c.pFactor = pf;
  c.yFactor = yf;
  c.floor = ctx.deflectionFloor;
  ::new (static_cast<void*>(c.criterion)) Criterion(criterion);
}

/// At the end of layer k: a replay restores the running values the layer left, a filling
/// analysis keeps them.
inline void finishCachedLayer(PyEvaluationContext& ctx, int k, bool replay) {
  PyNodeCache& cache = ctx.cache;
  if (replay) {
    restoreLayerValues(ctx, k, cache.layers[++cache.nextLayer]);
  } else if (ctx.mode == PyOutputMode::Analysis && cache.state == PyCacheState::Fill) {
    if (cache.nextLayer == kMaxSoilLayers) {
      cache.state = PyCacheState::Off;
    } else {
      cache.layers[++cache.nextLayer] = layerValues(ctx, k);
    }
  }
}

/// Runs `criterion` over the nodes of layer k. In the analyses with the node cache ready, each
/// node takes its depth-dependent state from the cache and evaluates only p(y).
template <class Criterion>
ErrorCode runNodeLoop(PyEvaluation& e, int k, Criterion& criterion) {
  const AnalysisModel& m = e.model;
  PyEvaluationContext& ctx = e.context;
  NodeTable& t = e.nodes;
  const bool analysis = ctx.mode == PyOutputMode::Analysis;
  const int capOption = m.control.capEmbedmentOption;
  const bool capOn = capOption >= 1;
  const bool capPassCap = capPassEvaluatesCap(m);
  const bool factorsOn = m.control.depthFactorsOn == 1;
  const bool movementOn = m.control.soilMovementOn == 1 && m.soilMovement.nPoints >= 1;
  const double headX = ctx.group.headX;
  const double capTop = headX - m.cap.capThickness;
  const double pm = ctx.group.pMultiplier;
  const double ym = ctx.group.yMultiplier;
  const int first = t.layerFirstNode[k];
  const int last = t.layerLastNode[k];
  const bool replay = analysis && ctx.cache.state == PyCacheState::Ready;

  criterion.enter(e);
  for (int pass = 1; pass <= 2; ++pass) {
    if (pass == 1 && (!capOn || first != 1)) continue;
    const int passLast = pass == 1 ? 1 : last;
    bool evaluatedOne = false;
    for (int j = first; j <= passLast; ++j) {
      const int slot = nodeSlot(j);
      if (j == first) ctx.layerResistanceIntegral[k] = 0.0;
      NodeInputs in = nodeInputsAt(e, k, j, pass);
      t.soilModulus[slot] = 0.0;
      if (ctx.mode == PyOutputMode::StoredCurve) {
        ctx.stored = {in.z, in.z >= kSoilDepthTolerance, Criterion::kType};
      }
      if (in.z < kSoilDepthTolerance) continue;
      if (!analysis) {
        const bool atCap = capTop <= in.x && in.x <= headX;
        if (pass == 1 && !atCap) continue;
        if (pass == 2 && capOn && atCap) continue;
      }
      in.firstEvaluated = !evaluatedOne;
      evaluatedOne = true;
      const bool capPassOne = pass == 1 && capPassCap;
      double pf;
      double yf;
      const Criterion* active = &criterion;  // the criterion whose curve this node reads
      if (replay) {
        active = cachedNode<Criterion>(ctx, pf, yf);
      } else {
        const DepthFactors factors = depthFactorsAt(m, ctx, in.x);
        pf = factors.pFactor;
        yf = factors.yFactor;
        in.b = (capPassOne || ctx.useCapWidth) ? m.cap.capWidth : t.width[slot];
        if (!(in.b > 0.0)) return stopForZeroValue(k, "THE PILE WIDTH IS ZERO");

        if (ErrorCode rc = criterion.properties(e, in); rc != kOk) return rc;
        if (k == 1) {
          in.zr = in.z;
        } else if constexpr (Criterion::kLayered) {
          in.zr = equivalentDepthOf(e, criterion, in) + (in.x - e.profile.layerTop[k]);
        } else {
          in.zr = in.z;
        }
        criterion.adjustDepth(e, in);
        if (ErrorCode rc = criterion.parameters(e, in); rc != kOk) return rc;

        // Nodes other than a layer's first add to the integral; in layer 1 every node does,
        // and the triangle between the ground and a pile head below it comes first.
        const bool adds = k == 1 || !in.firstNode;
        double& integral = ctx.layerResistanceIntegral[k];
        if (adds && k == 1 && ctx.groundOffset <= 0.0 && integral <= 0.0) {
          integral = -0.5 * criterion.ultimate() * ctx.groundOffset;
        }
        criterion.addToIntegral(e, in, adds, integral);
        storeNode(ctx, criterion, pf, yf);
      }

      const double ys = movementOn ? soilMovementAt(t, slot) : 0.0;
      const int points = analysis                  ? 1
                         : ctx.requestedPoints > 0 ? ctx.requestedPoints
                                                   : kDefaultCurvePoints;
      if (ctx.mode == PyOutputMode::PrintedCurve) criterion.writeHeader(e, in);
      // The cap pass reads the cap's lateral deflection that the cap solver keeps, not the
      // pile head's.
      const double deflection =
          capPassOne && analysis ? m.cap.capStoredDeflection : t.pyDeflection[slot];
      for (int i = 1; i <= points; ++i) {
        double y;
        if (analysis) {
          y = movementOn ? std::fabs(deflection - ys) : std::fabs(deflection);
        } else {
          y = ctx.requestedPoints > 0 ? ctx.requestedDeflections[i]
                                      : criterion.defaultDeflection(i);
        }
        double p;
        double es;
        if constexpr (Criterion::kReducedDeflection) {
          // In the analyses the curve is read at the deflection the y-multiplier reduces.
          if (analysis && y == 0.0) y = active->defaultDeflection(1);
          const double reduced = analysis ? y / ym : y;
          p = active->p(reduced);
          es = reduced > 0.0 ? p * pm / (reduced * ym) * pf / yf : 0.0;
        } else {
          if (y >= ctx.deflectionFloor) {
            p = active->p(y);
            es = p * pm / (y * ym) * pf / yf;
          } else {
            es = active->initialModulus(ctx.deflectionFloor);
            p = y * es;
          }
        }
        t.soilModulus[slot] = es;
        if (capPassOne) ctx.capReaction = p;
        if (analysis && movementOn) t.movementLoad[slot] = es * ys;
        double reaction = p * pm;
        if (deflection > ys) reaction = -reaction;
        t.soilReaction[slot] = reaction * pf;
        if (analysis) break;

        double yOut = y;
        double pOut = p;
        if (!capPassOne) {
          yOut *= ym;
          pOut *= pm;
          if (factorsOn) {
            yOut *= yf;
            pOut *= pf;
          }
        }
        // Both output modes keep the curve: the printed one also feeds the outputs for people.
        ctx.curve.y[i] = yOut;
        ctx.curve.p[i] = pOut;
        ctx.curve.nPoints = i;
        if (ctx.mode == PyOutputMode::StoredCurve) continue;
        writeCurvePoint(Criterion::kLineStart, Criterion::kPlotLayout, yOut, pOut);
        if (Criterion::kInitialBranch && i >= 2 && yOut < ctx.deflectionFloor) {
          writeRecord(kReport,
                      "(/,29X,'**** WARNING ****',/,5X,'DEFLECTION IS LESS THAN 1.0E-14.  THE "
                      "PROGRAM',/,5X,'USED A SOIL MODULUS OF ',E12.4)",
                      criterion.initialModulus(ctx.deflectionFloor));
        }
      }
      if (ctx.mode == PyOutputMode::PrintedCurve) criterion.finishCurve();
    }
  }
  finishCachedLayer(ctx, k, replay);
  return kOk;
}

/// The equivalent depth h at which a resistance integrated in `steps` equal steps from 0 to
/// `depthLimit` reaches F; beyond the limit it is extrapolated with `deepResistance`.
/// `resistanceAt(z)` is the resistance per length at depth z.
template <class Resistance>
double stepwiseEquivalentDepth(double F, double depthLimit, int steps, double deepResistance,
                               Resistance resistanceAt) {
  if (!(depthLimit > 0.0) || !std::isfinite(depthLimit)) return 0.0;
  const double step = depthLimit / steps;
  double integral = 0.0;
  for (int s = 1; s <= steps; ++s) {
    const double zs = s * step;
    const double previous = integral;
    integral += resistanceAt(zs) * step;
    if (integral > F) return zs - (integral - F) * step / (integral - previous);
  }
  if (!(deepResistance > 0.0)) return depthLimit;
  return depthLimit + (F - integral) / deepResistance;
}

}  // namespace tavro
