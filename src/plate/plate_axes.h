// The plate's axes in the global ones of the pile group: plate x along global Z, plate y along
// global Y, plate z along -X (upward; X is vertical, positive downward). A six-component vector
// at a point of the plate's plane maps by a signed permutation: UX = Z, UY = Y, UZ = -X; ROTX,
// the slope ∂w/∂x, is -θY; ROTY, the slope ∂w/∂y, is θZ; ROTZ is -θX. The map keeps work
// (d_p·F_p = d_g·F_g), so forces map as displacements do and back by the transpose.
#pragma once

#include "model/vector6.h"
#include "plate/plate_shape.h"

namespace tavro {

/// T with d_p = T·d_g.
Matrix6 plateFromGlobal();

/// T·v and Tᵀ·v.
Vector6 toPlate(const Vector6& global);
Vector6 toGlobal(const Vector6& plate);

/// The in-plane rotation of the membrane at (ξ, η) of an element with displacements u (six per
/// node): ½(∂UY/∂x - ∂UX/∂y). Zero where the element's map is not valid.
double membraneRotation(const ElementGeometry& g, double xi, double eta, const double* u);

}  // namespace tavro
