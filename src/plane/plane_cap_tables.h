// Table L of a plane frame: the load and the displacement at the cap origin, three components
// each (vertical, horizontal, rotation about Z), on the report, the summary file, the load case
// summary work file and the result index file; the passive resistance of an embedded cap.
#pragma once

#include "model/vector6.h"

namespace tavro {

/// Table L with the load F and the displacement D at the origin, and the number of iterations
/// of the increment that converged last (report, and runtime status file).
void writePlaneCapTables(const Vector3& F, const Vector3& D, int iterations);

/// The embedded cap's horizontal resistance and the X at which it acts, to the report and the
/// summary file.
void writePlanePassiveResistance(double force, double position);

}  // namespace tavro
