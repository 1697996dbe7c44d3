// The result collector: the results of a run as plain values for the outputs for people
// (terminal summary, JSON, CSV), filled by the reporting pass through a seam that a front end
// installs before the run, like the channel table. With none installed every hook is a null
// check and the fixed-column files are the same.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "io/warning_note.h"
#include "model/analysis_model.h"
#include "model/node_table.h"
#include "model/pile_table.h"
#include "model/vector6.h"
#include "report/result_tables.h"

namespace tavro {

/// Load case, combination, or one of their minimum (1) or maximum (2) envelopes.
enum class ResultKind { LoadCase, Combination, CaseEnvelope, CombinationEnvelope };

/// How an analysis ended, as its outcome line in the case status log gives it.
enum class ResultOutcome {
  NotFinished,        // no outcome yet: the run ended (a stop or an error) inside it
  Completed,          // 1 (and 10 for a stiffness estimation level)
  Partial,            // 2: results for part of the load
  NoCapConvergence,   // 3
  NoPileConvergence,  // 6
  Singular,           // 7
  Skipped,            // 9: marked in the input not to be analysed
  ForceZero,          // 5: a stiffness estimation step without load in its direction
};

/// A pile's head displacement (three translations, three rotations in radians), force (three
/// forces, three moments) and total stress, in one set of axes, with the signs of the result
/// index file.
struct PileHeadValues {
  Vector6 displacement{};
  Vector6 force{};
  double stress = 0.0;
};

/// One pile of an analysis: its head in global and local axes and its along-pile values at
/// every node, all 25 quantities at full precision; `columns[k - 1]` tells whether quantity k
/// has values for this pile (the axial ones only with a varying axial load on a generated
/// curve, the capacity ratios only in combinations).
struct CollectedPile {
  int group = 0;  // 0: the pile was not reported
  PileHeadValues global;  // X vertical downward, Y and Z horizontal
  PileHeadValues local;   // x along the pile from head to tip
  std::array<bool, kAlongPileColumns> columns{};
  double spacing = 0.0;              // distance between nodes along the pile
  std::vector<AlongPileRow> nodes;   // node k (from the head) at index k - 1
};

struct ResultWarning {
  WarningKind kind = WarningKind::Other;
  int group = 0;     // the pile group it names, 0 for none
  std::string text;
};

struct CollectedAnalysis {
  ResultKind kind = ResultKind::LoadCase;
  int number = 0;  // case or combination number; 1 minimum or 2 maximum for an envelope
  std::string name;
  std::string loadType;  // load cases only
  ResultOutcome outcome = ResultOutcome::NotFinished;
  std::string outcomeText;     // the outcome line's text, trimmed
  double percentOfLoad = 0.0;  // the share of the load reached, for a partial solution
  bool hasCap = false;         // Table L was written: the two vectors below hold values
  Vector6 load{};              // equivalent load at the cap origin, at the load factor reached
  Vector6 displacement{};      // cap displacement at the origin
  std::vector<CollectedPile> piles;  // slot g - 1 for pile g
  std::vector<ResultWarning> warnings;
};

/// A curve of the run for plotting: a load-settlement or torque-rotation curve given in the
/// input or generated for a pile property, or a printed p-y curve of a pile group at a depth.
enum class CurveKind { LoadSettlement, TorqueRotation, PY };

struct CollectedCurve {
  CurveKind kind = CurveKind::LoadSettlement;
  int property = 0;    // load-settlement and torque-rotation: the pile property it belongs to
  int inputCurve = 0;  // a curve given in the input: its number there (property 0); else 0
  int group = 0;       // p-y: the pile group
  double depth = 0.0;  // p-y: depth below the ground surface
  // (settlement, load), (rotation in radians, torque) or (y, p), in the run's units
  std::vector<std::array<double, 2>> points;
};

/// A pile, or a row of identical piles of a plane frame, as the input places it: for drawing
/// the group.
struct CollectedPileGeometry {
  std::array<double, 3> head{};  // X (downward), Y and Z of the head
  std::array<double, 3> axis{};  // unit vector from the head toward the tip, global axes
  double length = 0.0;
  double ground = 0.0;           // depth of the ground surface below the head, along X
  int count = 1;                 // piles the row of a plane frame stands for
};

/// The cap (centred on the origin in plan, its underside at the highest pile head) and the
/// piles, in the run's units.
struct CollectedGeometry {
  double capLength = 0.0;     // along Y
  double capWidth = 0.0;      // along Z
  double capThickness = 0.0;  // along X
  std::vector<CollectedPileGeometry> piles;  // pile g at g - 1
};

struct CollectedRun {
  std::string input;         // the input file as the user named it (set by the front end)
  std::string title;
  std::string version;       // of the banner
  int analysisType = 0;      // 3 three-dimensional, 2 two-dimensional, 0 unknown
  int unitsCode = 0;         // 1 English, 2 SI, 3 user's units, 0 unknown
  std::string forceUnit;     // "LBS", "KN" or "F"
  std::string lengthUnit;    // "IN", "M" or "L"
  std::array<std::string, kAlongPileColumns> columnUnits;  // of each along-pile quantity
  int resultCode = 0;                      // set by the front end
  std::vector<std::string> finalMessage;   // set by the front end
  std::vector<CollectedAnalysis> analyses;  // in the order the run reported them
  std::vector<ResultWarning> runWarnings;   // warnings outside any analysis
  std::vector<CollectedCurve> curves;       // in the order the run produced them
  CollectedGeometry geometry;
};

/// What a front end installs: the run it fills, and the pile failure warnings of the last cap
/// iteration, which count only once the solver keeps them.
struct ResultCollector {
  CollectedRun run;
  std::vector<ResultWarning> pendingFailures;
};

/// Installs `c` (null: none) for the process, with the warning tap that feeds it.
void setResultCollector(ResultCollector* c);
ResultCollector* resultCollector();

// ---- The hooks. Each does nothing without a collector. -----------------------------------

/// The banner's version.
void collectVersion(std::string_view version);
/// The title, units, analysis type and geometry of the model, at the start of the analyses.
void collectRunFacts(const AnalysisModel& m);
/// A new analysis, which the values and warnings that follow belong to.
void collectAnalysis(ResultKind kind, int number, std::string_view name,
                     std::string_view loadType);
/// The outcome of the analysis in progress by its code on the case status log; `factor` the
/// share of the load reached.
void collectOutcome(int code, double factor);
/// Table L: the load F and the displacement D at the origin.
void collectOrigin(const Vector6& F, const Vector6& D);
/// Room for `nPiles` piles in the analysis in progress, before its reporting pass: the pass
/// may fill the slots from several threads, each pile its own.
void collectPileSlots(int nPiles);
/// One pile of the three-dimensional reporting pass (any thread; slot r.group).
void collectPile(const PileResults& r, const PileReportOptions& o);
/// A pile's head in global and local axes (any thread; slot `group`): a row of a plane frame
/// gives its in-plane values in the components of the six that it has.
void collectPileHead(int group, const PileHeadValues& global, const PileHeadValues& local);
/// A pile's along-pile values, `nNodes` rows `spacing` apart, and the quantities that have
/// values (any thread; slot `group`).
void collectAlongPile(int group, const std::array<bool, kAlongPileColumns>& columns,
                      int nNodes, double spacing, const AlongPileRow* rows);
/// The pile failure warnings of a cap iteration start afresh...
void restartPileFailures();
/// ...and those of the last one are kept once the solver reports them.
void keepPileFailures();
/// An envelope as printed from `set`: a new analysis with its origin, heads and along-pile rows.
struct EnvelopeSet;
void collectEnvelope(const EnvelopeSet& set, bool combination, bool maximum,
                     const AnalysisModel& m, const PileTable& piles);
struct CurveStore;
struct CurvePointBuffer;
/// The load-settlement (or torque-rotation) curves the piles read, once the store holds them:
/// those of the input by number, then those generated, by pile property.
void collectStoreCurves(CurveKind kind, const AnalysisModel& m, const CurveStore& store);
/// A printed p-y curve of pile group `group` at `depth` below the ground surface.
void collectPyCurve(int group, double depth, const CurvePointBuffer& points);

/// The quantities with values for `pile` under options `o`, whatever the output selection.
std::array<bool, kAlongPileColumns> quantitiesOf(const PileReportOptions& o,
                                                 const PileTableRow& pile);

}  // namespace tavro
