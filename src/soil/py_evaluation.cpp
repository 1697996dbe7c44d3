#include "soil/py_evaluation.h"

#include "soil/clay_criteria.h"
#include "soil/input_curves.h"
#include "soil/rock_criteria.h"
#include "soil/sand_criteria.h"

namespace tavro {

void resetPyEvaluation(PyEvaluationContext& context, EquivalentDepthCache& cache) {
  context.mode = PyOutputMode::Analysis;
  context.deflectionFloor = kInitialDeflectionFloor;
  context.cache.state = PyCacheState::Off;
  context.cache.kept = false;
  for (auto& row : cache.depth) row.fill(0.0);
}

void beginNodeCache(PyEvaluation& e) {
  PyEvaluationContext& ctx = e.context;
  const NodeTable& t = e.nodes;
  const PyCacheKey key{ctx.group,          ctx.groundOffset,  ctx.useCapWidth,
                       t.nIncrements,      t.spacing,         t.x[nodeSlot(1)],
                       t.layerFirstNode,   t.layerLastNode,   e.model.current,
                       e.model.PI};
  PyNodeCache& cache = ctx.cache;
  if (cache.kept && cache.key == key) {
    cache.state = PyCacheState::Ready;
    return;
  }
  cache.kept = false;
  cache.key = key;
  cache.state = PyCacheState::Fill;
}

void endNodeCache(PyEvaluationContext& context) { context.cache.state = PyCacheState::Off; }

DepthFactors lookupDepthFactors(const AnalysisModel& m, int set, double depth) {
  DepthFactors f{set, 1.0, 1.0};
  if (set <= 0 || set > kMaxDepthFactorSets) return f;
  const DepthFactorSet& s = m.depthFactorSets[set];
  const int n = s.nPoints;
  if (n <= 0 || n > kMaxDepthFactorPoints) return f;
  const auto& pts = s.points;
  if (depth <= pts[1].depth) {
    f.pFactor = pts[1].pFactor;
    f.yFactor = pts[1].yFactor;
    return f;
  }
  if (depth >= pts[n].depth) {
    f.pFactor = pts[n].pFactor;
    f.yFactor = pts[n].yFactor;
    return f;
  }
  int i = 2;
  while (pts[i].depth < depth) ++i;
  const double t = (depth - pts[i - 1].depth) / (pts[i].depth - pts[i - 1].depth);
  f.pFactor = pts[i - 1].pFactor + t * (pts[i].pFactor - pts[i - 1].pFactor);
  f.yFactor = pts[i - 1].yFactor + t * (pts[i].yFactor - pts[i - 1].yFactor);
  return f;
}

namespace {

/// The criterion of a soil type; any code outside 1..11 runs the soft clay criterion.
ErrorCode evaluateLayer(PyEvaluation& e, int k, int type) {
  switch (type) {
    case kStiffClayWithFreeWater:
      return stiffClayWithFreeWaterCurves(e, k);
    case kStiffClayWithoutFreeWater:
      return stiffClayWithoutFreeWaterCurves(e, k, false);
    case kStiffClayInitialK:
      return stiffClayWithoutFreeWaterCurves(e, k, true);
    case kSand:
      return sandCurves(e, k);
    case kApiSand:
      return apiSandCurves(e, k);
    case kSilt:
      return siltCurves(e, k);
    case kLiquefiedSand:
      return liquefiedSandCurves(e, k);
    case kUserCurves:
      return userLayerCurves(e, k);
    case kVuggyLimestone:
      return vuggyLimestoneCurves(e, k);
    case kWeakRock:
      return weakRockCurves(e, k);
    default:
      return softClayCurves(e, k);
  }
}

/// One pass over the layers the current pile reaches.
ErrorCode evaluateLayersOnce(PyEvaluation& e) {
  PyEvaluationContext& ctx = e.context;
  NodeTable& t = e.nodes;
  const int modeValue = e.model.control.printPyCurvesOn;
  if (modeValue == 0 || modeValue == 1) ctx.groundOffset = ctx.group.groundOffset;
  const int nNodes = t.nNodes();
  ctx.curvesShort = false;
  ctx.cache.nextNode = 0;
  ctx.cache.nextLayer = 0;
  // Every layer's integral is this pile's own: a layer the pile has no node in holds none.
  ctx.layerResistanceIntegral.fill(0.0);
  for (int k = 1; k <= e.profile.nLayers; ++k) {
    const int first = t.layerFirstNode[k];
    const int last = t.layerLastNode[k];
    if (first == 0) continue;
    // In the analyses a layer reached only by the tip node is left to the layer above.
    if (modeValue == 0 && first == nNodes && last == nNodes) continue;
    ctx.soilType = e.profile.layerType[k];
    if (ErrorCode rc = evaluateLayer(e, k, ctx.soilType); rc != kOk) return rc;
  }
  // Nodes that are not below the ground carry no soil.
  for (int j = 1; j <= nNodes; ++j) {
    const int slot = nodeSlot(j);
    if (t.x[slot] - ctx.group.headX <= ctx.group.groundOffset) t.soilModulus[slot] = 0.0;
  }
  if (ctx.mode == PyOutputMode::Analysis && ctx.cache.state == PyCacheState::Fill) {
    ctx.cache.state = PyCacheState::Ready;
    ctx.cache.kept = true;
  }
  return kOk;
}

}  // namespace

ErrorCode evaluateLayerCurves(PyEvaluation& e) {
  PyEvaluationContext& ctx = e.context;
  const double entryFloor = ctx.deflectionFloor;
  ErrorCode rc = evaluateLayersOnce(e);
  // The deflection floor is run-wide and the criteria of deeper layers change it: an analysis
  // that ends on another floor than it started from is evaluated again from the floor its own
  // layers leave, so that its result does not depend on what was evaluated before it.
  if (rc == kOk && ctx.mode == PyOutputMode::Analysis && !ctx.curvesShort &&
      ctx.deflectionFloor != entryFloor) {
    rc = evaluateLayersOnce(e);
  }
  return rc;
}

}  // namespace tavro
