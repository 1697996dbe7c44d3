#include "driver/driver.h"

#include <string_view>

#include "driver/envelope_store.h"
#include "driver/stiffness_estimation.h"
#include "group/cap_equilibrium.h"
#include "group/pile_evaluation.h"
#include "plane/cap_equilibrium_2d.h"
#include "plane/legacy_echo_2d.h"
#include "io/channels.h"
#include "protocol/run_files.h"
#include "protocol/status.h"
#include "report/curve_data_file.h"
#include "plate/flexible_cap.h"
#include "report/printed_py_curves.h"
#include "report/row_tables.h"
#include "report/result_collector.h"
#include "soil/soil_profile.h"

namespace tavro {
namespace {

// ---- The pieces of this version ---------------------------------------------------------------

ErrorCode rigidCapSolver(const CapAnalysis& a) {
  return solveRigidCap(a.model, a.piles, a.pileLoads, a.kind == kCombinationAnalysis, a.number,
                       a.capLoad, a.recorder, a.estimation);
}

// The load of a plane frame comes as (vertical, horizontal, moment) in the first three places.
// The first analysis of a run that asks for it starts with the older echo of the input.
ErrorCode planeCapSolver(const CapAnalysis& a) {
  const bool echo = a.firstAnalysis && wantsLegacyEcho2D(a.savedPrintPyCurvesOn);
  return solvePlaneCap(a.model, a.piles, a.pileLoads, a.kind == kCombinationAnalysis, a.number,
                       {a.capLoad[0], a.capLoad[1], a.capLoad[2]}, a.recorder,
                       echo ? a.savedPrintPyCurvesOn : 0, a.estimation);
}

// The cap of a three-dimensional run as a plate on the piles.
ErrorCode flexibleCapSolver(const CapAnalysis& a) {
  return runFlexibleCap(a.model, a.piles, a.pileLoads, a.kind == kCombinationAnalysis, a.number,
                        a.capLoad, a.recorder);
}

const EnvelopeOptions& envelopeOptionsOf(const AnalysisModel& m, EnvelopeKind kind) {
  return kind == kCombinationEnvelope ? m.combinationEnvelope : m.caseEnvelope;
}

// The store is allocated by the first reset of an envelope that is asked for.
void resetEnvelopeStore(const AnalysisModel& m, const PileTable& piles, EnvelopeKind kind) {
  if (envelopeOptionsOf(m, kind).enabled >= 1) resetEnvelopes(envelopeStore(), piles.NPILES, kind);
}

void recordEnvelopeOrigin(const Vector6& F, const Vector6& D) {
  updateEnvelopeOrigin(envelopeStore(), F, D);
}

void recordEnvelopePile(const PileResults& r) { updateEnvelopePile(envelopeStore(), r); }

// The envelope tables of the analysis type: rows in the plane or piles in space.
ErrorCode printEnvelopeTablesOfRun(const AnalysisModel& m, const PileTable& piles,
                                   EnvelopeKind kind, EnvelopeSide side) {
  const bool combination = kind == kCombinationEnvelope;
  const EnvelopeTitle title{combination, side == kMaximumEnvelope};
  const EnvelopeStore& s = envelopeStore();
  // The values of the reset are no results: an envelope without analyses of its kind (all
  // skipped, or none in the input) prints a note.
  if (s.kind != kind || s.analyses == 0) {
    printEnvelopeNotAnalysed(title);
    return kOk;
  }
  const EnvelopeSet& set = side == kMaximumEnvelope ? s.maximum : s.minimum;
  const PileReportOptions options =
      envelopeReportOptions(m, envelopeOptionsOf(m, kind), combination);
  const std::string& extremes = runFiles().fileOf(kResultExtremes);
  if (m.control.analysisType == 2) {
    printEnvelopeTables2D(set, title, piles, options, extremes);
  } else {
    printEnvelopeTables(set, title, m, piles, options, extremes);
  }
  collectEnvelope(set, combination, side == kMaximumEnvelope, m, piles);
  return kOk;
}

// Table N on copies of the analyses' evaluation state, so that nothing of it reaches a later
// analysis.
ErrorCode printedPyCurves(AnalysisModel& m, const PileTable& piles) {
  const PileEvaluationWork& work = pileEvaluationWork();
  auto w = curveOutputWorkFrom(work.pyContext, work.equivalentDepths);
  return printRequestedPyCurves({m, piles, soilProfile(), sectionProperties()}, *w);
}

// The curve data file's sections, on copies of the evaluation state as Table N.
ErrorCode curveDataFile(AnalysisModel& m, const PileTable& piles) {
  const PileEvaluationWork& work = pileEvaluationWork();
  auto w = curveOutputWorkFrom(work.pyContext, work.equivalentDepths);
  return writeCurveDataSections({m, piles, soilProfile(), sectionProperties()}, *w);
}

constexpr AnalysisSeams kSeamsOfThisVersion = {
    rigidCapSolver,
    planeCapSolver,
    flexibleCapSolver,
    estimateCapStiffness,
    resetEnvelopeStore,
    {recordEnvelopeOrigin, recordEnvelopePile},
    printEnvelopeTablesOfRun,
    printedPyCurves,
    curveDataFile,
};

// ---- The two loops ----------------------------------------------------------------------------

// What differs between the load case loop and the combination loop: texts and layouts.
struct LoopTexts {
  AnalysisKind kind;
  EnvelopeKind envelope;
  const char* progressStarted;
  const char* progressFinished;
  const char* statusFinished;
  const char* resultsFrame;
  const char* resultsLine;
  const char* heading;
  const char* shortHeading;
  const char* skipNote;
  const char* workHeading;
  const char* traceHeading;
};

constexpr LoopTexts kCaseTexts = {
    kLoadCaseAnalysis,
    kLoadCaseEnvelope,
    "('- ANALYSIS FOR LOAD CASE ',I3,'/',I3,' STARTED',/,/)",
    "('- ANALYSIS FOR LOAD CASE ',I3,'/',I3,' FINISHED',/,/)",
    "('     ANALYSIS FOR LOAD CASE ',I3,'/',I3,' FINISHED')",
    "(/,/,/,/,17X,'*****',5X,'LOAD CASES RESULTS ',5X,'*****',/)",
    "(5X,'LOAD CASES RESULTS ')",
    "(/,/,5X,'LOAD CASE : ',I5,/,5X,'CASE NAME : ',A80)",
    "(5X,'LOAD CASE : ',I5)",
    "(5X,'NOTE: LOAD CASE WILL NOT BE ANALYZED')",
    "(/,5X,'LOAD CASE : ',I5)",
    "(5X,'LOAD CASE : ',I5)",
};

constexpr LoopTexts kCombinationTexts = {
    kCombinationAnalysis,
    kCombinationEnvelope,
    "('- ANALYSIS FOR LOAD COMB. ',I3,'/',I3,' STARTED',/,/)",
    "('- ANALYSIS FOR LOAD COMB. ',I3,'/',I3,' FINISHED',/,/)",
    "('     ANALYSIS FOR LOAD COMB. ',I3,'/',I3,' FINISHED')",
    "(/,/,/,/,17X,'*****',5X,'LOAD COMBINATIONS RESULTS ',5X,'*****',/)",
    "(5X,'LOAD COMBINATIONS RESULTS ')",
    "(/,/,5X,'LOAD COMB. : ',I5,/,5X,'COMB. NAME : ',A80)",
    "(5X,'LOAD COMB. : ',I5)",
    "(5X,'NOTE: LOAD COMB WILL NOT BE ANALYZED')",
    "(/,5X,'LOAD COMB : ',I5)",
    "(5X,'LOAD COMB : ',I5)",
};

constexpr const char* kTotalLoad = "(6X,'ANALYSIS DUE TO TOTAL LOAD')";

struct Driver {
  AnalysisModel& m;
  const PileTable& piles;
  PileLoads& loads;
  const AnalysisSeams& seams;
  int savedPrintPyCurvesOn;
  int ndof;
  bool analysed = false;  // an analysis of the run has been made
};

void writeRunHeadings(const AnalysisModel& m) {
  writeRecord(kStatusFile, "(/,/,/,5X,'COMPUTATION IS PROCEEDING......')");
  constexpr const char* kTitleLine = "(/,/,5X,A80)";
  for (int channel : {kReport, kSummaryFile}) {
    writeRecord(channel, "(/,/,/,/,17X,'*****',5X,'COMPUTATION RESULTS',5X,'*****',/)");
    writeRecord(channel, kTitleLine, m.title.view());
  }
  writeRecord(kResultIndex, "(5X,'** COMPUTATION RESULTS **')");
  writeRecord(kResultIndex, kTitleLine, m.title.view());
  writeRecord(kCaseStatusLog, "(5X,'COMPUTATION RESULTS')");
  writeRecord(kCaseStatusLog, kTitleLine, m.title.view());
  collectRunFacts(m);
}

// The headings in front of the first case or combination, then a fresh envelope store.
void writeResultsHeadings(const Driver& d, const LoopTexts& t) {
  if (t.kind == kLoadCaseAnalysis) {
    writeRecord(kCaseSummaryWork, "(/,/,/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  }
  for (int channel : {kCaseSummaryWork, kReport, kSummaryFile}) writeRecord(channel, t.resultsFrame);
  for (int channel : {kResultIndex, kCaseStatusLog}) writeRecord(channel, t.resultsLine);
  d.seams.resetEnvelopes(d.m, d.piles, t.envelope);
}

void writeAnalysisHeading(const AnalysisModel& m, const LoopTexts& t, int i) {
  const std::string_view name = t.kind == kLoadCaseAnalysis ? m.loadCases[i].name.view()
                                                            : m.combinations[i].name.view();
  for (int channel : {kReport, kSummaryFile}) {
    writeRecord(channel, t.heading, i, name);
    if (t.kind == kLoadCaseAnalysis) {
      writeRecord(channel, "(5X,'LOAD TYPE : ',A32)", loadTypeName(m.loadCases[i].loadType()));
    }
  }
  writeRecord(kStatusFile, t.heading, i, name);
  commitStatus();
  for (int channel : {kResultIndex, kCaseStatusLog}) writeRecord(channel, t.shortHeading, i);
  const bool aCase = t.kind == kLoadCaseAnalysis;
  collectAnalysis(aCase ? ResultKind::LoadCase : ResultKind::Combination, i, name,
                  aCase ? loadTypeName(m.loadCases[i].loadType()) : "");
}

void writeSkipNote(const LoopTexts& t) {
  for (int channel : {kReport, kSummaryFile, kStatusFile}) writeRecord(channel, t.skipNote);
  commitStatus();
  writeRecord(kCaseStatusLog, "(A)", "       ANALYSIS TO NOT RUN   ");
  writeRecord(kCaseStatusLog, "(A)", "     9 ANALYSIS NOT PERFORMED");
  collectOutcome(9, 0.0);
}

bool isSkipped(const AnalysisModel& m, const LoopTexts& t, int i) {
  return t.kind == kLoadCaseAnalysis ? m.loadCases[i].skipCase() == 1
                                     : m.combinations[i].skipCombination() == 1;
}

/// The controls a load case and a load combination both carry, read through the same names.
template <class Source>
void copySharedControls(const Source& c, CurrentAnalysis& cur) {
  cur.loadingType = c.loadingType();
  cur.cycles = static_cast<double>(c.cycles());
  cur.maxFoundationIterations = c.maxFoundationIterations();
  cur.maxPileIterations = c.maxPileIterations();
  cur.printOption = c.printOption();
  cur.printEveryNodes = c.printEveryNodes();
  cur.separateCapTolerances = c.separateCapTolerances();
  cur.axialLoadVariation = c.axialLoadVariation();
  cur.capTolerance = c.capTolerance();
  cur.pileDeflectionTolerance = c.pileDeflectionTolerance();
  cur.incrementFactor = c.incrementFactor();
  cur.minimumIncrementFactor = c.minimumIncrementFactor();
  cur.capDeflectionTolerance = c.capDeflectionTolerance();
  cur.capRotationTolerance = c.capRotationTolerance();
}

void copyCaseControls(AnalysisModel& m, int i) {
  const LoadCase& c = m.loadCases[i];
  CurrentAnalysis& cur = m.current;
  copySharedControls(c, cur);
  cur.nStiffnessValues = c.nStiffnessValues();
  cur.bendingReductionFactor = 1.0;
  cur.shearReductionFactor = 1.0;
  cur.caseNumber = i;
  cur.stiffnessMode = c.stiffnessMode();
}

void copyCombinationControls(AnalysisModel& m, int i) {
  const LoadCombination& c = m.combinations[i];
  CurrentAnalysis& cur = m.current;
  copySharedControls(c, cur);
  cur.nStiffnessValues = 0;
  cur.bendingReductionFactor = c.bendingReductionFactor();
  cur.shearReductionFactor = c.shearReductionFactor();
  cur.combinationNumber = i;
  cur.stiffnessMode = 0;
}

// The cap load vector of the analysis type from the equivalent load at the origin.
Vector6 capLoadVector(const Vector6& load, int ndof) {
  if (ndof == 6) return load;
  return {load[0], load[1], load[5], 0.0, 0.0, 0.0};
}

// The cap solver of the analysis type and cap model.
CapSolver capSolverOf(const AnalysisModel& m, const AnalysisSeams& seams) {
  if (m.control.analysisType == 2) return seams.solveCapEquilibrium2D;
  if (m.control.flexibleCapOption > 0) return seams.runFlexibleCap;
  return seams.solveCapEquilibrium;
}

// Copies the controls, builds the loads and runs the solver (or the stiffness estimation).
ErrorCode analyse(Driver& d, const LoopTexts& t, int i) {
  AnalysisModel& m = d.m;
  Vector6 load{};
  if (t.kind == kLoadCaseAnalysis) {
    copyCaseControls(m, i);
    load = buildCaseLoads(m, d.piles, i, d.loads);
  } else {
    copyCombinationControls(m, i);
    load = buildCombinationLoads(m, d.piles, i, d.loads);
  }
  const bool enveloped = envelopeOptionsOf(m, t.envelope).enabled >= 1;
  const CapAnalysis analysis{m,
                             d.piles,
                             d.loads,
                             t.kind,
                             i,
                             d.ndof,
                             capLoadVector(load, d.ndof),
                             d.savedPrintPyCurvesOn,
                             enveloped ? &d.seams.envelopeUpdate : nullptr,
                             !d.analysed};
  d.analysed = true;
  const CapSolver solve = capSolverOf(m, d.seams);
  if (m.current.stiffnessMode >= 1) {
    // The estimation reads a rigid cap's displacement and tangent at the origin, which a plate
    // does not have.
    if (d.ndof == 6 && m.control.flexibleCapOption > 0) {
      setErrorDetail("PILE CAP STIFFNESS ESTIMATION ON A FLEXIBLE CAP");
      return kNotAvailable;
    }
    return d.seams.estimateCapStiffness(analysis, solve);
  }

  writeRecord(kCaseStatusLog, kTotalLoad);
  if (t.kind == kCombinationAnalysis) return solve(analysis);
  // The equivalent stiffness file holds the data of the last analysis that wrote it.
  openChannel(kEquivalentStiffness, runFiles().fileOf(kEquivalentStiffness), OpenMode::TextOutput);
  writeRecord(kEquivalentStiffness, "('LOAD CASE : ',I5)", i);
  const ErrorCode rc = solve(analysis);
  closeChannel(kEquivalentStiffness);
  return rc;
}

// One loop over the load cases or the combinations.
ErrorCode runLoop(Driver& d, const LoopTexts& t, int n) {
  AnalysisModel& m = d.m;
  for (int i = 1; i <= n; ++i) {
    writeProgress(t.progressStarted, i, n);
    if (stopRequested()) return kStoppedByUser;
    m.current.caseNumber = 0;
    m.current.combinationNumber = 0;
    m.current.stiffnessMode = 0;
    if (i == 1) writeResultsHeadings(d, t);
    writeAnalysisHeading(m, t, i);
    if (isSkipped(m, t, i)) {
      writeSkipNote(t);
      continue;
    }
    writeRecord(kCaseSummaryWork, t.workHeading, i);
    writeRecord(kCapIterationTrace, t.traceHeading, i);
    if (ErrorCode rc = analyse(d, t, i); rc != kOk) return rc;
    writeProgress(t.progressFinished, i, n);
    writeRecord(kStatusFile, t.statusFinished, i, n);
    commitStatus();
    if (stopRequested()) return kStoppedByUser;
  }
  return kOk;
}

// The minimum then the maximum envelope of a kind, when asked for.
ErrorCode printEnvelopes(const Driver& d, EnvelopeKind kind) {
  if (envelopeOptionsOf(d.m, kind).enabled < 1) return kOk;
  if (ErrorCode rc = d.seams.printEnvelope(d.m, d.piles, kind, kMinimumEnvelope); rc != kOk) {
    return rc;
  }
  return d.seams.printEnvelope(d.m, d.piles, kind, kMaximumEnvelope);
}

ErrorCode writeRunEnd(Driver& d) {
  AnalysisModel& m = d.m;
  if (m.control.printPyCurvesOn != 0) {
    writeRecord(kReport, "(/,/,/,/,/,5X,'* TABLE N *   PRINTED P-Y CURVES')");
    if (ErrorCode rc = d.seams.printPyCurves(m, d.piles); rc != kOk) return rc;
  }
  if (m.control.curveDataFileOn == 1) {
    if (m.control.curveDataBinary != 0) {
      writeUnformatted(kCurveDataFile, d.piles.NPILES, m.control.analysisType,
                       m.control.unitsCode);
    } else {
      writeRecord(kCurveDataFile, "(3I10)", d.piles.NPILES, m.control.analysisType,
                  m.control.unitsCode);
    }
    if (ErrorCode rc = d.seams.writeCurveDataSections(m, d.piles); rc != kOk) return rc;
  }
  if (m.control.printPyCurvesOn == 1) m.control.printPyCurvesOn = 0;
  return kOk;
}

ErrorCode runAll(Driver& d) {
  AnalysisModel& m = d.m;
  writeRunHeadings(m);
  openChannel(kCapStiffnessMatrix, runFiles().fileOf(kCapStiffnessMatrix), OpenMode::TextOutput);

  if (ErrorCode rc = runLoop(d, kCaseTexts, m.nLoadCases); rc != kOk) return rc;
  closeChannel(kCapStiffnessMatrix);
  if (ErrorCode rc = printEnvelopes(d, kLoadCaseEnvelope); rc != kOk) return rc;

  if (ErrorCode rc = runLoop(d, kCombinationTexts, m.nCombinations); rc != kOk) {
    return rc;
  }
  if (ErrorCode rc = printEnvelopes(d, kCombinationEnvelope); rc != kOk) return rc;

  m.control.printPyCurvesOn = d.savedPrintPyCurvesOn;
  return writeRunEnd(d);
}

}  // namespace

const AnalysisSeams& analysisSeams() { return kSeamsOfThisVersion; }

ErrorCode runAnalyses(AnalysisModel& m, const PileTable& piles, PileLoads& loads,
                      int savedPrintPyCurvesOn, const AnalysisSeams& seams) {
  Driver d{m, piles, loads, seams, savedPrintPyCurvesOn, m.control.analysisType == 2 ? 3 : 6};
  const ErrorCode rc = runAll(d);
  if (rc != kOk) {
    // The work files of the load case phase and of a stiffness estimation end with the run;
    // the model gets back the value it read.
    closeChannel(kStiffnessWorkB);
    closeChannel(kCapStiffnessMatrix);
    m.control.printPyCurvesOn = savedPrintPyCurvesOn;
  }
  return rc;
}

ErrorCode runAnalyses(int savedPrintPyCurvesOn) {
  // The pile evaluations of a run start from a fresh p-y state and no cached equivalent depth.
  resetPileEvaluationWork(pileEvaluationWork());
  // Nor does an envelope see the analyses of an earlier run.
  const AnalysisModel& m = model();
  if (m.caseEnvelope.enabled >= 1 || m.combinationEnvelope.enabled >= 1) {
    resetEnvelopes(envelopeStore(), pileTable().NPILES, 0);
  }
  return runAnalyses(model(), pileTable(), pileLoads(), savedPrintPyCurvesOn, analysisSeams());
}

}  // namespace tavro
