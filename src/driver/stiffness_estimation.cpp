/*
 * Estimates the cap's stiffness for one load case and then runs the case's ordinary analysis under
 * its total load. estimateCapStiffness reads the scheme from the case and picks one of two paths.
 * The flexibility path loads each freedom on its own, level by level, and inverts the resulting
 * flexibility columns into a stiffness per level. The stiffness path runs one analysis per level,
 * or iterates a load factor toward a target deflection, and prints the equivalent stiffness at the
 * origin. Both paths send every analysis through runPoint, which shares one pile-load buffer and
 * the pointsRun flag, and both end with runTotalLoad.
 */
#include "driver/stiffness_estimation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "group/origin_stiffness.h"
#include "group/pile_geometry.h"
#include "group/stiffness_records.h"
#include "io/channels.h"
#include "io/numeric.h"
#include "plane/row_stiffness.h"
#include "protocol/line_writer.h"
#include "protocol/run_files.h"
#include "protocol/status.h"
#include "protocol/unit_labels.h"

namespace tavro {
namespace {

/// A reference load component below this is no load: its freedom is not analysed.
constexpr double kZeroComponent = single(1.0E-12f);
/// The count of control values after the levels of the stiffness scheme.
constexpr int kControlValues = 12;
// Relative pivot threshold for invertFullPivoting: a pivot is refused unless it exceeds this
// fraction of the matrix's largest absolute entry.
constexpr double kSingularFlexibility = 1.0E-14;

constexpr const char* kDofNames[] = {"FORCE X", "FORCE Y", "FORCE Z",
                                     "MOMENT X", "MOMENT Y", "MOMENT Z"};

/// The name of the load component of freedom `dof`: a plane cap's third is its moment.
const char* dofName(int dof, int ndof) {
  // A plane cap's third freedom is a rotation, so it takes the moment name rather than FORCE Z.
  return ndof == 3 && dof == 3 ? "MOMENT Z" : kDofNames[dof - 1];
}

/// Whether freedom `dof` is a rotation (its load a moment).
bool isRotation(int dof, int ndof) { return dof >= (ndof == 3 ? 3 : 4); }

// Strips leading and trailing spaces, so "  LB " becomes "LB"; an empty or all-blank string gives
// an empty string.
std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// ---- The loads of one analysis ----------------------------------------------------------------

/// The pile loads of the case times `factor`, into `out`.
void scalePileLoads(const PileTable& piles, const PileLoads& in, double factor, PileLoads& out) {
  // The loaded flags are copied unchanged, and only the magnitudes are scaled; a factor of 0 keeps
  // which piles are loaded but zeroes every value.
  for (int g = 1; g <= piles.NPILES; ++g) {
    out.loaded[g] = in.loaded[g];
    out.axialHeadLoad[g] = factor * in.axialHeadLoad[g];
    for (int k = 1; k <= kMaxPileNodes; ++k) {
      out.localY[g][k] = factor * in.localY[g][k];
      out.localZ[g][k] = factor * in.localZ[g][k];
    }
  }
}

/// What one estimation case shares between its analyses.
struct Estimation {
  const CapAnalysis& a;
  CapSolver solve;
  EstimationSetup setup;
  std::unique_ptr<PileLoads> loads;  // the pile loads of the analysis in progress
  bool pointsRun = false;  // only the first point can be the run's first analysis
};

/// Runs one analysis of the estimation with the cap load `load` and the case's pile loads
/// times `pileLoadFactor`; the equivalent stiffness file is rewritten for it.
ErrorCode runPoint(Estimation& e, const Vector6& load, double pileLoadFactor, EstimationPoint& p) {
  const CapAnalysis& a = e.a;
  // The one buffer behind e.loads is refilled for each point, so the CapAnalysis built below reads
  // the loads of this point only.
  scalePileLoads(a.piles, a.pileLoads, pileLoadFactor, *e.loads);
  const CapAnalysis point{a.model,
                          a.piles,
                          *e.loads,
                          a.kind,
                          a.number,
                          a.ndof,
                          load,
                          a.savedPrintPyCurvesOn,
                          nullptr,
                          a.firstAnalysis && !e.pointsRun,
                          &p};
  // After the first point, no later point or total-load run is flagged as the run's first
  // analysis.
  e.pointsRun = true;
  // The equivalent stiffness file is opened for text output before each analysis, so it holds only
  // the current analysis, headed by the case number.
  openChannel(kEquivalentStiffness, runFiles().fileOf(kEquivalentStiffness), OpenMode::TextOutput);
  writeRecord(kEquivalentStiffness, "('LOAD CASE : ',I5)", a.number);
  const ErrorCode rc = e.solve(point);
  closeChannel(kEquivalentStiffness);
  return rc;
}

/// The last point: the ordinary analysis of the case under its total load. It is the run's
/// first analysis only when no point ran before it.
ErrorCode runTotalLoad(Estimation& e) {
  writeRecord(kCaseStatusLog, "(6X,'ANALYSIS DUE TO TOTAL LOAD')");
  writeRecord(kStatusFile, "(6X,'ANALYSIS DUE TO TOTAL LOAD')");
  writeRecord(kCapIterationTrace, "(6X,'ANALYSIS DUE TO TOTAL LOAD')");
  openChannel(kEquivalentStiffness, runFiles().fileOf(kEquivalentStiffness), OpenMode::TextOutput);
  writeRecord(kEquivalentStiffness, "('LOAD CASE : ',I5)", e.a.number);
  // The total-load run is a copy of the case analysis, so it keeps the case's own cap load and its
  // unscaled pile loads.
  CapAnalysis total = e.a;
  // A case whose scheme ran points before this is not the run's first analysis, even when the case
  // itself is flagged as first.
  total.firstAnalysis = e.a.firstAnalysis && !e.pointsRun;
  e.pointsRun = true;
  const ErrorCode rc = e.solve(total);
  closeChannel(kEquivalentStiffness);
  return rc;
}

// The report heading goes to the report and summary; the index heading goes to the result index
// and status file, and the status is committed so progress shows at once.
void writeSchemeHeading(const char* report, const char* index) {
  for (int channel : {kReport, kSummaryFile}) writeRecord(channel, report);
  for (int channel : {kResultIndex, kStatusFile}) writeRecord(channel, index);
  commitStatus();
}

// ---- The flexibility scheme -------------------------------------------------------------------

/// What the analysis of one freedom at one level left.
struct FlexibilityEntry {
  bool analysed = false;  // false: the freedom is skipped (no load component)
  CapOutcome outcome = CapOutcome::CapNotConverged;
  double factor = 0.0;  // the last converged load factor
  double applied = 0.0;  // the load component of the level
  double load = 0.0;     // the load component carried
  Vector6 displacement{};
  // Filled only when the carried load is nonzero; otherwise it is left at zeros.
  Vector6 column{};     // the flexibility column: displacement over load
};

// Completed and Partial outcomes get no note, because writeDofTable prints their values instead.
const char* outcomeNote(CapOutcome o) {
  switch (o) {
    case CapOutcome::PilesNotConverged: return "NO SOLUTION: PILES DO NOT CONVERGE";
    case CapOutcome::Singular: return "NO SOLUTION: SINGULAR STIFFNESS MATRIX";
    case CapOutcome::CapNotConverged: return "NO SOLUTION: PILE CAP DOES NOT CONVERGE";
    default: return "";
  }
}

/// The table of one analysed freedom: per level the load component and the cap displacements.
void writeDofTable(int dof, int ndof, const std::vector<FlexibilityEntry>& levels) {
  const UnitLabels& u = unitLabels();
  const std::string force = trimmed(u.forceLabel3);
  const std::string length = trimmed(u.lengthLabel2);
  // For a rotation the load unit is force-length, for example "LB-IN" when the trimmed labels are
  // "LB" and "IN".
  const bool moment = isRotation(dof, ndof);
  const std::string loadUnit = moment ? force + "-" + length : force;
  const char* load = moment ? "MOMENT" : "FORCE";
  if (ndof == 3) {
    writeRecord(kReport, "(/,5X,'   N',4A14)", load, "VERT. DISP", "HOR. DISP Y", "ROTATION Z");
    writeRecord(kReport, "(5X,4X,4A14)", loadUnit, length, length, "RAD");
  } else {
    writeRecord(kReport, "(/,5X,'   N',7A14)", load, "DISP X", "DISP Y", "DISP Z", "ROT X",
                "ROT Y", "ROT Z");
    writeRecord(kReport, "(5X,4X,7A14)", loadUnit, length, length, length, "RAD", "RAD", "RAD");
  }
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const FlexibilityEntry& f = levels[i];
    const int s = static_cast<int>(i) + 1;
    // A level whose analysis neither completed nor partially completed shows its applied component
    // and the reason there is no solution, but no displacements.
    if (f.outcome != CapOutcome::Completed && f.outcome != CapOutcome::Partial) {
      writeRecord(kReport, "(5X,I4,1P,E14.5,3X,A)", s, f.applied, outcomeNote(f.outcome));
      continue;
    }
    const Vector6& d = f.displacement;
    if (ndof == 3) {
      writeRecord(kReport, "(5X,I4,1P,4E14.5)", s, f.load, d[0], d[1], d[2]);
    } else {
      writeRecord(kReport, "(5X,I4,1P,7E14.5)", s, f.load, d[0], d[1], d[2], d[3], d[4], d[5]);
    }
    // For a partial solution, factor is the last converged fraction of the level load, so 0.75
    // prints as 75.00 %.
    if (f.outcome == CapOutcome::Partial) {
      writeRecord(kReport, "(9X,'PARTIAL SOLUTION: ',F8.2,' % OF THE LEVEL LOAD')",
                  100.0 * f.factor);
    }
  }
}

// Keeps the output of a skipped freedom in step: one note on the report and summary, and a status
// entry plus a zero row in the first work file for every level.
void writeSkipRecords(int dof, int ndof, int nLevels) {
  for (int channel : {kReport, kSummaryFile}) {
    writeRecord(channel, "(/,'             DOF NOT CONSIDERED',' SINCE APPLIED FORCE AT CAP IS ZERO')");
  }
  const Vector6 zero{};
  for (int s = 1; s <= nLevels; ++s) {
    writeRecord(kCaseStatusLog, "(5X,'DOF : ',I1,' POINT : ',I3)", dof, s);
    writeRecord(kCaseStatusLog, "(A)", "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO");
    if (ndof == 3) {
      writeRecord(kStiffnessWorkA, "(5X,I5,2X,1P,7(G18.8,3X))", s, zero[0], zero[1], zero[2]);
    } else {
      writeRecord(kStiffnessWorkA, "(5X,I5,2X,1P,7(G18.8,3X))", s, zero[0], zero[1], zero[2],
                  zero[3], zero[4], zero[5]);
    }
  }
}

/// The levels of one freedom, the load component alone at each.
ErrorCode analyseDof(Estimation& e, int dof, const Vector6& reference,
                     std::vector<FlexibilityEntry>& levels) {
  // The second work file is reopened for each analysed freedom.
  openChannel(kStiffnessWorkB, runFiles().fileOf(kStiffnessWorkB), OpenMode::TextOutput);
  for (int s = 1; s <= e.setup.nLevels; ++s) {
    const double level = e.setup.levels[static_cast<std::size_t>(s - 1)];
    Vector6 load{};
    // Only this freedom's component is loaded. For example, level 0.5 with a reference Y force of
    // 4000 gives a load of 2000 in slot 2 and zero elsewhere.
    load[static_cast<std::size_t>(dof - 1)] = level * reference[static_cast<std::size_t>(dof - 1)];
    writeRecord(kStatusFile, "(5X,'DOF : ',I1,' POINT : ',I3)", dof, s);
    commitStatus();
    writeRecord(kCaseStatusLog, "(5X,'DOF : ',I1,' POINT : ',I3)", dof, s);
    EstimationPoint p;
    p.end = EstimationEnd::Flexibility;
    p.level = s;
    p.dof = dof;
    p.progress = dof;
    p.progressCount = e.a.ndof;
    // The cap load component alone: no distributed load on the piles.
    if (ErrorCode rc = runPoint(e, load, 0.0, p); rc != kOk) return rc;
    // Entries stay at their defaults, not analysed, until their level runs; analyseDof returns
    // early on a solver error.
    FlexibilityEntry& f = levels[static_cast<std::size_t>(s - 1)];
    f.analysed = true;
    f.outcome = p.outcome;
    f.factor = p.lastConvergedFactor;
    f.applied = load[static_cast<std::size_t>(dof - 1)];
    f.load = p.load[static_cast<std::size_t>(dof - 1)];
    f.displacement = p.displacement;
    // Each column entry is displacement over the load actually carried, not the load applied, so a
    // partial solution still gives a flexibility. A carried load of zero gives a zero column
    // rather than a division by zero.
    for (int i = 0; i < 6; ++i) f.column[i] = f.load != 0.0 ? p.displacement[i] / f.load : 0.0;
  }
  closeChannel(kStiffnessWorkB);
  return kOk;
}

/// The flexibility of level s from the analyses of every freedom.
LevelFlexibility levelFlexibility(const std::vector<std::vector<FlexibilityEntry>>& table, int s,
                                  int ndof) {
  // Column j of F is the flexibility column of freedom j at this level. Only Completed counts as
  // carried, so a Partial level blocks the stiffness.
  LevelFlexibility f{};
  for (int j = 1; j <= ndof; ++j) {
    const FlexibilityEntry& e = table[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(s - 1)];
    f.analysed[static_cast<std::size_t>(j - 1)] = e.analysed;
    f.carried[static_cast<std::size_t>(j - 1)] = e.outcome == CapOutcome::Completed;
    for (int i = 1; i <= 6; ++i) element(f.F, i, j) = e.column[static_cast<std::size_t>(i - 1)];
  }
  return f;
}

// Prints the stiffness to the report and the summary, either as a full ndof by ndof table with
// index headings or as one line of diagonal terms labelled K11, K22 and so on.
void writeFlexibilityStiffness(const Matrix6& K, int ndof, bool diagonal) {
  for (int channel : {kReport, kSummaryFile}) {
    if (!diagonal) {
      if (ndof == 3) {
        writeRecord(channel, "(5X,' DOF ',4X,7(I9,9X))", 1, 2, 3);
      } else {
        writeRecord(channel, "(5X,' DOF ',4X,7(I9,9X))", 1, 2, 3, 4, 5, 6);
      }
      for (int i = 1; i <= ndof; ++i) {
        writeRecord(channel, "(5X,I5,2X,\\)", i);
        writeBlanks(channel, 2);
        for (int j = 1; j <= ndof; ++j) {
          writeReal(channel, 14, 5, element(K, i, j));
          writeBlanks(channel, 4);
        }
        endLine(channel);
      }
      continue;
    }
    if (ndof == 3) {
      writeRecord(channel, "(5X,'     ',3X,3(7X,'K',I1,I1,8X))", 1, 1, 2, 2, 3, 3);
    } else {
      writeRecord(channel, "(5X,'     ',3X,3(7X,'K',I1,I1,8X))", 1, 1, 2, 2, 3, 3, 4, 4, 5, 5,
                  6, 6);
    }
    writeRecord(channel, "(5X,5X,2X,\\)");
    writeBlanks(channel, 12);
    for (int i = 1; i <= ndof; ++i) {
      writeReal(channel, 14, 5, element(K, i, i));
      writeBlanks(channel, 4);
    }
    endLine(channel);
  }
}

// All freedoms are analysed first, level by level, so each level's stiffness can combine the
// columns of every freedom. The total-load run follows.
ErrorCode runFlexibilityScheme(Estimation& e) {
  const CapAnalysis& a = e.a;
  const int ndof = a.ndof;
  const int nLevels = e.setup.nLevels;
  const Vector6 reference = a.capLoad;
  writeSchemeHeading("(/,/,5X,'* PILE CAP FLEXIBILITY ESTIMATION *')",
                     "(5X,'* PILE CAP FLEXIBILITY ESTIMATION *')");
  openChannel(kStiffnessWorkA, runFiles().fileOf(kStiffnessWorkA), OpenMode::TextOutput);

  std::vector<std::vector<FlexibilityEntry>> table(
      static_cast<std::size_t>(ndof), std::vector<FlexibilityEntry>(static_cast<std::size_t>(nLevels)));
  for (int dof = 1; dof <= ndof; ++dof) {
    const char* name = dofName(dof, ndof);
    for (int channel : {kReport, kSummaryFile}) {
      writeRecord(channel, "(/,5X,'DOF : ',I1,' (',A,')')", dof, name);
    }
    writeRecord(kResultIndex, "(5X,'CAP FLEX., ',I1,', ',A)", dof, name);
    // A freedom with no reference load component is not analysed; its entries stay not analysed,
    // which later leaves its row and column of the stiffness at zero.
    if (std::fabs(reference[static_cast<std::size_t>(dof - 1)]) < kZeroComponent) {
      writeSkipRecords(dof, ndof, nLevels);
      continue;
    }
    std::vector<FlexibilityEntry>& levels = table[static_cast<std::size_t>(dof - 1)];
    if (ErrorCode rc = analyseDof(e, dof, reference, levels); rc != kOk) return rc;
    writeDofTable(dof, ndof, levels);
  }
  closeChannel(kStiffnessWorkA);

  // The stiffness table is optional: only a case asking for it with computeStiffness() == 1
  // inverts the flexibility.
  if (a.model.loadCases[a.number].computeStiffness() == 1) {
    const bool diagonal = a.model.loadCases[a.number].diagonalStiffnessOnly() == 1;
    writeSchemeHeading("(/,/,5X,'* PILE CAP STIFFNESS ESTIMATION *')",
                       "(5X,'* PILE CAP STIFFNESS ESTIMATION *')");
    for (int s = 1; s <= nLevels; ++s) {
      const double level = e.setup.levels[static_cast<std::size_t>(s - 1)];
      for (int channel : {kReport, kSummaryFile}) {
        writeRecord(channel, "(/,4X,'   N:',I5,'  FACTOR :',F10.4)", s, level);
      }
      writeRecord(kResultIndex, "(4X,'   N:',I5,'  FACTOR :',F10.4)", s, level);
      Matrix6 K{};
      const char* reason = "";
      // A level fails when an analysed component was not fully carried, when no component was
      // analysed, or when its flexibility matrix is singular. The reason is printed, and the
      // remaining levels are still tried.
      if (!stiffnessFromFlexibility(levelFlexibility(table, s, ndof), ndof, diagonal, K, reason)) {
        for (int channel : {kReport, kSummaryFile}) {
          writeRecord(channel, "(5X,'NO STIFFNESS AT THIS LEVEL: ',A)", reason);
        }
        continue;
      }
      writeFlexibilityStiffness(K, ndof, diagonal);
      // Points out each freedom whose zero row and column come from being skipped, not from the
      // inversion.
      for (int dof = 1; dof <= ndof; ++dof) {
        if (table[static_cast<std::size_t>(dof - 1)][static_cast<std::size_t>(s - 1)].analysed) continue;
        for (int channel : {kReport, kSummaryFile}) {
          writeRecord(channel,
                      "(5X,'NOTE: DOF ',I1,' IS NOT ANALYSED (NO LOAD AT THE CAP): ITS ROW AND "
                      "COLUMN ARE 0')",
                      dof);
        }
      }
    }
  }
  return runTotalLoad(e);
}

// ---- The stiffness scheme ---------------------------------------------------------------------

/// The cap load of a level or iteration: `factor` times the reference load, or times its
/// chosen component alone.
Vector6 levelLoad(const EstimationSetup& setup, const Vector6& reference, double factor) {
  // With componentOnly, only the chosen component is scaled and the others stay at the reference.
  // For example, a reference of (100, 0, 0, 0, 0, 50) with dof 6 and factor 2 gives (100, 0, 0, 0,
  // 0, 100).
  Vector6 load = reference;
  if (setup.componentOnly) {
    load[static_cast<std::size_t>(setup.dof - 1)] *= factor;
    return load;
  }
  for (double& v : load) v *= factor;
  return load;
}

// When only one component is scaled, the pile loads stay at the full case value; otherwise they
// scale with the cap load.
double pileLoadFactorOf(const EstimationSetup& setup, double factor) {
  return setup.componentOnly ? 1.0 : factor;
}

// A -1 index record marks a level that produced no stiffness matrix.
void writeNoLevel(int p, double level) {
  writeRecord(kResultIndex, "(4X,'   -1','   N:',I5,'  FACTOR :',F10.4)", p, level);
}

// The warning goes to both the report and the status file, tagged with the level number.
void writeLevelWarning(const char* text, int p) {
  const char* layout = "(/,5X,'** WARNING **  ','STIFFNESS ESTIMATION, POINT',I3,': ',A)";
  for (int channel : {kReport, kStatusFile}) writeRecord(channel, layout, p, text);
}

/// The matrix at the origin of an accepted level, with its printout.
void writeLevelStiffness(Estimation& e, int p, double level, const EstimationPoint& point) {
  const CapAnalysis& a = e.a;
  writeFree(kFlexibilityTrace, "POINT=", p);
  Matrix6 K0{};
  // A plane cap's 3 by 3 matrix, stored flat row by row, fills the top-left of the 6 by 6 matrix,
  // and the rest stays zero.
  if (a.ndof == 3) {
    const Matrix3 plane = planeStiffnessAtOrigin(a.piles, point.piles, e.setup.withAxialForce);
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        element(K0, i, j) = plane[static_cast<std::size_t>(3 * (i - 1) + j - 1)];
      }
    }
  } else {
    K0 = equivalentStiffnessAtOrigin(a.piles, point.piles, e.setup.withAxialForce);
  }
  // A target is passed only for target-basis points; the total-load basis passes none.
  const OriginStiffnessLevel print{p,
                                   level,
                                   point.load,
                                   point.displacement,
                                   point.target.on ? &point.target : nullptr,
                                   point.computed};
  writeOriginStiffness(K0, print, a.ndof);
}

/// One level in the total-load basis: one analysis.
ErrorCode totalLoadLevel(Estimation& e, int p, double level) {
  // The progress counters let the solver show which level of how many is running.
  EstimationPoint point;
  point.progress = p;
  point.progressCount = e.setup.nLevels;
  const Vector6 load = levelLoad(e.setup, e.a.capLoad, level);
  if (ErrorCode rc = runPoint(e, load, pileLoadFactorOf(e.setup, level), point); rc != kOk) {
    return rc;
  }
  // A level the analysis did not accept gets only the -1 index record and no matrix; the scheme
  // still goes on to the next level.
  if (!point.accepted) {
    writeNoLevel(p, level);
    return kOk;
  }
  writeLevelStiffness(e, p, level, point);
  return kOk;
}

/// One level in the target-deflection basis: the load factor iterated until the chosen cap
/// displacement meets level times its target.
ErrorCode targetLevel(Estimation& e, int p, double level,
                      std::vector<DeflectionAtFactor>& history,
                      std::optional<DeflectionAtFactor>& first) {
  const EstimationSetup& setup = e.setup;
  // The target is this level's fraction of the chosen freedom's target deflection. For example,
  // level 0.5 with a target of 0.2 aims at 0.1.
  const double target = level * setup.targets[static_cast<std::size_t>(setup.dof - 1)];
  for (int k = 1; k <= setup.maxIterations; ++k) {
    double factor = 0.0;
    // The next factor comes from the history of earlier analyses; two of them with equal
    // deflections give no slope, so the level is dropped.
    if (!nextLoadFactor(history, target, factor)) {
      writeLevelWarning("TWO ANALYSES GAVE THE SAME DISPLACEMENT, NO LOAD FACTOR", p);
      writeNoLevel(p, level);
      return kOk;
    }
    const Vector6 load = levelLoad(setup, e.a.capLoad, factor);
    for (int channel : {kStatusFile, kCapIterationTrace}) {
      writeRecord(channel, "(5X,'STIFFNESS ESTIMATION, ','ITER : ',I5,' FACTOR : ',F10.4)", k,
                  factor);
      writeRecord(channel, "(5X,'LOAD : ',1P,6E13.5)", load[0], load[1], load[2], load[3],
                  load[4], load[5]);
    }
    EstimationPoint point;
    // The point carries the target and its tolerance, and is told whether this is the last allowed
    // iteration.
    point.target = {true, setup.dof, target, setup.tolerancePercent, k == setup.maxIterations};
    point.progress = p;
    point.progressCount = setup.nLevels;
    if (ErrorCode rc = runPoint(e, load, pileLoadFactorOf(setup, factor), point); rc != kOk) {
      return rc;
    }
    // An analysis that did not carry its full load ends the level without a stiffness, because its
    // deflection cannot be trusted for interpolation.
    if (point.outcome != CapOutcome::Completed) {
      writeLevelWarning("AN ANALYSIS OF THE LEVEL DID NOT CARRY ITS LOAD", p);
      writeNoLevel(p, level);
      return kOk;
    }
    const DeflectionAtFactor pair{point.displacement[static_cast<std::size_t>(setup.dof - 1)],
                                  factor};
    // The case's first converged pair is kept for the whole case and seeds every later level's
    // history.
    if (!first) first = pair;
    // Keeps the history sorted by factor, which nextLoadFactor needs for its search.
    insertByFactor(history, pair);
    // The solver decides acceptance, for example a deflection within tolerance of the target, and
    // only then is the origin stiffness printed.
    if (point.accepted) {
      writeLevelStiffness(e, p, level, point);
      return kOk;
    }
  }
  // Reached only when every iteration ran without being accepted.
  writeLevelWarning("THE TARGET WAS NOT REACHED WITHIN THE ITERATIONS", p);
  writeNoLevel(p, level);
  return kOk;
}

// Runs every level in order and then the total-load analysis; only a solver error stops the scheme
// early.
ErrorCode runStiffnessScheme(Estimation& e) {
  const CapAnalysis& a = e.a;
  const EstimationSetup& setup = e.setup;
  const int n = setup.nLevels;
  writeSchemeHeading("(/,/,5X,'* PILE CAP STIFFNESS ESTIMATION *')",
                     "(5X,'* PILE CAP STIFFNESS ESTIMATION *')");
  for (int channel : {kReport, kSummaryFile}) {
    writeRecord(channel, setup.targetBasis ? "(5X,'- BASED ON TARGET DEFLECTION   ')"
                                           : "(5X,'- BASED ON TOTAL APPLIED LOAD  ')");
  }
  writeFree(kFlexibilityTrace, "LOAD CASE=", a.number, " NPOINTS=", n);

  // The history of the target basis: at every level after the first it starts again from the
  // first pair of the case.
  std::vector<DeflectionAtFactor> history;
  std::optional<DeflectionAtFactor> first;
  for (int p = 1; p <= n; ++p) {
    const double level = setup.levels[static_cast<std::size_t>(p - 1)];
    for (int channel : {kStatusFile, kCaseStatusLog}) {
      writeRecord(channel, "(5X,'STIFFNESS ESTIMATION, ','POINT : ',I3,'/',I3,' FACTOR : ',F10.4)",
                  p, n, level);
    }
    commitStatus();
    writeRecord(kReport, "(/,4X,'   N:',I5,'  FACTOR :',F10.4)", p, level);
    if (!setup.targetBasis) {
      if (ErrorCode rc = totalLoadLevel(e, p, level); rc != kOk) return rc;
      continue;
    }
    // Each level restarts its history so that pairs near an earlier level's target do not steer
    // this one; only the case's first pair is carried over.
    history.clear();
    // With a seeded history of one pair, the first factor tried at this level is 1.0; at the very
    // first level the empty history gives 0.0.
    if (first) history.push_back(*first);
    if (ErrorCode rc = targetLevel(e, p, level, history, first); rc != kOk) return rc;
  }
  return runTotalLoad(e);
}

}  // namespace

// Reads the case's stiffness values, which are indexed from 1, into levels and, for the stiffness
// scheme, twelve trailing control values.
EstimationSetup estimationSetupOf(const LoadCase& c, int ndof) {
  EstimationSetup s{};
  s.stiffnessScheme = c.stiffnessMode() >= 11;
  const int u = std::clamp(c.nStiffnessValues(), 0, kMaxStiffnessValues);
  // The controls exist only in the stiffness scheme and only when more than twelve values are
  // given; otherwise every value is a level and the defaults remain: total-load basis, dof 1 and
  // one iteration.
  const bool controls = s.stiffnessScheme && u > kControlValues;
  // For example, 15 values give 3 levels, and the controls are values 4 to 15.
  s.nLevels = controls ? u - kControlValues : u;
  for (int i = 1; i <= s.nLevels; ++i) s.levels[static_cast<std::size_t>(i - 1)] = c.stiffnessValues[i];
  s.dof = 1;
  s.maxIterations = 1;
  if (!controls) return s;
  // value(k) is the k-th control after the levels. In order they are: basis flag, freedom, six
  // targets, tolerance, iteration limit, axial-force flag and component-only flag.
  const auto value = [&](int k) { return c.stiffnessValues[s.nLevels + k]; };
  s.targetBasis = value(1) != 0.0;
  int dof = static_cast<int>(value(2));
  // A plane cap may name its rotation either as freedom 3 or as 6; both map to slot 3.
  if (ndof == 3 && dof == 6) dof = 3;
  s.dof = std::clamp(dof, 1, 6);
  for (int i = 0; i < 6; ++i) s.targets[static_cast<std::size_t>(i)] = value(3 + i);
  // A plane cap's third freedom is its rotation, whose target stands in the slot of the
  // rotation about Z.
  if (ndof == 3) s.targets[2] = value(8);
  s.tolerancePercent = value(9);
  // A count below 1, including 0 or a negative value, still allows one iteration.
  s.maxIterations = std::max(1, static_cast<int>(value(10)));
  s.withAxialForce = value(11) > 0.0;
  s.componentOnly = value(12) != 0.0;
  return s;
}

// upper_bound puts the pair after any entries with the same factor, so equal factors keep their
// order of arrival.
void insertByFactor(std::vector<DeflectionAtFactor>& history, DeflectionAtFactor pair) {
  const auto at = std::upper_bound(
      history.begin(), history.end(), pair.factor,
      [](double f, const DeflectionAtFactor& h) { return f < h.factor; });
  history.insert(at, pair);
}

// Chooses the next load factor from pairs sorted by factor: 0 with no pair, 1 with one pair, and
// otherwise linear interpolation or extrapolation between neighbouring pairs. It returns false
// only when the chosen pair has equal deflections.
bool nextLoadFactor(const std::vector<DeflectionAtFactor>& history, double target,
                    double& factor) {
  const std::size_t m = history.size();
  if (m == 0) {
    factor = 0.0;
    return true;
  }
  if (m == 1) {
    factor = 1.0;
    return true;
  }
  // Negative targets are mirrored, so the search compares magnitudes in the direction of the
  // target.
  const double sign = target < 0.0 ? -1.0 : 1.0;
  const double t = sign * target;
  const auto d = [&](std::size_t i) { return sign * history[i].deflection; };
  std::size_t b = 1;
  // Below the first deflection it extrapolates from the first two pairs, and above the last it
  // extrapolates from the last two. In between, it takes the first pair whose deflection reaches
  // the target.
  if (t <= d(0)) {
    b = 1;
  } else if (t >= d(m - 1)) {
    b = m - 1;
  } else {
    while (b < m - 1 && t > d(b)) ++b;
  }
  const DeflectionAtFactor& lo = history[b - 1];
  const DeflectionAtFactor& hi = history[b];
  // A zero span means a flat segment with no usable slope, and the caller drops the level.
  const double span = d(b) - d(b - 1);
  if (span == 0.0) return false;
  // For example, pairs (0, 0) and (0.05, 1) with a target of 0.15 use the last segment: 0 + 0.15 ×
  // 1 / 0.05 = 3.
  factor = lo.factor + (t - d(b - 1)) * (hi.factor - lo.factor) / span;
  return true;
}

// Inverts the flexibility over the analysed freedoms only and scatters the result into K;
// unanalysed rows and columns stay at zero. On failure K is left zeroed and reason names the
// cause.
bool stiffnessFromFlexibility(const LevelFlexibility& f, int ndof, bool diagonal, Matrix6& K,
                              const char*& reason) {
  K.fill(0.0);
  int analysed[6] = {};
  int m = 0;
  for (int j = 1; j <= ndof; ++j) {
    if (!f.analysed[static_cast<std::size_t>(j - 1)]) continue;
    // An analysed component that was not fully carried fails the whole level, not just its own
    // column.
    if (!f.carried[static_cast<std::size_t>(j - 1)]) {
      reason = "A LOAD COMPONENT WAS NOT CARRIED IN FULL";
      return false;
    }
    analysed[m++] = j;
  }
  // With nothing analysed there is no matrix to invert.
  if (m == 0) {
    reason = "NO LOAD COMPONENT WAS ANALYSED";
    return false;
  }
  // The compressed m by m matrix is stored row by row. For example, analysed freedoms 1 and 3 give
  // F11, F13, F31, F33. With diagonal set the off-diagonal terms stay 0, so the inverse is the
  // reciprocals of the diagonal.
  double a[36] = {};
  for (int r = 0; r < m; ++r) {
    for (int c = 0; c < m; ++c) {
      if (diagonal && r != c) continue;
      a[r * m + c] = element(f.F, analysed[r], analysed[c]);
    }
  }
  // The inversion works in place on the compressed matrix.
  if (!invertFullPivoting(a, m)) {
    reason = "THE FLEXIBILITY MATRIX IS SINGULAR";
    return false;
  }
  // The entries are scattered back to the positions of the analysed freedoms, for example a[1] to
  // K13.
  for (int r = 0; r < m; ++r) {
    for (int c = 0; c < m; ++c) element(K, analysed[r], analysed[c]) = a[r * m + c];
  }
  return true;
}

// Gauss-Jordan inversion in place with full pivoting, for n up to 6, the size of its bookkeeping
// arrays. It returns false, with a partly overwritten matrix, when a pivot falls below the
// relative threshold.
bool invertFullPivoting(double* a, int n) {
  int rowOf[6] = {};
  int colOf[6] = {};
  bool used[6] = {};
  double largest = 0.0;
  // The largest absolute entry sets the scale for the singularity test.
  for (int i = 0; i < n * n; ++i) largest = std::fmax(largest, std::fabs(a[i]));
  // Written as a negated comparison so that an all-zero matrix or a NaN largest entry both fail.
  if (!(largest > 0.0)) return false;
  for (int step = 0; step < n; ++step) {
    // The largest remaining entry over the rows and columns not yet pivoted.
    double best = -1.0;
    int pr = 0;
    int pc = 0;
    for (int i = 0; i < n; ++i) {
      if (used[i]) continue;
      for (int j = 0; j < n; ++j) {
        if (used[j]) continue;
        if (std::fabs(a[i * n + j]) > best) {
          best = std::fabs(a[i * n + j]);
          pr = i;
          pc = j;
        }
      }
    }
    // The negated comparison also rejects a NaN pivot.
    if (!(best > kSingularFlexibility * largest)) return false;
    used[pc] = true;
    // The pivot row is moved onto the diagonal at column pc, and the swap is recorded so it can be
    // undone on the columns later.
    if (pr != pc) {
      for (int j = 0; j < n; ++j) std::swap(a[pr * n + j], a[pc * n + j]);
    }
    rowOf[step] = pr;
    colOf[step] = pc;
    // The pivot position is set to 1 before the row is divided, so afterwards it holds the
    // reciprocal of the pivot, which builds the inverse in place.
    const double pivot = a[pc * n + pc];
    a[pc * n + pc] = 1.0;
    for (int j = 0; j < n; ++j) a[pc * n + j] /= pivot;
    // Every other row is cleared in the pivot column with the same in-place trick, accumulating
    // the inverse's column.
    for (int i = 0; i < n; ++i) {
      if (i == pc) continue;
      const double f = a[i * n + pc];
      a[i * n + pc] = 0.0;
      for (int j = 0; j < n; ++j) a[i * n + j] -= f * a[pc * n + j];
    }
  }
  // Undo the row interchanges as column interchanges, last first.
  for (int step = n - 1; step >= 0; --step) {
    // A row swap with itself needs no undoing.
    if (rowOf[step] == colOf[step]) continue;
    for (int i = 0; i < n; ++i) std::swap(a[i * n + rowOf[step]], a[i * n + colOf[step]]);
  }
  return true;
}

// Owns the scheme state for one case. The setup is read from the case by its number, and a fresh
// pile-load buffer is allocated for the points.
ErrorCode estimateCapStiffness(const CapAnalysis& a, CapSolver solve) {
  Estimation e{a, solve, estimationSetupOf(a.model.loadCases[a.number], a.ndof),
               std::make_unique<PileLoads>()};
  // Stiffness modes from 11 upward take the stiffness scheme; lower modes take the flexibility
  // scheme.
  const ErrorCode rc = e.setup.stiffnessScheme ? runStiffnessScheme(e) : runFlexibilityScheme(e);
  // The first work file is closed here as well, for the runs where a scheme ends without closing
  // it.
  closeChannel(kStiffnessWorkA);
  return rc;
}

}  // namespace tavro
