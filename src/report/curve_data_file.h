// The sections of the curve data file after its header record, per pile group: the pile
// properties (kind 0), the p-y springs (kind 1), the axial springs (kind 2) and, in three
// dimensions, the torsional springs (kind 3). Every spring lies at the end of one of the equal
// segments of the pile and sums the forces of the two half-segments next to it. The records are
// text lines or, with `curveDataBinary` set, unformatted records holding the same items.
#pragma once

#include "io/error_code.h"
#include "io/table.h"
#include "report/printed_py_curves.h"

namespace tavro {

inline constexpr int kMaxSpringPoints = kMaxOutputCurvePoints;

/// A spring of the file: deflections (or rotations) and forces (or torques).
struct SpringCurve {
  int n;
  Table<double, kMaxSpringPoints> y;
  Table<double, kMaxSpringPoints> v;
};

/// The spring of two half-segment curves: along the deflections of the curve whose last
/// deflection is the smaller (the previous one when the current one reaches further, otherwise
/// the current one), that curve's force plus the other's, read linearly between its points.
SpringCurve sumHalfSegments(const SpringCurve& previous, const SpringCurve& current);

/// Kind 0 of group g: length, head, local axes, then per segment its middle and section values.
void writePileProperties(const CurveOutputInputs& in, int g);
/// Kind 1 of group g: the p-y springs.
ErrorCode writePySprings(const CurveOutputInputs& in, CurveOutputWork& w, int g);
/// Kind 2 of group g: the axial springs, with the tip load on the tip node's positive branch.
ErrorCode writeAxialSprings(const CurveOutputInputs& in, int g);
/// Kind 3 of group g: the torsional springs.
ErrorCode writeTorsionSprings(const CurveOutputInputs& in, int g);

/// Every group's sections in group order. Returns the first code of a writer; the records
/// already written stay.
ErrorCode writeCurveDataSections(const CurveOutputInputs& in, CurveOutputWork& w);

}  // namespace tavro
