// The rock p-y criteria: weak rock and vuggy limestone. Each runs over the nodes of layer k of
// the current pile in one pass (no pile-cap pass) and uses the depth into its own layer.
#pragma once

#include "io/error_code.h"
#include "soil/py_evaluation.h"

namespace tavro {

/// A weak rock node below the layer's first with no compressive strength.
inline constexpr ErrorCode kWeakRockStrengthZero = 21;

ErrorCode weakRockCurves(PyEvaluation& e, int k);
ErrorCode vuggyLimestoneCurves(PyEvaluation& e, int k);

}  // namespace tavro
