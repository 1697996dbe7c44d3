#include "plane/pile_rows.h"

#include <cmath>

#include "pile/axial_torsional.h"
#include "pile/lateral_pile.h"

namespace tavro {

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
  if (transferError != kOk) return transferError;

  const ErrorCode lengthCode =
      checkRowLength(s.model, s.piles, s.response.soil, row, s.work.nodes);

  PileEvaluationWork& w = s.work;
  LateralPileServices lateral{s.model,       s.piles,   s.response.sections, s.response.soil,
                              w.pyContext,   w.equivalentDepths, w.nodes,   w.lateral,
                              failureFlag,   s.printMode,        s.soilModuli};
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
  head.fLocal = {-count * axial, -count * out.lateralForce, -count * out.headMoment};
  head.fOrigin = transposeTimesVector(T, head.fLocal);
  return kOk;
}

ErrorCode evaluateAllRows(PileEvaluationServices& s, const Vector3& D, Vector3& R,
                          const PileReportOptions* /*report*/) {
  R = {0.0, 0.0, 0.0};
  for (int g = 1; g <= s.piles.NPILES; ++g) {
    RowHeadState head{};
    if (ErrorCode rc = evaluateRow(s, g, D, head, s.work.pileFailureFlag); rc != kOk) return rc;
    for (int i = 0; i < 3; ++i) R[i] += head.fOrigin[i];
  }
  return kOk;
}

}  // namespace tavro
