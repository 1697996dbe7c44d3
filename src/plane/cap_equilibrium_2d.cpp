#include "plane/cap_equilibrium_2d.h"

#include <climits>
#include <cmath>
#include <string>

#include "group/cap_increments.h"
#include "io/channels.h"
#include "io/numeric.h"
#include "plane/legacy_echo_2d.h"
#include "plane/pile_rows.h"
#include "plane/plane_cap_tables.h"
#include "plane/row_stiffness.h"
#include "protocol/run_files.h"
#include "report/result_collector.h"
#include "report/result_tables.h"
#include "soil/curve_store.h"
#include "soil/soil_profile.h"

namespace tavro {
namespace {

constexpr double kSingularDeterminant = single(1.0E-14f);
constexpr double kEmbedmentTolerance = single(1.0E-6f);
/// Norms at or below 1e-10 count as converged, at every iteration alike.
constexpr NormFloors kPlaneNormFloors = {single(1.0E-10f), single(1.0E-10f), INT_MAX};

// The plane components travel at places 0, 1 and 5 of the loop's six-component vectors.
Vector3 planeOf(const Vector6& v) { return {v[0], v[1], v[5]}; }
Vector6 spaceOf(const Vector3& v) { return {v[0], v[1], 0.0, 0.0, 0.0, v[2]}; }
// The plane's components in the leading places, as the results of the rows hold them.
Vector6 leading(const Vector3& v) { return {v[0], v[1], v[2], 0.0, 0.0, 0.0}; }

/// The embedded cap resists as an equivalent lateral load whenever the p-y evaluation's cap
/// pass gives its soil reaction: option 1, or a cap model asking for that load.
bool capPassiveOn(const AnalysisModel& m) { return capPassEvaluatesCap(m); }

/// The X of the pile heads the cap's resistance is measured from: that of the last row.
double planeHeadX(const PileTable& piles) { return piles[piles.NPILES].planeX; }

/// R at D: what the rows exert on the cap, plus the embedded cap's own resistance when on.
ErrorCode planeReaction(PileEvaluationServices& s, const Vector3& D, Vector3& R,
                        PlaneCapPassive& passive) {
  if (ErrorCode rc = evaluateAllRows(s, D, R); rc != kOk) return rc;
  passive = {0.0, 0.0, planeHeadX(s.piles)};
  if (!capPassiveOn(s.model)) return kOk;
  const PyEvaluationContext& ctx = s.work.pyContext;
  passive = planeCapPassive(D[1], ctx.capReaction, ctx.groundOffset, s.model.cap.capThickness,
                            planeHeadX(s.piles));
  R[1] -= passive.force;
  R[2] += passive.moment;
  return kOk;
}

/// K at D by central differences of R over the whole foundation, in the order X, Y, rotation
/// less their steps, then plus. Nothing is written or counted, and the failure flag is left
/// as it was: these evaluations only steer the correction.
ErrorCode planeStiffness(PileEvaluationServices& s, const Vector3& D, Matrix3& K) {
  const PlaneDifferenceSteps steps = planeDifferenceSteps(s.model.control.unitsCode);
  const double delta[3] = {steps.translation, steps.translation, steps.rotation};
  PileFailureCounts& failures = s.responseState.failures;
  const bool reporting = failures.reporting;
  const int flag = s.work.pileFailureFlag;
  const LateralPrintMode printMode = s.printMode;
  failures.reporting = false;
  s.printMode = LateralPrintMode::Silent;
  Vector3 R[2][3] = {};  // [minus, plus][component]
  ErrorCode rc = kOk;
  for (int side = 0; side < 2 && rc == kOk; ++side) {
    for (int j = 0; j < 3 && rc == kOk; ++j) {
      Vector3 d = D;
      d[j] += side == 0 ? -delta[j] : delta[j];
      PlaneCapPassive passive{};
      rc = planeReaction(s, d, R[side][j], passive);
    }
  }
  failures.reporting = reporting;
  s.printMode = printMode;
  s.work.pileFailureFlag = flag;
  if (rc != kOk) return rc;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) K[3 * i + j] = (R[1][j][i] - R[0][j][i]) * 0.5 / delta[j];
  }
  return kOk;
}

Vector3 times(const Matrix3& a, const Vector3& v) {
  Vector3 r{};
  for (int i = 0; i < 3; ++i) r[i] = a[3 * i] * v[0] + a[3 * i + 1] * v[1] + a[3 * i + 2] * v[2];
  return r;
}

void traceVector(const char* layout, const Vector3& v) {
  writeRecord(kCapIterationTrace, layout, v[0], v[1], v[2]);
}

void traceStiffness(int k, const Matrix3& K) {
  writeFree(kCapIterationTrace, k);
  for (int i = 0; i < 3; ++i) {
    writeRecord(kCapIterationTrace, "('SS  ',I1,7E18.10)", i + 1, K[3 * i], K[3 * i + 1],
                K[3 * i + 2]);
  }
}

/// One Newton-Raphson iteration of the plane cap at st.D.
ErrorCode iteratePlane(PileEvaluationServices& s, const CapCase& c, CaseState& st, int k,
                       IterationResult& result) {
  AnalysisModel& m = s.model;
  PileEvaluationWork& w = s.work;
  PileFailureCounts& failures = s.responseState.failures;
  Vector6 F6{};
  if (ErrorCode rc = beginIteration(s, c, st, k, F6); rc != kOk) return rc;

  const Vector3 D = planeOf(st.D);
  Vector3 R{};
  PlaneCapPassive passive{};
  openChannel(kPileFailureWork, runFiles().fileOf(kPileFailureWork), OpenMode::TextOutput);
  failures.reporting = true;
  ErrorCode rc = planeReaction(s, D, R, passive);
  failures.reporting = false;
  closeChannel(kPileFailureWork);
  if (rc != kOk) return rc;
  // The cap pass of the next evaluations reads the cap's horizontal movement.
  if (capPassiveOn(m)) m.cap.capStoredDeflection = std::fabs(D[1]);
  st.R = spaceOf(R);
  // The cap's share of R in the loop's places, and E and Mc with their signs for the report.
  st.passive = {spaceOf({0.0, -passive.force, passive.moment}), passive.force, passive.moment};

  Matrix3 K{};
  if (rc = planeStiffness(s, D, K); rc != kOk) return rc;
  const Vector3 F = planeOf(F6);
  Vector3 r{};
  for (int i = 0; i < 3; ++i) r[i] = -(F[i] + R[i]);

  if (w.pileFailureFlag == 1) {
    result = IterationResult::Forced;
    return kOk;
  }
  traceStiffness(k, K);
  // The stiffness estimation reads the last K at the loop's places of the plane components.
  constexpr int kPlaces[3] = {1, 2, 6};
  st.tangent = {};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) element(st.tangent, kPlaces[i], kPlaces[j]) = K[3 * i + j];
  }
  if (!invertPlaneStiffness(K)) {
    singularStiffness(w);
    result = IterationResult::Forced;
    return kOk;
  }
  const Vector3 correction = times(K, r);
  st.correction = spaceOf(correction);
  for (int i = 0; i < 6; ++i) {
    st.increment[i] += st.correction[i];
    st.D[i] += st.correction[i];
  }
  traceVector("('DDV  ',7E18.10)", correction);
  traceVector("('DFV  ',7E18.10)", r);
  traceVector("('UDV  ',7E18.10)", planeOf(st.increment));
  traceVector("('DV   ',7E18.10)", planeOf(st.D));
  traceVector("('FV   ',7E18.10)", F);
  traceVector("('RV   ',7E18.10)", R);

  result = incrementConverged(m.current, st, k, kPlaneNormFloors) ? IterationResult::Converged
                                                                   : IterationResult::NotConverged;
  return kOk;
}

/// Table L and the passive resistance, the outcome, then the pass in which every row prints.
ErrorCode reportPlaneResults(PileEvaluationServices& s, const CapCase& c, CaseState& st,
                             CapOutcome outcome) {
  const AnalysisModel& m = s.model;
  Vector3 F = planeOf(st.total);
  for (double& f : F) f *= st.lastConvergedFactor;
  if (outcome == CapOutcome::Partial) writePartialLoadWarning(st.lastConvergedFactor);
  if (c.recorder != nullptr) c.recorder->atOrigin(leading(F), leading(planeOf(st.D)));
  writePlaneCapTables(F, planeOf(st.D), st.lastIncrementIterations);
  if (capPassiveOn(m)) {
    // E acts where its moment about the origin is Mc: at X = -Mc / E.
    const CapPassiveForce& p = st.convergedPassive;
    const double force = p.resultant;
    const double position = force != 0.0 ? -p.moment / force : planeHeadX(s.piles);
    writePlanePassiveResistance(std::fabs(force), position);
  }
  writeOutcome(outcome, st.lastConvergedFactor);

  PileReportOptions options = reportOptionsOf(m, c.combination, c.number);
  options.recorder = c.recorder;
  writeTableMHeading(options.printOption);
  openChannel(kResultExtremes, runFiles().fileOf(kResultExtremes), OpenMode::TextOutput);
  collectPileSlots(s.piles.NPILES);
  s.printMode = LateralPrintMode::Reporting;
  Vector3 R{};
  const ErrorCode rc = evaluateAllRows(s, planeOf(st.D), R, &options);
  s.printMode = LateralPrintMode::None;
  closeChannel(kResultExtremes);
  if (rc != kOk) return rc;
  st.R = spaceOf(R);
  for (int i = 0; i < 6; ++i) st.R[i] += st.convergedPassive.force[i];
  return kOk;
}

}  // namespace

PlaneDifferenceSteps planeDifferenceSteps(int unitsCode) {
  return {unitsCode == kSIUnits ? single(2.54E-7f) : single(1.0E-5f), single(1.0E-8f)};
}

bool invertPlaneStiffness(Matrix3& K) {
  const auto a = [&K](int i, int j) { return K[3 * i + j]; };
  // The cofactors C(i, j); the inverse is their transpose over the determinant.
  Matrix3 C{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const int r0 = (i + 1) % 3, r1 = (i + 2) % 3, c0 = (j + 1) % 3, c1 = (j + 2) % 3;
      C[3 * i + j] = a(r0, c0) * a(r1, c1) - a(r0, c1) * a(r1, c0);
    }
  }
  const double det = a(0, 0) * C[0] + a(0, 1) * C[1] + a(0, 2) * C[2];
  if (!(std::fabs(det) > kSingularDeterminant)) return false;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) K[3 * i + j] = C[3 * j + i] / det;
  }
  return true;
}

PlaneCapPassive planeCapPassive(double dY, double capReaction, double groundOffset,
                                double capThickness, double headX) {
  PlaneCapPassive p{0.0, 0.0, headX};
  if (!(groundOffset < -kEmbedmentTolerance)) return p;
  const double u = std::fabs(groundOffset);
  const double pc = capReaction;
  const double d = headX;
  double pt = 0.0;
  double h = u;
  if (u > capThickness) {
    pt = (u - capThickness) * pc / u;
    h = capThickness;
  }
  // The uniform part pt acts at h/2 above the pile heads, the triangle pc - pt at h/3.
  const double E = 0.5 * h * (pt + pc);
  const double Mc = pt * h * (h / 2.0 - d) + 0.5 * (pc - pt) * h * (h / 3.0 - d);
  const double sign = dY < 0.0 ? -1.0 : 1.0;
  p.force = sign * E;
  p.moment = sign * Mc;
  if (E != 0.0) p.position = d - (pt * h * h / 2.0 + 0.5 * (pc - pt) * h * h / 3.0) / std::fabs(E);
  return p;
}

ErrorCode solveCapEquilibrium2D(PileEvaluationServices& s, const CapCase& c, CapSolution& out) {
  constexpr CapFreedoms kPlane{3, {0, 1, 5, 0, 0, 0}, rowPileBlocks};
  return solveCase(s, c, out, iteratePlane, kPlane, reportPlaneResults);
}

ErrorCode solvePlaneCap(AnalysisModel& m, const PileTable& piles, const PileLoads& loads,
                        bool combination, int number, const Vector3& load,
                        const ResultRecorder* recorder, int legacyEcho,
                        EstimationPoint* estimation) {
  if (wantsLegacyEcho2D(legacyEcho)) {
    writeLegacyEcho2D(m, piles, legacyEcho, runFiles().version);
  }
  PileEvaluationServices s = pileServicesOf(m, piles, loads);
  const CapCase c = capCaseOf(m, combination, number, spaceOf(load), recorder, estimation);
  CapSolution solution;
  return solveCapEquilibrium2D(s, c, solution);
}

}  // namespace tavro
