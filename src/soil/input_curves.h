// The user's own p-y curves (input Table G): a soil layer of the user-curve type whose nodes
// take their curves from a set, and the whole-pile evaluation for a pile group that names a
// set. Between two curves of a set the secant modulus, the reaction and the ultimate
// resistance vary linearly with the coordinate.
#pragma once

#include "io/error_code.h"
#include "model/analysis_model.h"
#include "soil/py_evaluation.h"

namespace tavro {

/// The two curves of a set that bracket a coordinate: lo = hi at a curve's own X, or for a set
/// of one curve; lo = hi = 0 when no curve lies at or below x.
struct CurvePair {
  int lo;
  int hi;
  bool reached() const { return hi > 0; }
};
CurvePair curvePairAt(const PyCurveSet& set, double x);

/// p on one curve at deflection y: linear between points, along the first segment below the
/// first point, the last p beyond the last point.
double pOnCurve(const PyCurve& curve, double y);

/// The criterion of the user-curve layer k: the set is |pyCurveSet| of the group. A set that
/// does not reach a node writes its message and marks the evaluation short.
ErrorCode userLayerCurves(PyEvaluation& e, int k);

/// The whole pile from set `set`, on the node slots. A set that does not reach a node writes
/// its message, marks the evaluation short and leaves the remaining slots as they were.
void evaluateInputCurves(PyEvaluation& e, int set);

}  // namespace tavro
