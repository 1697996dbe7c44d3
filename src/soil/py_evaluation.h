// The p-y evaluation: for the current pile group, the secant soil modulus and the signed soil
// reaction of every pile node inside the soil, from the criterion of the layer the node lies in;
// switched to a curve-output mode, the complete p-y curve at one coordinate.
#pragma once

#include "io/error_code.h"
#include "io/table.h"
#include "model/analysis_model.h"
#include "model/node_table.h"
#include "soil/soil_profile.h"

namespace tavro {

enum class PyOutputMode {
  Analysis,      // one point per node at its current deflection
  PrintedCurve,  // whole curves to the report and the plot data file
  StoredCurve,   // whole curves into the curve point buffer, for the curve data file
};

/// Default number of points of an output curve, and the most that can be requested.
inline constexpr int kDefaultCurvePoints = 17;
inline constexpr int kMaxOutputCurvePoints = 25;
/// The deflection floor at the start of a run.
inline constexpr double kInitialDeflectionFloor = 1.0E-14;
/// Rows of the equivalent-depth cache: every pile row and the cap element.
inline constexpr int kMaxEvaluatedGroups = kMaxPileGroups + 1;

/// The current pile group as the evaluation reads it (filled by the caller from the pile table).
struct PyPileGroup {
  int number;           // row of the pile table; selects the equivalent-depth cache row
  int property;         // pile property W
  double headX;         // pile-head vertical coordinate
  double groundOffset;  // ground surface relative to the pile head
  int depthFactorSet;   // Table J1 set; 0 none
  double pMultiplier;
  double yMultiplier;
  int pyCurveSet;       // Table G set: the whole pile when above 0 (with the input curves on),
                        // the user-curve layers by its absolute value

  bool operator==(const PyPileGroup&) const = default;
};

/// (y, p) pairs of the curve produced in `StoredCurve` mode.
struct CurvePointBuffer {
  int nPoints;
  Table<double, kMaxOutputCurvePoints> y;
  Table<double, kMaxOutputCurvePoints> p;
};

/// What a `StoredCurve` evaluation records about its node for the curve data file.
struct StoredCurveNode {
  double depth;   // z below the ground surface
  bool hasSoil;   // z >= 1.0E-6
  int criterion;  // SoilType code of the criterion that ran (1 for an out-of-range code)
};

/// Equivalent depth per pile group and layer: 0 until computed, then kept for the run.
struct EquivalentDepthCache {
  Table<Table<double, kMaxSoilLayers>, kMaxEvaluatedGroups> depth;
};

/// Bytes that one criterion's depth-dependent state may take in the node cache.
inline constexpr int kCachedCriterionBytes = 320;
/// Node evaluations one pass over the layers can make: every node once, plus the pile-cap pass
/// and a shared boundary node per layer.
inline constexpr int kMaxCachedNodes = kNodeSlots + 2 * kMaxSoilLayers;

/// What a criterion computed at one node from its depth alone (soil properties, ultimate
/// resistances, equivalent depth, branch points), with the node's depth factors: an iteration
/// that finds it evaluates only what depends on the deflection.
struct PyCachedNode {
  double pFactor;
  double yFactor;
  double floor;  // deflection floor after the node, for criteria that set it per node
  alignas(8) unsigned char criterion[kCachedCriterionBytes];
};

/// The running values one layer leaves in the context, restored when the layer is replayed.
struct PyCachedLayer {
  double integral;
  double previousStrength;
  double strengthIntegral;
  double previousX;
  double layerFirstX;
  double previousResistance;
  double referenceDepth;
  double curveIncrement;
};

/// Off: every evaluation computes everything. Fill: the next analysis evaluation stores what
/// it computes from the depths. Ready: analysis evaluations read it back. A lateral pile
/// analysis turns the cache on for its secant evaluations and off when it returns.
enum class PyCacheState { Off, Fill, Ready };

/// Everything within a run that the depth-only values of a pile's nodes depend on: the pile
/// group as evaluated, its node layout and the case's parameters. The soil profile, the
/// sections and the switches of the run are fixed until the next run start clears the cache.
struct PyCacheKey {
  PyPileGroup group;
  double groundOffset;
  bool useCapWidth;
  int nIncrements;
  double spacing;
  double headNodeX;
  Table<int, kMaxSoilLayers> layerFirstNode;
  Table<int, kMaxSoilLayers> layerLastNode;
  CurrentAnalysis current;
  double pi;

  bool operator==(const PyCacheKey&) const = default;
};

struct PyNodeCache {
  PyCacheState state;
  bool kept;      // the entries hold every node of the analysis of `key`
  PyCacheKey key;
  int nextNode;   // entries used so far by the current pass over the layers
  int nextLayer;
  Table<PyCachedNode, kMaxCachedNodes> nodes;
  Table<PyCachedLayer, kMaxSoilLayers> layers;
};

/// The evaluation context: the modes and flags set by the caller and the working values that
/// flow from one evaluation to the next.
struct PyEvaluationContext {
  PyOutputMode mode;
  bool useCapWidth;     // set by the pile solver: every node takes the cap width
  int requestedPoints;  // points of the current output curve; 0 the criterion's default 17
  int curveIndex;
  Table<double, kMaxOutputCurvePoints> requestedDeflections;
  PyPileGroup group;

  double groundOffset;     // current ground offset
  int soilType;            // soil type of the layer being evaluated
  double deflectionFloor;  // run-wide; criteria change it
  double capReaction;      // soil reaction per length of the pile-cap pass
  bool curvesShort;        // an input p-y curve set did not reach a node of this evaluation
  Table<double, kMaxSoilLayers> layerResistanceIntegral;  // of the current pile; 0 for a layer
                                                          // it has no node in

  // Running values of the criteria, carried from node to node within one layer and pass; each
  // starts afresh at the first node in the soil.
  double previousStrength;   // c of the previous node of the layer
  double strengthIntegral;   // running integral of c over the layer
  double previousX;
  double layerFirstX;
  double previousResistance;  // pc or pu of the previous node
  double referenceDepth;      // zref of the frictional criteria
  double curveIncrement;

  CurvePointBuffer curve;
  StoredCurveNode stored;
  PyNodeCache cache;
};

/// Everything one evaluation reads and writes.
struct PyEvaluation {
  AnalysisModel& model;
  const SoilProfile& profile;
  PyEvaluationContext& context;
  EquivalentDepthCache& equivalentDepths;
  NodeTable& nodes;
};

/// Whether the pile-cap pass evaluates the cap itself (the cap width, the cap's stored lateral
/// deflection, and the soil reaction kept for its equivalent lateral load): for the embedded cap
/// of option 1, and for a cap resistance model (option 2 or more) in its equivalent lateral
/// load mode, whose load reads the same soil data.
inline bool capPassEvaluatesCap(const AnalysisModel& m) {
  const int option = m.control.capEmbedmentOption;
  return option == 1 || (option >= 2 && m.cap.capLoadMode == 0);
}

/// Sets the run-start state: deflection floor 1.0E-14, Analysis mode, no cached equivalent depth
/// and no cached node values.
void resetPyEvaluation(PyEvaluationContext& context, EquivalentDepthCache& cache);

/// Turns the node cache on for the secant evaluations of one lateral pile analysis: the values
/// kept from the analysis before serve again when it evaluated the same pile with the same node
/// layout under the same case (the thirteen evaluations of a pile-head stiffness); otherwise the
/// first evaluation fills the cache. `endNodeCache` turns it off when the analysis returns.
void beginNodeCache(PyEvaluation& e);
void endNodeCache(PyEvaluationContext& context);

struct DepthFactors {
  int set;
  double pFactor;
  double yFactor;
};
/// The Table J1 factors of `set` at `depth`: 1.0 without a set; the first or last point's
/// factors outside the set's depths; linear between points.
DepthFactors lookupDepthFactors(const AnalysisModel& m, int set, double depth);
/// The factors of the current pile group's set at x, or 1.0 with the depth factors off.
inline DepthFactors depthFactorsAt(const AnalysisModel& m, const PyEvaluationContext& ctx,
                                   double x) {
  if (m.control.depthFactorsOn != 1) return {0, 1.0, 1.0};
  return lookupDepthFactors(m, ctx.group.depthFactorSet, x);
}

/// Evaluates every layer the current pile reaches with the criterion of its soil type. The
/// result is 0, or the code that stopped the evaluation (22, 23, 24 from the profile; 21, 28,
/// 29, 30 from the weak rock, silt and API sand criteria; 105 for a property that would divide
/// by zero or a user-curve layer without a set). A user-curve layer whose set does not reach a
/// node leaves `curvesShort` set.
ErrorCode evaluateLayerCurves(PyEvaluation& e);

}  // namespace tavro
