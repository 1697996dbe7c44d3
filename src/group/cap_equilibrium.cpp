/*
 * Solves a rigid cap's equilibrium for one load vector by load increments, each found by
 * Newton-Raphson iterations. An iteration evaluates every pile at the cap displacement D, adds the
 * cap's passive resistance when it is on, inverts the tangent stiffness and corrects D.
 * runIncrements accepts a converged increment and moves to the next load factor, or halves the
 * step from the last converged state after a forced result or too many iterations. CaseState
 * carries D, the converged displacement and the factors between these calls. startCase must run
 * before the increments, and settleCase after them, before solveCase ends an estimation point or
 * reports the results.
 */
#include "group/cap_equilibrium.h"

#include <cmath>
#include <string>
#include <utility>

#include "group/cap_increments.h"
#include "group/cap_passive.h"
#include "group/cap_springs.h"
#include "group/reduction_factors.h"
#include "group/stiffness_records.h"
#include "io/channels.h"
#include "io/free_format_input.h"
#include "io/numeric.h"
#include "io/warning_note.h"
#include "protocol/run_files.h"
#include "protocol/status.h"
#include "report/result_collector.h"
#include "report/result_tables.h"
#include "soil/curve_store.h"
#include "soil/soil_profile.h"

namespace tavro {
namespace {

// A pivot whose magnitude is not above this times the largest entry of the stiffness makes
// invertStiffness refuse the matrix.
constexpr double kSingularPivot = 1.0E-14;
/// Norms below these count as converged; the relaxed floor applies from iteration 41 on.
constexpr double kNormFloor = single(1.0E-12f);
constexpr double kRelaxedNormFloor = single(1.0E-8f);
// From this iteration on, a correction or increment norm of 1e-8 or less also passes, besides the
// 1e-12 floor that holds at every iteration.
constexpr int kRelaxedFromIteration = 41;
constexpr NormFloors kCapNormFloors = {kNormFloor, kRelaxedNormFloor, kRelaxedFromIteration};
/// currentFactor beyond this ends the increment loop of a failed case.
constexpr double kFailedFactor = single(1.1f);
/// The minimum increment factor that stands for one of zero or below: at most ten halvings.
constexpr double kSmallestMinimumIncrement = 0.001;

// iterate uses this to turn the inverted stiffness and the residual into the correction.
Vector6 times(const Matrix6& a, const Vector6& v) {
  Vector6 r{};
  multiply6(r.data(), a.data(), v.data(), 1);
  return r;
}

// dT and dR are the lengths of the translation and rotation parts of the correction, tT and tR
// those of the increment gathered in this step, and errDsp and errRot their ratios.
struct Norms {
  double dT, dR, tT, tR;
  double errDsp, errRot;
  MaxComponents max;
};

// first = 0 takes the three translations and first = 3 the three rotations.
double length3(const Vector6& v, int first) {
  return std::sqrt(v[first] * v[first] + v[first + 1] * v[first + 1] +
                   v[first + 2] * v[first + 2]);
}

Norms normsOf(const Vector6& correction, const Vector6& increment) {
  Norms n{};
  n.dT = length3(correction, 0);
  n.dR = length3(correction, 3);
  n.tT = length3(increment, 0);
  n.tR = length3(increment, 3);
  // A zero increment length falls back to the correction length instead of dividing by zero. At
  // iteration 1 the increment is the correction itself, so the ratio is 1.
  n.errDsp = n.tT == 0.0 ? n.dT : n.dT / n.tT;
  n.errRot = n.tR == 0.0 ? n.dR : n.dR / n.tR;
  n.max = maxComponents(correction);
  return n;
}

/// One of the two convergence tests: relative error, absolute floors, and with separate cap
/// tolerances the largest component of the correction.
bool partConverged(double error, double increment, double total, double maximum, int k,
                   double tolerance, bool separate, double separateTolerance,
                   const NormFloors& floors) {
  // Any one of these passes. For example, with tolerance 0.001, dT 2e-4 and tT 0.1, the error is
  // 0.002: that fails here unless a norm reaches the floor.
  if (error <= tolerance || increment <= floors.floor || total <= floors.floor) return true;
  if (k >= floors.relaxedFrom &&
      (increment <= floors.relaxedFloor || total <= floors.relaxedFloor)) {
    return true;
  }
  // Only with separate tolerances can the largest correction component settle the test alone.
  return separate && maximum <= separateTolerance;
}

void writeStatusNorms(const Norms& n, bool separate) {
  writeRecord(kStatusFile,
              "(5X,'          ',4X,'- ErrDsp ',E13.5,', IncDsp ',E13.5,', TotDsp ',E13.5)",
              n.errDsp, n.dT, n.tT);
  writeRecord(kStatusFile,
              "(5X,'          ',4X,'- ErrRot ',E13.5,', IncRot ',E13.5,', TotRot ',E13.5)",
              n.errRot, n.dR, n.tR);
  if (separate) {
    writeRecord(kStatusFile, "(5X,'          ',4X,'- MaxDsp ',E13.5,', MaxRot ',E13.5)",
                n.max.translation, n.max.rotation);
  }
}

void traceVector(const char* layout, const Vector6& v) {
  writeRecord(kCapIterationTrace, layout, v[0], v[1], v[2], v[3], v[4], v[5]);
}

// Writes the iteration number, then each row of K labelled by its row index.
void traceStiffness(int k, const Matrix6& K) {
  writeFree(kCapIterationTrace, k);
  for (int i = 1; i <= 6; ++i) {
    writeRecord(kCapIterationTrace, "('SS  ',I1,7E13.5)", i, element(K, i, 1), element(K, i, 2),
                element(K, i, 3), element(K, i, 4), element(K, i, 5), element(K, i, 6));
  }
}

// An estimation analysis shows its freedom (flexibility end) or its point (stiffness end).
// Otherwise cases and combinations differ only in their label.
void writeProgressRecord(const CapCase& c, int step, double factor, int k) {
  if (const EstimationPoint* p = c.estimation; p != nullptr) {
    const char* layout =
        p->end == EstimationEnd::Flexibility
            ? "('- ANALYSIS FOR LOAD CASE ',I3,'/',I3,/,' DOF:',I3,'/',I3,' STEP:',I5,' TCUR:',"
              "F10.4,' ITERATION:',I5,/)"
            : "('- ANALYSIS FOR LOAD CASE ',I3,'/',I3,/,' POINT:',I3,'/',I3,' STEP:',I5,"
              "' TCUR:',F10.4,' ITERATION:',I5,/)";
    writeProgress(layout, c.number, c.count, p->progress, p->progressCount, step, factor, k);
    return;
  }
  if (c.combination) {
    writeProgress("('- ANALYSIS FOR LOAD COMB ',I3,'/',I3,/,' STEP:',I5,' TCUR:',F10.4,"
                  "' ITERATION:',I5,/)",
                  c.number, c.count, step, factor, k);
  } else {
    writeProgress("('- ANALYSIS FOR LOAD CASE ',I3,'/',I3,/,' STEP:',I5,' TCUR:',F10.4,"
                  "' ITERATION:',I5,/)",
                  c.number, c.count, step, factor, k);
  }
}

/// The embedded cap's own resistance: the equivalent lateral load, or with a cap resistance
/// model asking for them, the equivalent lateral springs.
bool capPassiveOn(const AnalysisModel& m) { return m.control.capEmbedmentOption >= 1; }
// Springs need option 2 or more and a nonzero capLoadMode. With option 1 or more but no springs,
// iterate uses capPassiveResistance instead.
bool capSpringsOn(const AnalysisModel& m) {
  return m.control.capEmbedmentOption >= 2 && m.cap.capLoadMode != 0;
}

}  // namespace

// Only components 1 and 2 (the second and third) of D and F reach the reduction factors.
void updateFactors(PileEvaluationServices& s, const Vector6& D, const Vector6& F) {
  updateReductionFactors(s.model, s.piles, s.response.sections, D[1], D[2], F[1], F[2]);
}

void setIncrementControls(const AnalysisModel& m, CaseState& st) {
  double minimum = m.current.minimumIncrementFactor;
  // Written as !(x > 0) so that a NaN minimum is replaced too.
  if (!(minimum > 0.0)) {
    writeRecord(kStatusFile,
                "(5X,'NOTE: MINIMUM INCREMENT FACTOR ',1P,G12.5,' IS TAKEN AS 0.001')", minimum);
    minimum = kSmallestMinimumIncrement;
  }
  double f = m.current.incrementFactor;
  // A factor that is zero, negative, above 1 or NaN becomes 1.
  if (!(f > 0.0 && f <= 1.0)) {
    writeRecord(kStatusFile, "(5X,'NOTE: INCREMENT FACTOR ',1P,G12.5,' IS TAKEN AS 1.0')", f);
    f = 1.0;
  }
  // A minimum above 1 is capped at 1 for this test only. For example, minimum 0.05 and factor 0.02
  // give a first step of 0.05.
  const double smallest = std::fmin(minimum, 1.0);
  if (f < smallest) {
    writeRecord(kStatusFile,
                "(5X,'NOTE: INCREMENT FACTOR ',1P,G12.5,' IS RAISED TO THE MINIMUM ',G12.5)", f,
                smallest);
    f = smallest;
  }
  // The first load factor equals the step, so the first increment goes from 0 to f.
  st.currentFactor = st.stepFactor = f;
  st.minimumStep = minimum;
}

ErrorCode beginIteration(PileEvaluationServices& s, const CapCase& c, CaseState& st, int k,
                         Vector6& F) {
  // The failure flag and counts are reset at each iteration, so they describe only the latest pile
  // evaluation.
  s.work.pileFailureFlag = 0;
  s.responseState.failures = {false, 0, 0, 0};
  writeProgressRecord(c, st.step, st.currentFactor, k);
  // The stop request is checked once per iteration, after the progress record.
  if (stopRequested()) return kStoppedByUser;
  for (int i = 0; i < 6; ++i) F[i] = st.currentFactor * st.total[i];
  updateFactors(s, st.D, F);
  // These are the D and F given to the reduction factors; acceptIncrement keeps them so that a
  // later failed attempt can be undone.
  st.factorD = st.D;
  st.factorF = F;
  return kOk;
}

bool incrementConverged(const CurrentAnalysis& cur, const CaseState& st, int k,
                        const NormFloors& floors) {
  const bool separate = cur.separateCapTolerances != 0;
  const Norms n = normsOf(st.correction, st.increment);
  writeRecord(kStatusFile, "(5X,'ITERATION ',I4)", k);
  writeStatusNorms(n, separate);
  // The first iteration is never accepted, because its relative error is 1 (or the bare norm) and
  // tells nothing yet.
  if (k == 1) return false;
  const bool translations =
      partConverged(n.errDsp, n.dT, n.tT, n.max.translation, k, cur.capTolerance, separate,
                    cur.capDeflectionTolerance, floors);
  const bool rotations = partConverged(n.errRot, n.dR, n.tR, n.max.rotation, k, cur.capTolerance,
                                       separate, cur.capRotationTolerance, floors);
  // Translations and rotations must both pass.
  return translations && rotations;
}

namespace {

/// One Newton-Raphson iteration at D: residual, stiffness, correction, norms and tests.
ErrorCode iterate(PileEvaluationServices& s, const CapCase& c, CaseState& st, int k,
                  IterationResult& result) {
  AnalysisModel& m = s.model;
  PileEvaluationWork& w = s.work;
  PileFailureCounts& failures = s.responseState.failures;
  Vector6 F{};
  if (ErrorCode rc = beginIteration(s, c, st, k, F); rc != kOk) return rc;

  // Failure messages of this evaluation go to the pile failure work file while reporting is on;
  // writeFailureSummary reads that file back at the end of the case.
  openChannel(kPileFailureWork, runFiles().fileOf(kPileFailureWork), OpenMode::TextOutput);
  restartPileFailures();
  failures.reporting = true;
  ErrorCode rc = evaluateAllPiles(s, st.D, st.R);
  failures.reporting = false;
  closeChannel(kPileFailureWork);
  if (rc != kOk) return rc;

  Matrix6 K{};
  if (rc = assembleCapStiffness(s, st.D, K); rc != kOk) return rc;
  if (capPassiveOn(m)) {
    Matrix6 Kc{};
    if (capSpringsOn(m)) {
      if (rc = capSpringResistance(s, st.D, st.passive, Kc); rc != kOk) return rc;
    } else {
      capPassiveResistance(s, st.D, st.passive, Kc);
    }
    // The cap's own force joins the pile reactions and its stiffness Kc joins K, so both enter the
    // residual and the correction.
    for (int i = 0; i < 6; ++i) st.R[i] += st.passive.force[i];
    for (int i = 0; i < 36; ++i) K[i] += Kc[i];
  }
  Vector6 r{};
  // The residual is zero when the reactions R balance the applied load F.
  for (int i = 0; i < 6; ++i) r[i] = -(F[i] + st.R[i]);

  // Flag 1 from the pile evaluation forces a halving before K is used.
  if (w.pileFailureFlag == 1) {
    result = IterationResult::Forced;
    return kOk;
  }
  traceStiffness(k, K);
  // The tangent is kept before inversion overwrites K; endEstimationAnalysis reads it.
  st.tangent = K;
  // A singular K sets flag 2 and also forces a halving.
  if (!invertStiffness(K)) {
    singularStiffness(w);
    result = IterationResult::Forced;
    return kOk;
  }
  // The correction K⁻¹·r moves both the step's increment and D.
  st.correction = times(K, r);
  for (int i = 0; i < 6; ++i) {
    st.increment[i] += st.correction[i];
    st.D[i] += st.correction[i];
  }
  traceVector("('DDV  ',7E13.5)", st.correction);
  traceVector("('DFV  ',7E13.5)", r);
  traceVector("('UDV  ',7E13.5)", st.increment);
  traceVector("('DV   ',7E13.5)", st.D);
  traceVector("('FV   ',7E13.5)", F);
  traceVector("('RV   ',7E13.5)", st.R);

  result = IterationResult::NotConverged;
  if (!incrementConverged(m.current, st, k, kCapNormFloors)) return kOk;
  // A pile beyond the end of a curve carries nothing there and its stiffness straddles the drop
  // to zero, so a tiny correction proves nothing: such a state is never accepted.
  result = pilesInsideCurves(s, st.D) ? IterationResult::Converged : IterationResult::Forced;
  return kOk;
}

/// Accepts the increment, converged at iteration k, and moves to the next load factor.
// A load factor a rounding away from the whole load is the whole load: ten steps of 0.1 end
// at 1, not a hair below it with a last step of 1e-16 still to go.
double snappedToWholeLoad(double factor) {
  return std::fabs(factor - 1.0) <= 1.0E-9 ? 1.0 : factor;
}

// converged gathers each step's increment, and D restarts from it. The passive force and the
// factor inputs of this state are kept for reporting after any later failed attempt.
void acceptIncrement(CaseState& st, int k) {
  for (int i = 0; i < 6; ++i) st.converged[i] += st.increment[i];
  st.D = st.converged;
  st.lastConvergedFactor = st.currentFactor;
  st.anyConverged = true;
  st.lastIncrementIterations = k;
  st.convergedPassive = st.passive;
  st.convergedFactorD = st.factorD;
  st.convergedFactorF = st.factorF;
  ++st.increments;
  st.currentFactor = snappedToWholeLoad(st.currentFactor + st.stepFactor);
  // A step that overshoots 1 from below is clipped to exactly 1, so the whole load is tried. For
  // example, last 0.8 plus step 0.3 gives 1.1, which becomes 1.0. Once 1.0 has converged, the
  // factor passes 1 and runIncrements stops.
  if (st.currentFactor > 1.0 && st.lastConvergedFactor < 1.0) st.currentFactor = 1.0;
}

/// Halves the step and retries from the last converged state at the last converged factor plus
/// the halved step (at most 1.0); a retry that would repeat the failed load factor, as after a
/// clipped last increment, halves again. Once the step is below the minimum the case fails.
void halveIncrement(const AnalysisModel& m, PileEvaluationWork& w, CaseState& st) {
  const double failedFactor = st.currentFactor;
  st.D = st.converged;
  double retry = failedFactor;
  // For example, with last converged 0.8, a failed factor of 1.0 (clipped) and step 0.4: 0.2
  // retries 1.0 again, so the loop halves once more to 0.1 and retries 0.9.
  do {
    st.stepFactor *= 0.5;
    retry = std::fmin(snappedToWholeLoad(st.lastConvergedFactor + st.stepFactor), 1.0);
  } while (retry >= failedFactor && st.stepFactor >= st.minimumStep);
  if (st.stepFactor < st.minimumStep) {
    // When the last attempt ended on a singular stiffness, singularStiffness has already warned,
    // so this warning is skipped.
    if (w.pileFailureFlag != 2) {
      const char* layout =
          "(/,/,5X,'** WARNING **  ','PILE CAP DISPL DOES NOT CONVERGE AFTER,',I5,2X,"
          "'ITERATIONS')";
      writeRecord(kReport, layout, m.current.maxFoundationIterations);
      writeRecord(kStatusFile, layout, m.current.maxFoundationIterations);
      noteWarning(WarningKind::Other, 0, "PILE CAP DISPL DOES NOT CONVERGE");
    }
    st.failed = true;
    // A factor above 1 ends the loop in runIncrements.
    st.currentFactor = kFailedFactor;
    return;
  }
  // runIncrements adds one to the step count before each try, so the retried increment keeps its
  // number.
  --st.step;
  st.currentFactor = retry;
}

}  // namespace

ErrorCode runIncrements(PileEvaluationServices& s, const CapCase& c, CaseState& st,
                        CapIteration iterate) {
  const AnalysisModel& m = s.model;
  // Ends once acceptIncrement pushes the factor past 1 after the whole load, or halveIncrement
  // sets 1.1 on failure.
  while (st.currentFactor <= 1.0) {
    ++st.step;
    writeRecord(kStatusFile, "(5X,'STEP ',I5,', TCUR ',F10.4,', DTCUR ',F10.4)", st.step,
                st.currentFactor, st.stepFactor);
    // D is not reset: it holds what the last acceptance or halving left.
    st.increment.fill(0.0);
    st.correction.fill(0.0);
    for (int k = 1;; ++k) {
      // Counts every iteration of every step, failed ones included.
      ++st.iterations;
      IterationResult result = IterationResult::NotConverged;
      if (ErrorCode rc = iterate(s, c, st, k, result); rc != kOk) return rc;
      if (result == IterationResult::Converged) {
        acceptIncrement(st, k);
        break;
      }
      // A limit of zero or below halves after the first iteration.
      if (result == IterationResult::Forced || k >= m.current.maxFoundationIterations) {
        halveIncrement(m, s.work, st);
        break;
      }
    }
  }
  return kOk;
}

void writeFailureSummary(PileEvaluationServices& s) {
  const PileFailureCounts& f = s.responseState.failures;
  // These are the counts of the last evaluation only, because beginIteration resets them.
  const int count = f.pullOut + f.bearing + f.torsion;
  if (count == 0) return;
  keepPileFailures();
  if (f.bearing > 0) {
    writeRecord(kReport,
                "(/,5X,'** WARNING **  ','SOME PILES, MAY FAIL IN BEARING!',/,5X,15X,'AXIAL "
                "DISPLACEMENT ESTIMATED IS LARGER THAN',/,5X,15X,'MAXIMUM DISPLACEMENT DEFINED',"
                "' IN AXIAL LOAD-DISPLACEMENT CURVE')");
    writeRecord(kStatusFile, "(/,5X,'** WARNING **  ','SOME PILES, MAY FAIL IN BEARING!')");
  }
  if (f.pullOut > 0) {
    writeRecord(kReport,
                "(/,5X,'** WARNING **  ','SOME PILES, MAY FAIL IN PULL OUT!',/,5X,15X,'AXIAL "
                "DISPLACEMENT ESTIMATED IS SMALLER THAN',/,5X,15X,'MINIMUM DISPLACEMENT DEFINED',"
                "' IN AXIAL LOAD-DISPLACEMENT CURVE')");
    writeRecord(kStatusFile, "(/,5X,'** WARNING **  ','SOME PILES, MAY FAIL IN PULL OUT!')");
  }
  if (f.torsion > 0) {
    writeRecord(kReport,
                "(/,5X,'** WARNING **  ','SOME PILES, MAY FAIL IN TORSION!',/,5X,15X,'TORSIONAL "
                "ROTATION ESTIMATED IS LARGER/SMALLER',/,5X,15X,'THAN MAXIMUM/MINIMUM ROTATION "
                "DEFINED',' IN TORQUE-ROTATION CURVE')");
    writeRecord(kStatusFile, "(/,5X,'** WARNING **  ','SOME PILES, MAY FAIL IN TORSION!')");
  }
  // Piles past the ends of their curves carry no more: whatever flag the failed attempt left,
  // the last converged state is reported, with the partial-load warning when short of the load.
  s.work.pileFailureFlag = 3;

  FreeFormatInput in;
  const std::string& path = runFiles().fileOf(kPileFailureWork);
  if (path.empty() || !in.load(path)) return;
  std::string line;
  // Three lines per failure, each up to 256 characters, stopping early at the end of the file.
  for (int i = 0; i < 3 * count; ++i) {
    if (!in.readTextLine(line, 256, "a pile failure warning")) break;
    for (int channel : {kReport, kStatusFile}) writeRecord(channel, "(A256)", line);
  }
}

void writeOutcome(CapOutcome outcome, double factor) {
  switch (outcome) {
    case CapOutcome::PilesNotConverged:
      writeRecord(kCaseStatusLog, "(A)", "    6 NO CONVERGENCE ON PILES   ");
      break;
    case CapOutcome::Singular:
      writeRecord(kCaseStatusLog, "(A)", "    7 SINGULAR STIFFNESS MATRIX ");
      break;
    case CapOutcome::CapNotConverged:
      writeRecord(kCaseStatusLog, "(A)", "    3 NO CONVERGENCE ON PILE CAP");
      break;
    case CapOutcome::Partial:
      writeRecord(kCaseStatusLog, "('    2 SOLUTION AT ',F8.2,' % OF THE TOTAL LOAD')",
                  100.0 * factor);
      break;
    case CapOutcome::Completed:
      writeRecord(kCaseStatusLog, "(A)", "    1 ANALYSIS COMPLETED");
      break;
  }
  // The code is picked by the enumerator's underlying value, so the enum order must follow
  // Completed, Partial, CapNotConverged, PilesNotConverged, Singular.
  constexpr int kLogCode[] = {1, 2, 3, 6, 7};  // by CapOutcome
  collectOutcome(kLogCode[static_cast<int>(outcome)], factor);
}

// The order of the tests sets the priority: a flag of 1 or 2 left by the last failed attempt names
// the outcome even after converged increments. Flag 3 from writeFailureSummary falls through to
// the load-based outcomes.
CapOutcome outcomeOf(const PileEvaluationWork& w, const CaseState& st) {
  if (w.pileFailureFlag == 1) return CapOutcome::PilesNotConverged;
  if (w.pileFailureFlag == 2) return CapOutcome::Singular;
  if (!st.anyConverged) return CapOutcome::CapNotConverged;
  return st.lastConvergedFactor < 1.0 ? CapOutcome::Partial : CapOutcome::Completed;
}

void singularStiffness(PileEvaluationWork& w) {
  writeRecord(kReport, "(5X,'** WARNING **  ','DETERMINANT OF STIFFNESS MATRIX IS ZERO')");
  writeRecord(kStatusFile, "(/,/,5X,'** WARNING **  ','DETERMINANT OF STIFFNESS MATRIX IS ZERO')");
  noteWarning(WarningKind::Other, 0, "DETERMINANT OF STIFFNESS MATRIX IS ZERO");
  // Flag 2 makes halveIncrement skip its own warning and outcomeOf report Singular.
  w.pileFailureFlag = 2;
}

void writePartialLoadWarning(double factor) {
  const char* layout =
      "(/,5X,'** WARNING **  ','  TAVRO COULD NOT GET SOLUTION FOR 100% OF THE LOAD',/,5X,"
      "'               ','  RESULTS ARE FOR ',F8.2,'% OF THE TOTAL LOAD',/)";
  for (int channel : {kReport, kSummaryFile}) writeRecord(channel, layout, 100.0 * factor);
  noteWarning(WarningKind::Other, 0, "TAVRO COULD NOT GET SOLUTION FOR 100% OF THE LOAD");
}

void startCase(PileEvaluationServices& s, const CapCase& c, CaseState& st, CapSolution& out) {
  s.responseState.failures = {false, 0, 0, 0};
  s.work.pileFailureFlag = 0;
  s.printMode = LateralPrintMode::None;
  // The cap pass of the first evaluation reads the cap at rest, as every displacement starts.
  s.model.cap.capStoredDeflection = 0.0;
  out = CapSolution{};
  // Every vector and counter of the case starts at zero, so the cap starts at rest.
  st = CaseState{};
  st.total = c.load;
  writeRecord(kStatusFile, "(5X,'GLOBAL ITERATIONS')");
  setIncrementControls(s.model, st);
}

CapOutcome settleCase(PileEvaluationServices& s, const CaseState& st, CapSolution& out) {
  // This must run before the outcome is taken, because it may set flag 3.
  writeFailureSummary(s);
  const CapOutcome outcome = outcomeOf(s.work, st);
  out.lastConvergedFactor = st.lastConvergedFactor;
  out.increments = st.increments;
  out.iterations = st.iterations;
  out.lastIncrementIterations = st.lastIncrementIterations;
  out.outcome = outcome;
  out.pileFailureFlag = s.work.pileFailureFlag;
  return outcome;
}

CapOutcome concludeCase(PileEvaluationServices& s, const CaseState& st, CapSolution& out) {
  const CapOutcome outcome = settleCase(s, st, out);
  // When reportsResults declines the outcome, only the status line is logged and out gets the last
  // converged displacement.
  if (!reportsResults(outcome)) {
    writeOutcome(outcome, st.lastConvergedFactor);
    out.displacement = st.converged;
  }
  return outcome;
}

namespace {

/// Table L and the tables that go with it, then the pass in which every pile prints.
ErrorCode reportResults(PileEvaluationServices& s, const CapCase& c, CaseState& st,
                        CapOutcome outcome) {
  const AnalysisModel& m = s.model;
  Vector6 F{};
  // The results are for the load actually carried. For example, 0.75 times the total for a case
  // that stopped at 75 %.
  for (int i = 0; i < 6; ++i) F[i] = st.lastConvergedFactor * st.total[i];
  if (outcome == CapOutcome::Partial) writePartialLoadWarning(st.lastConvergedFactor);
  if (c.recorder != nullptr) c.recorder->atOrigin(F, st.D);
  writeCapTables(F, st.D, st.lastIncrementIterations);
  if (m.control.reductionFactorOption != 0) writeReductionFactorTable(m, s.piles);
  const CapPassiveForce& passive = st.convergedPassive;
  if (capPassiveOn(m)) {
    const double position = passivePosition(passive, capBottom(s));
    writePassiveResistance(std::fabs(passive.force[1]), std::fabs(passive.force[2]), position);
  }
  writeOutcome(outcome, st.lastConvergedFactor);

  PileReportOptions options = reportOptionsOf(m, c.combination, c.number);
  options.recorder = c.recorder;
  writeTableMHeading(options.printOption);
  collectPileSlots(s.piles.NPILES);
  const std::string& extremes = runFiles().fileOf(kResultExtremes);
  openChannel(kResultExtremes, extremes, OpenMode::TextOutput);
  // The extremes file and the reporting print mode are set only around this pass, and both are
  // undone before any error return.
  s.printMode = LateralPrintMode::Reporting;
  const ErrorCode rc = evaluateAllPiles(s, st.D, st.R, &options);
  s.printMode = LateralPrintMode::None;
  closeChannel(kResultExtremes);
  if (rc != kOk) return rc;
  if (capPassiveOn(m)) {
    // The converged passive force joins the reactions after the pass, as iterate does after each
    // evaluation.
    for (int i = 0; i < 6; ++i) st.R[i] += passive.force[i];
  }
  writeSummaryPileTables(extremes, m, s.piles, options);
  return kOk;
}

}  // namespace

bool invertStiffness(Matrix6& K) {
  double a[6][12] = {};
  double largest = 0.0;
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      a[i][j] = element(K, i + 1, j + 1);
      largest = std::fmax(largest, std::fabs(a[i][j]));
    }
    a[i][6 + i] = 1.0;
  }
  // An all-zero matrix is refused before any division.
  if (!(largest > 0.0)) return false;
  for (int col = 0; col < 6; ++col) {
    int pivot = col;
    for (int i = col + 1; i < 6; ++i) {
      if (std::fabs(a[i][col]) > std::fabs(a[pivot][col])) pivot = i;
    }
    // The threshold is relative: with a largest entry of 1e10, a pivot must exceed 1e-4.
    if (!(std::fabs(a[pivot][col]) > kSingularPivot * largest)) return false;
    if (pivot != col) {
      for (int j = 0; j < 12; ++j) std::swap(a[pivot][j], a[col][j]);
    }
    const double p = a[col][col];
    for (int j = 0; j < 12; ++j) a[col][j] /= p;
    for (int i = 0; i < 6; ++i) {
      if (i == col) continue;
      const double f = a[i][col];
      if (f == 0.0) continue;
      for (int j = 0; j < 12; ++j) a[i][j] -= f * a[col][j];
    }
  }
  for (int i = 0; i < 6; ++i) {
    // K is written only on success; a refusal leaves it as it was.
    for (int j = 0; j < 6; ++j) element(K, i + 1, j + 1) = a[i][6 + j];
  }
  return true;
}

ErrorCode endEstimationAnalysis(PileEvaluationServices& s, const CaseState& st,
                                CapOutcome outcome, EstimationPoint& p,
                                const CapFreedoms& freedoms) {
  const int n = freedoms.count;
  // place[i] is the cap component of the point's freedom i; with kSpace it is i itself.
  const auto at = [&](int i) { return static_cast<std::size_t>(freedoms.place[i]); };
  const auto tangent = [&](int i, int j) {
    return element(st.tangent, freedoms.place[i] + 1, freedoms.place[j] + 1);
  };
  p.ndof = n;
  p.outcome = outcome;
  p.lastConvergedFactor = st.lastConvergedFactor;
  p.displacement = {};
  p.load = {};
  p.tangent = {};
  for (int i = 0; i < n; ++i) {
    p.displacement[i] = st.converged[at(i)];
    p.load[i] = st.lastConvergedFactor * st.total[at(i)];
    // The stiffness is -dR/dD: the reactions of the piles oppose the displacement.
    for (int j = 0; j < n; ++j) {
      // The tangent is stored negated, as -dR/dD, because the pile reactions oppose the
      // displacement.
      element(p.tangent, i + 1, j + 1) = -tangent(i, j);
    }
  }
  // Both outcomes require a converged increment, so the reduction factors return to that
  // increment's state.
  if (outcome == CapOutcome::Completed || outcome == CapOutcome::Partial) {
    updateFactors(s, st.convergedFactorD, st.convergedFactorF);
  }
  if (ErrorCode rc = endEstimationPoint(s, p, freedoms.pileBlocks); rc != kOk) return rc;
  // A completed target-basis analysis that endEstimationPoint did not accept logs code 10 instead
  // of the usual outcome line.
  if (p.end == EstimationEnd::Stiffness && p.target.on && outcome == CapOutcome::Completed &&
      !p.accepted) {
    writeRecord(kCaseStatusLog, "(A)", "    10 ANALYSIS COMPLETED");
    return kOk;
  }
  writeOutcome(outcome, st.lastConvergedFactor);
  return kOk;
}

CapCase capCaseOf(const AnalysisModel& m, bool combination, int number, const Vector6& load,
                  const ResultRecorder* recorder, EstimationPoint* estimation) {
  // The count shown in progress records is nCombinations or nLoadCases.
  return {combination, number, combination ? m.nCombinations : m.nLoadCases, load, recorder,
          estimation};
}

ErrorCode solveCase(PileEvaluationServices& s, const CapCase& c, CapSolution& out,
                    CapIteration iterate, const CapFreedoms& freedoms, CapReportPass report) {
  CaseState st;
  startCase(s, c, st, out);
  if (ErrorCode rc = runIncrements(s, c, st, iterate); rc != kOk) return rc;
  // Estimation analyses skip concludeCase and the report; their outcome goes to the estimation
  // point.
  if (c.estimation != nullptr) {
    return endEstimationAnalysis(s, st, settleCase(s, st, out), *c.estimation, freedoms);
  }
  const CapOutcome outcome = concludeCase(s, st, out);
  if (!reportsResults(outcome)) return kOk;
  st.D = st.converged;
  // A failed attempt after the last converged increment may have changed the factors: the
  // report shows, and its piles use, those of the state it reports.
  updateFactors(s, st.convergedFactorD, st.convergedFactorF);
  // out takes D and R only after the report pass has run.
  const ErrorCode rc = report(s, c, st, outcome);
  out.displacement = st.D;
  out.reaction = st.R;
  return rc;
}

ErrorCode solveCapEquilibrium(PileEvaluationServices& s, const CapCase& c, CapSolution& out) {
  // All six freedoms, each at its own place, with the space pile blocks.
  constexpr CapFreedoms kSpace{6, {0, 1, 2, 3, 4, 5}, spacePileBlocks};
  return solveCase(s, c, out, iterate, kSpace, reportResults);
}

// Builds the services and the case for one load vector and discards the solution record, so only
// the error code comes back.
ErrorCode solveRigidCap(AnalysisModel& m, const PileTable& piles, const PileLoads& loads,
                        bool combination, int number, const Vector6& load,
                        const ResultRecorder* recorder, EstimationPoint* estimation) {
  PileEvaluationServices s = pileServicesOf(m, piles, loads);
  const CapCase c = capCaseOf(m, combination, number, load, recorder, estimation);
  CapSolution solution;
  return solveCapEquilibrium(s, c, solution);
}

}  // namespace tavro
