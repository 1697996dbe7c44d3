#include "plate/plate_cap.h"

#include <algorithm>

#include "group/cap_increments.h"
#include "io/channels.h"
#include "plate/plate_axes.h"
#include "plate/plate_shape.h"
#include "protocol/run_files.h"
#include "protocol/status.h"
#include "report/result_collector.h"
#include "report/result_tables.h"

namespace tavro {
namespace {

/// The plate's unknowns through the increments of one case.
struct PlateCapRun {
  const PlateModel& model;
  const PlateChannels& ch;
  PlateCapResult& result;
  int originElement = 0;  // the element that holds the cap origin, 0 none
  PointOperator origin;   // the plate's displacement at the cap origin from that element's
  FrontalWork frontal;
  PlateIterationNorms norms;
};

std::vector<double> totalOf(const PlateState& ps) {
  std::vector<double> total(ps.ASDIS.size());
  for (std::size_t i = 0; i < total.size(); ++i) total[i] = ps.ASDIS[i] + ps.TSDIS[i];
  return total;
}

/// The displacement at the cap origin in global axes, from a plate displacement.
Vector6 originDisplacement(const PlateCapRun& run, const std::vector<double>& total) {
  if (run.origin.size == 0) return Vector6{};
  std::array<double, kMaxElementFreedoms> u{};
  gatherElement(run.model, run.originElement, total, u.data());
  return toGlobal(pointDisplacement(run.origin, u.data()));
}

/// The progress record of a plate iteration: the case's record as the cap writes it, then the
/// plate's own line, so that whoever follows the cap's records reads it as theirs.
void writePlateProgress(const CapCase& c, int capStep, double factor, int plateStep, int k) {
  const char* layout =
      c.combination ? "('- ANALYSIS FOR LOAD COMB ',I3,'/',I3,/,' STEP:',I5,' TCUR:',F10.4,"
                      "' ITERATION:',I5,/)"
                    : "('- ANALYSIS FOR LOAD CASE ',I3,'/',I3,/,' STEP:',I5,' TCUR:',F10.4,"
                      "' ITERATION:',I5,/)";
  const LayoutValue caseValues[] = {c.number, c.count, capStep, factor, k};
  const LayoutValue plateValues[] = {"- FLEXIBLE CAP, STEP", plateStep, ", ITERATION", k};
  std::string text;
  formatRecords(text, layout, caseValues);
  formatFree(text, plateValues);
  writeProgressText(text);
}

/// One Newton iteration of the plate at the loop's load factor: the piles' terms at the
/// current displacement, the plate's correction, and its convergence. A pile that does not
/// close forces the increment to be halved.
ErrorCode plateCapIteration(PileEvaluationServices& s, const CapCase& c, CaseState& st, int k,
                            IterationResult& result) {
  PlateCapRun& run = *static_cast<PlateCapRun*>(st.solverState);
  PlateState& ps = run.result.state;
  if (k == 1) {
    std::fill(ps.TSDIS.begin(), ps.TSDIS.end(), 0.0);
    writePlateStepLine(run.ch, run.result.steps + 1, st.currentFactor, st.stepFactor);
  }
  Vector6 F{};
  if (const ErrorCode rc = beginIteration(s, c, st, k, F); rc != kOk) return rc;
  writePlateProgress(c, st.step, st.currentFactor, run.result.steps + 1, k);
  if (stopRequested()) return kStoppedByUser;

  const std::vector<double> total = totalOf(ps);
  openChannel(kPileFailureWork, runFiles().fileOf(kPileFailureWork), OpenMode::TextOutput);
  s.responseState.failures.reporting = true;
  ErrorCode rc = evaluatePlatePiles(s, run.model, total, run.result.terms);
  s.responseState.failures.reporting = false;
  closeChannel(kPileFailureWork);
  if (rc != kOk) return rc;
  if (s.work.pileFailureFlag == 1) {
    result = IterationResult::Forced;
    return kOk;
  }

  const PlatePileTerms& terms = run.result.terms;
  const ElementTerms piles = [&terms](int e, const double*, ElementSystem& sys) {
    addPlatePileTerms(terms, e, sys);
    return kOk;
  };
  if (run.ch.trace != 0) writeFree(run.ch.trace, "ITER =", k - 1, run.result.steps + 1);
  rc = plateIteration(run.model, run.ch, st.currentFactor, piles, ps, run.frontal, run.norms);
  if (rc != kOk) return rc;
  writePlateIterationLine(run.ch, k, run.norms);
  st.D = originDisplacement(run, totalOf(ps));

  result = IterationResult::NotConverged;
  if (k == 1 || !plateIterationConverged(run.norms)) return kOk;
  for (std::size_t i = 0; i < ps.ASDIS.size(); ++i) ps.ASDIS[i] += ps.TSDIS[i];
  std::fill(ps.TSDIS.begin(), ps.TSDIS.end(), 0.0);
  ++run.result.steps;
  rc = writePlateResults(run.model, run.ch, run.result.steps, st.currentFactor,
                         run.result.steps == 1, ps);
  if (rc != kOk) return rc;
  // The loop adds the increment to the converged state: it is already in D.
  st.increment.fill(0.0);
  st.converged = st.D;
  result = IterationResult::Converged;
  return kOk;
}

}  // namespace

ErrorCode solvePlateCap(PileEvaluationServices& s, const PlateModel& m, const PlateChannels& ch,
                        const CapCase& c, CapSolution& out, PlateCapResult& result) {
  result = PlateCapResult{};
  resetPlateState(m, result.state);
  PlateCapRun run{m, ch, result, 0, {}, {}, {}};
  PlatePointRecord origin;
  const PointLocation at = locatePoint(m, 0.0, 0.0);
  origin.element = at.element;
  origin.xi = at.xi;
  origin.eta = at.eta;
  run.origin = pointOperator(m, origin);
  run.originElement = run.origin.size > 0 ? at.element : 0;

  CaseState st;
  startCase(s, c, st, out);
  st.solverState = &run;
  if (const ErrorCode rc = runIncrements(s, c, st, plateCapIteration); rc != kOk) return rc;
  if (st.failed) writePlateBelowMinimum(ch);
  const CapOutcome outcome = concludeCase(s, st, out);
  ErrorCode rc = kOk;
  if (reportsResults(outcome)) {
    if (outcome == CapOutcome::Partial) writePartialLoadWarning(st.lastConvergedFactor);
    writeOutcome(outcome, st.lastConvergedFactor);
    Vector6 F{};
    for (int i = 0; i < 6; ++i) F[i] = st.lastConvergedFactor * st.total[i];
    if (c.recorder != nullptr) c.recorder->atOrigin(F, st.converged);
    collectOrigin(F, st.converged);
    collectPileSlots(s.piles.NPILES);
    // The reporting pass of the piles at the final displacement.
    PileReportOptions options = reportOptionsOf(s.model, c.combination, c.number);
    options.recorder = c.recorder;
    openChannel(kResultExtremes, runFiles().fileOf(kResultExtremes), OpenMode::TextOutput);
    s.printMode = LateralPrintMode::Reporting;
    rc = evaluatePlatePiles(s, m, result.state.ASDIS, result.terms, &options);
    s.printMode = LateralPrintMode::None;
    closeChannel(kResultExtremes);
    out.displacement = st.converged;
  }
  if (ch.stepData != 0) writeRecord(ch.stepData, "('END_STEP_DATA')");
  return rc;
}

}  // namespace tavro
