// Six-component vectors (three translations or forces, then three rotations or moments) and the
// 6×6 matrices that act on them, shared by the group analysis and the tables of its results;
// their three-component forms for the plane.
#pragma once

#include <array>

namespace tavro {

using Vector6 = std::array<double, 6>;
/// A 6×6 matrix stored column by column: element (i, j), 1-based, is [(j - 1)·6 + i - 1].
using Matrix6 = std::array<double, 36>;

inline double& element(Matrix6& m, int i, int j) { return m[(j - 1) * 6 + (i - 1)]; }
inline double element(const Matrix6& m, int i, int j) { return m[(j - 1) * 6 + (i - 1)]; }

/// Three components in the plane: (X, Y, rotation about Z) or a pile's (axial, lateral,
/// rotation), and the forces and moment that go with them.
using Vector3 = std::array<double, 3>;
/// A 3×3 matrix stored row by row: element (i, j), 0-based, is [i·3 + j].
using Matrix3 = std::array<double, 9>;

}  // namespace tavro
