/*
 * Computes the lateral resistance of an embedded pile cap as a rigid block on p-y springs.
 * capSpringLayout places evenly spaced nodes over the embedded depth. capSpringForce then fills
 * the shared cap node table with rigid-body deflections, asks the injected soil-moduli service for
 * secant moduli, and integrates the reactions back to the origin. capSpringResistance calls
 * capSpringForce up to thirteen times, once at D and twice per freedom, to build a
 * central-difference stiffness. The node table, transformation and p-y context live in the
 * services' work area and are overwritten on every call.
 */
#include "group/cap_springs.h"

#include <algorithm>
#include <cmath>

#include "io/numeric.h"

namespace tavro {
namespace {

constexpr int kFewestSpringNodes = 5;
constexpr double kEmbedmentTolerance = single(1.0E-6f);

// Multiplies the 6 × 6 matrix by the vector, treating the vector as a single column.
Vector6 transform(const Matrix6& a, const Vector6& v) {
  Vector6 r{};
  multiply6(r.data(), a.data(), v.data(), 1);
  return r;
}

/// First and last node in each soil layer, as a pile's nodes are assigned.
void assignLayers(const SoilProfile& soil, NodeTable& t) {
  t.layerFirstNode.fill(0);
  t.layerLastNode.fill(0);
  const int n = t.nNodes();
  // x grows downward, so the first node at or below a layer's top starts that layer; a layer no
  // node reaches keeps 0.
  for (int l = 1; l <= soil.nLayers; ++l) {
    for (int k = 1; k <= n; ++k) {
      if (t.x[nodeSlot(k)] >= soil.layerTop[l]) {
        t.layerFirstNode[l] = k;
        break;
      }
    }
  }
  const double bottom = t.x[nodeSlot(n)];
  for (int l = 1; l <= soil.nLayers; ++l) {
    // When the bottom node lies below this layer, the layer ends just above the next layer's first
    // node; otherwise it runs to the last node.
    const bool below = l < soil.nLayers && bottom > soil.layerBottom[l];
    t.layerLastNode[l] = below ? t.layerFirstNode[l + 1] - 1 : n;
  }
}

}  // namespace

CapSpringLayout capSpringLayout(double capTop, double capThickness, double groundBelowTop,
                                double largestSpacing) {
  // A negative offset means the ground lies above the cap top, so the springs start at the cap top
  // itself.
  const double top = capTop + std::max(groundBelowTop, 0.0);
  const double depth = capTop + capThickness - top;
  // Written as a negation so that a NaN depth also yields no springs. For example, a cap from -48
  // with thickness 48 and ground 24 below its top gives top -24 and depth 24.
  if (!(depth > kEmbedmentTolerance)) return {0, top, 0.0};
  // At least four intervals (five nodes). For example, depth 48 with spacing 5 gives ceil(9.6) =
  // 10 intervals; spacing 0 leaves the minimum.
  int intervals = kFewestSpringNodes - 1;
  if (largestSpacing > 0.0) {
    intervals = std::max(intervals, static_cast<int>(std::ceil(depth / largestSpacing)));
  }
  // The node table holds kMaxIncrements + 1 nodes, one of which repeats the bottom node.
  intervals = std::min(intervals, kMaxIncrements - 1);
  return {intervals + 1, top, depth / intervals};
}

// Ties keep the first property found; piles whose property is out of range or has no increments or
// length are skipped.
int shortestProperty(const AnalysisModel& m, const PileTable& piles) {
  int shortest = 0;
  for (int g = 1; g <= piles.NPILES; ++g) {
    const int p = piles[g].property;
    if (p < 1 || p > m.nPileProperties) continue;
    const PileProperty& prop = m.pileProperties[p];
    if (prop.increments < 1 || !(prop.length > 0.0)) continue;
    if (shortest == 0 || prop.length < m.pileProperties[shortest].length) shortest = p;
  }
  return shortest;
}

ErrorCode capSpringForce(PileEvaluationServices& s, const Vector6& D, Vector6& F) {
  F.fill(0.0);
  const AnalysisModel& m = s.model;
  const PileTableRow& cap = s.piles.capElement();
  const int property = shortestProperty(m, s.piles);
  const double spacing =
      property == 0
          ? 0.0
          : m.pileProperties[property].length / m.pileProperties[property].increments;
  const CapSpringLayout layout = capSpringLayout(cap.x, m.cap.capThickness, cap.ground, spacing);
  // Without an embedded depth, F stays zero and no work state is touched.
  if (layout.nNodes == 0) return kOk;

  PileTransformation& tr = s.work.transformation;
  // Row NPILES + 1 is the cap element; its transformation carries displacements to its head and
  // forces back.
  formPileTransformation(s.piles, s.piles.NPILES + 1, tr);
  const Vector6 head = transform(tr.originToHead, D);

  // The bottom node is repeated once, so that a layer that only the bottom node reaches is not
  // left to the layer above, as a pile's tip is.
  NodeTable& t = s.work.capNodes;
  const int n = layout.nNodes;
  t.nIncrements = n;
  t.spacing = layout.spacing;
  for (SlotValues* a : {&t.x, &t.width, &t.deflectionY, &t.deflectionZ, &t.pyDeflection,
                        &t.soilMovementY, &t.soilMovementZ, &t.soilModulus, &t.soilReaction,
                        &t.movementLoad}) {
    a->fill(0.0);
  }
  for (int k = 1; k <= n + 1; ++k) {
    const int slot = nodeSlot(k);
    // The min makes node n + 1 repeat the bottom depth.
    const double below = (std::min(k, n) - 1) * layout.spacing;
    t.x[slot] = layout.top + below;
    t.width[slot] = m.cap.capWidth;
    const double arm = t.x[slot] - cap.x;
    // Rigid-body motion: the head deflection plus the lever arm times the head rotation, with the
    // sign each axis's rotation needs.
    t.deflectionY[slot] = head[1] + arm * head[5];
    t.deflectionZ[slot] = head[2] - arm * head[4];
    t.pyDeflection[slot] = std::hypot(t.deflectionY[slot], t.deflectionZ[slot]);
  }
  // Must follow the x loop, because layers are found from the node depths.
  assignLayers(s.response.soil, t);

  PyEvaluationContext& ctx = s.work.pyContext;
  ctx.mode = PyOutputMode::Analysis;
  ctx.useCapWidth = true;
  ctx.curvesShort = false;
  ctx.deflectionFloor = kInitialDeflectionFloor;
  ctx.group = {s.piles.NPILES + 1, property, cap.x, cap.ground, 0, 1.0, 1.0, 0};
  // The criteria read a copy of the cap row, not the table row, with the shortest property and no
  // curve or depth-factor sets.
  PileTableRow row = cap;
  row.property = property;
  row.pyCurveSet = 0;
  row.depthFactorSet = 0;
  PyEvaluation e{s.model, s.response.soil, ctx, s.work.equivalentDepths, t};
  const ErrorCode rc = s.soilModuli(e, row, SoilModuliStage::Secant);
  // Cleared before the error check, so later pile evaluations never inherit the cap width, even on
  // failure.
  ctx.useCapWidth = false;
  if (rc != kOk) return rc;

  Vector6 atHead{};
  for (int k = 1; k <= n; ++k) {
    const int slot = nodeSlot(k);
    // Trapezoid weights: five nodes 12 apart give 6, 12, 12, 12, 6, which sum to the depth of 48.
    const double weight = (k == 1 || k == n) ? 0.5 * layout.spacing : layout.spacing;
    const double es = t.soilModulus[slot];
    const double qy = -es * t.deflectionY[slot];
    const double qz = -es * t.deflectionZ[slot];
    const double arm = t.x[slot] - cap.x;
    atHead[1] += weight * qy;
    atHead[2] += weight * qz;
    // The moment about y uses the z reaction with the opposite sign, matching the deflection rule
    // above.
    atHead[4] -= weight * arm * qz;
    atHead[5] += weight * arm * qy;
  }
  F = transform(tr.headToOrigin, atHead);
  return kOk;
}

ErrorCode capSpringResistance(PileEvaluationServices& s, const Vector6& D, CapPassiveForce& F,
                              Matrix6& K) {
  F = CapPassiveForce{};
  // Outputs are cleared first, so a cap without springs returns zero force and stiffness.
  K.fill(0.0);
  if (ErrorCode rc = capSpringForce(s, D, F.force); rc != kOk) return rc;
  F.resultant = std::hypot(F.force[1], F.force[2]);
  const DifferenceSteps steps = differenceSteps(s.model.control.unitsCode);
  for (int j = 1; j <= 6; ++j) {
    const double delta = j <= 3 ? steps.translation : steps.rotation;
    Vector6 d = D;
    Vector6 plus{};
    Vector6 minus{};
    // Each column j is the centred difference of F in freedom j; steps use translations for 1–3
    // and rotations for 4–6.
    d[j - 1] = D[j - 1] + delta;
    if (ErrorCode rc = capSpringForce(s, d, plus); rc != kOk) return rc;
    d[j - 1] = D[j - 1] - delta;
    if (ErrorCode rc = capSpringForce(s, d, minus); rc != kOk) return rc;
    for (int i = 1; i <= 6; ++i) {
      element(K, i, j) = (plus[i - 1] - minus[i - 1]) / (2.0 * delta);
    }
  }
  return kOk;
}

}  // namespace tavro
