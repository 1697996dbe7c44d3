// Six-component vectors (three translations or forces, then three rotations or moments) and the
// 6×6 matrices that act on them, shared by the group analysis and the tables of its results.
#pragma once

#include <array>

namespace tavro {

using Vector6 = std::array<double, 6>;
/// A 6×6 matrix stored column by column: element (i, j), 1-based, is [(j - 1)·6 + i - 1].
using Matrix6 = std::array<double, 36>;

inline double& element(Matrix6& m, int i, int j) { return m[(j - 1) * 6 + (i - 1)]; }
inline double element(const Matrix6& m, int i, int j) { return m[(j - 1) * 6 + (i - 1)]; }

}  // namespace tavro
