/*
 * Carries a cap displacement to the rows of a plane frame and sums the rows' forces back at the
 * cap origin. Each row's transformation takes the cap motion to its head in the row's axes. One
 * pile is then analysed axially and laterally, and its head force, times the row's count, is
 * carried back. evaluateRow fills a RowHeadState that rowResultsOf reads together with the nodes
 * and lateral results left in s.work, so tables for a row are built right after that row is
 * evaluated.
 */
#include "plane/pile_rows.h"

#include <cmath>

#include "pile/axial_torsional.h"
#include "pile/lateral_pile.h"
#include "report/row_tables.h"

namespace tavro {

// The third column holds the head's offsets from the origin. For a vertical row (c = 1, s = 0)
// with its head at x = 5, y = 3, a cap rotation of 0.01 moves the head by (-0.03, 0.05, 0.01).
Matrix3 rowTransformation(const PileTableRow& row) {
  const double c = std::cos(row.planeSlope);
  const double s = std::sin(row.planeSlope);
  const double x = row.planeX;
  const double y = row.planeY;
  return {c, s, x * s - y * c, -s, c, x * c + y * s, 0.0, 0.0, 1.0};
}

Vector3 timesVector(const Matrix3& a, const Vector3& v) {
  Vector3 r{};
  for (int i = 0; i < 3; ++i) r[i] = a[3 * i] * v[0] + a[3 * i + 1] * v[1] + a[3 * i + 2] * v[2];
  return r;
}

Vector3 transposeTimesVector(const Matrix3& a, const Vector3& v) {
  Vector3 r{};
  for (int j = 0; j < 3; ++j) r[j] = a[j] * v[0] + a[3 + j] * v[1] + a[6 + j] * v[2];
  return r;
}

ErrorCode checkRowLength(const AnalysisModel& m, const PileTable& piles, const SoilProfile& soil,
                         int row, NodeTable& nodes) {
  return checkPileLength(m, piles, soil, row, nodes, kRowBelowDeepestLayer);
}

ErrorCode evaluateRow(PileEvaluationServices& s, int row, const Vector3& D, RowHeadState& head,
                      int& failureFlag) {
  head = RowHeadState{};
  const PileTableRow& pile = s.piles[row];
  const Matrix3 T = rowTransformation(pile);
  head.dLocal = timesVector(T, D);

  ErrorCode transferError = kOk;
  const double axial = axialForceAt(s.response, s.responseState, row, head.dLocal[0],
                                    transferError) *
                       pile.axialLoadFactor;
  // An axial failure returns before the length check and the lateral analysis, with head holding
  // only dLocal.
  if (transferError != kOk) return transferError;

  // The length code is held back rather than returned, so the lateral analysis still runs, and a
  // code of the lateral analysis's own takes precedence over it.
  const ErrorCode lengthCode =
      checkRowLength(s.model, s.piles, s.response.soil, row, s.work.nodes);

  PileEvaluationWork& w = s.work;
  LateralPileServices lateral{s.model,       s.piles,   s.response.sections, s.response.soil,
                              w.pyContext,   w.equivalentDepths, w.nodes,   w.lateral,
                              failureFlag,   s.printMode,        s.soilModuli};
  // Local lateral loads are read only for a row within kMaxPileGroups that is flagged as loaded;
  // otherwise the lateral analysis gets a null pointer.
  const bool loaded = row <= kMaxPileGroups && s.loads.loaded[row] == 1;
  const LateralRowInput in{row,
                           head.dLocal[1],
                           head.dLocal[2],
                           axial,
                           loaded ? &s.loads.localY[row] : nullptr,
                           &s.responseState.axialForceDistribution};
  LateralRowForces out{};
  if (ErrorCode rc = analyseLateralRow(lateral, in, out); rc != kOk) return rc;
  if (lengthCode != kOk) return lengthCode;

  head.axialForce = axial;
  head.lateralForce = out.lateralForce;
  head.headMoment = out.headMoment;
  const double count = pile.multiplicity;
  // The signs turn one pile's head forces into its reaction on the cap, and the count scales that
  // to the row: a count of 4 with N = 500 gives -2000 along the pile. The per-pile N, V and M
  // above stay unscaled for the tables.
  head.fLocal = {-count * axial, -count * out.lateralForce, -count * out.headMoment};
  head.fOrigin = transposeTimesVector(T, head.fLocal);
  return kOk;
}

Matrix3 rowRotation(const PileTableRow& row) {
  const double c = std::cos(row.planeSlope);
  const double s = std::sin(row.planeSlope);
  return {c, s, 0.0, -s, c, 0.0, 0.0, 0.0, 1.0};
}

namespace {

Vector6 inPlace(const Vector3& v) { return {v[0], v[1], v[2], 0.0, 0.0, 0.0}; }

/// The row's rotation as a pile's local-to-global matrix: the along-pile columns in global
/// axes read its translation block.
Matrix6 rowLocalToGlobal(const Matrix3& rotation) {
  // Both diagonal blocks take the transpose of the row-major rotation, with element() indexed from
  // 1; the off-diagonal blocks stay zero.
  Matrix6 t{};
  for (int block = 0; block < 2; ++block) {
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        element(t, 3 * block + i, 3 * block + j) = rotation[3 * (j - 1) + (i - 1)];
      }
    }
  }
  return t;
}

}  // namespace

PileResults rowResultsOf(const PileEvaluationServices& s, int row, const RowHeadState& head,
                         Matrix6& localToGlobal) {
  // Only the rotation applies, because the head vectors are already at the head and need no origin
  // offsets.
  const Matrix3 rotation = rowRotation(s.piles[row]);
  localToGlobal = rowLocalToGlobal(rotation);
  // One pile of the row: what it exerts on the cap, whatever the row's count.
  const Vector3 fLocal = {-head.axialForce, -head.lateralForce, -head.headMoment};
  return {row,
          s.piles[row],
          inPlace(transposeTimesVector(rotation, head.dLocal)),
          inPlace(head.dLocal),
          inPlace(fLocal),
          inPlace(transposeTimesVector(rotation, fLocal)),
          s.work.nodes,
          s.work.lateral.results,
          s.work.lateral.iterations,
          s.responseState.solution.movement,
          localToGlobal};
}

namespace {

/// What row g exerts on the cap origin at the cap displacement `*context`, a Vector3; with
/// `report` the row also writes its tables.
ErrorCode rowForceAtOrigin(PileEvaluationServices& s, int g, const void* context,
                           int& failureFlag, Vector6& force, const PileReportOptions* report) {
  RowHeadState head{};
  const ErrorCode rc = evaluateRow(s, g, *static_cast<const Vector3*>(context), head, failureFlag);
  // The force is stored before the code is checked, so a failing row contributes the zero fOrigin
  // left by evaluateRow's reset.
  force = inPlace(head.fOrigin);
  if (rc != kOk) return rc;
  if (report != nullptr) {
    Matrix6 localToGlobal{};
    // Tables are written only after a successful evaluation, while s.work still holds this row's
    // nodes and lateral results.
    reportRow(rowResultsOf(s, g, head, localToGlobal), *report);
  }
  return kOk;
}

}  // namespace

ErrorCode evaluateAllRows(PileEvaluationServices& s, const Vector3& D, Vector3& R,
                          const PileReportOptions* report) {
  // The rows go to the threads of the piles' evaluations, one evaluation per row.
  Vector6 sum{};
  const ErrorCode rc = sumOriginForces(s, rowForceAtOrigin, &D, sum, report);
  // Only the three plane slots are kept, in the order inPlace gives them: X force, Y force and
  // moment about Z. R is set even when rc is an error.
  R = {sum[0], sum[1], sum[2]};
  return rc;
}

}  // namespace tavro
