// The result tables of a three-dimensional analysis: Table L at the cap origin on the report,
// the summary file and the two compact files; the pile-top tables of every pile (Table M) and
// its table along the pile; the result extremes work file and the per-pile summary tables read
// back from it.
#pragma once

#include <array>
#include <string>

#include "io/error_code.h"
#include "io/table.h"
#include "model/analysis_model.h"
#include "model/node_table.h"
#include "model/pile_table.h"
#include "model/vector6.h"
#include "pile/lateral_pile.h"
#include "protocol/unit_labels.h"

namespace tavro {

/// What the tables of one pile show once it is evaluated: its pile-top vectors and its
/// solution along the pile. The group analysis fills it; the tables only read it.
struct PileResults {
  int group;
  const PileTableRow& pile;
  Vector6 dGlobal;  // head displacement and force, in global and in local axes
  Vector6 dLocal;
  Vector6 fLocal;   // -(axial force, lateral y, lateral z, torque), +M(z), -M(y)
  Vector6 fGlobal;
  const NodeTable& nodes;
  const LateralPileResults& lateral;
  int lateralIterations;  // solutions of the laterally loaded pile
  const Table<double, kNodeSlots>& axialMovement;  // by node slot, from the axial solution
  const Matrix6& localToGlobal;                    // Tᵀ of the pile
};

/// Receives the results of a reported analysis: the load and the displacement at the origin
/// before Table L, then every pile as the reporting pass prints it. In a two-dimensional run
/// the vectors hold the plane's three components in their leading places (row_tables.h) and
/// each row is given as one pile.
struct ResultRecorder {
  void (*atOrigin)(const Vector6& F, const Vector6& D);
  void (*atPile)(const PileResults& r);
};

/// What the reporting pass prints for the analysis in progress.
struct PileReportOptions {
  int printOption;      // 0 the cap only, 1 also the pile tops, 2 also along the piles
  int printEveryNodes;  // the along-pile table prints every n-th node
  bool combination;     // load combinations carry the capacity ratios (columns 24, 25)
  bool axialLoadVariation;
  Table<int, kAlongPileColumns> selection;  // column k printed when positive
  const ResultRecorder* recorder = nullptr;  // also given every pile, when set
};

/// The options of load case (`combination` false) or combination `number` from the current
/// analysis fields and its output selection.
PileReportOptions reportOptionsOf(const AnalysisModel& m, bool combination, int number);

/// The columns of the along-pile table printed for pile `group`: the selection less the axial
/// columns (1, 5-8, 18) unless the analysis varies the axial load and the pile's curve is
/// generated, and less the capacity ratios (24, 25) outside combinations.
Table<bool, kAlongPileColumns> printedColumns(const PileReportOptions& o, const PileTableRow& pile);

/// Value of along-pile column k (1..25) at real node `node` of the pile, with the node moments
/// negated as the table shows them.
double alongPileValue(const PileResults& r, int node, int column);

/// A value line: `lead` blanks, then reals of `width` with `digits`.
struct ValueLineLayout {
  int lead;
  int width;
  int digits;
};

/// One node's 25 along-pile values, column k at index k - 1.
using AlongPileRow = std::array<double, kAlongPileColumns>;

/// Table L on `channel`: the load F and the displacement D at the origin, without the
/// iteration count, with value lines of `layout`.
void writeOriginTables(int channel, const Vector6& F, const Vector6& D,
                       const ValueLineLayout& layout);

/// Table L on the result index file.
void writeIndexCapTables(const Vector6& F, const Vector6& D);

/// The pile-top blocks of pile `group` on the report: global then local axes.
void writeReportPileTopBlocks(int group, const Vector6& dGlobal, const Vector6& fGlobal,
                              const Vector6& dLocal, const Vector6& fLocal, double stress);

/// The four pile-top records of pile `group` on the result extremes work file.
void writeExtremesPileTops(int group, const Vector6& dGlobal, const Vector6& fGlobal,
                           const Vector6& dLocal, const Vector6& fLocal, double stress);

/// The along-pile values of pile `group` (`rows[k - 1]` for node k, nodes `spacing` apart):
/// the heading and selection on the result index file, the table on the report from print
/// level 2, and the node records on the result extremes work file.
void writeAlongPileRows(int group, const Table<bool, kAlongPileColumns>& printed, int nNodes,
                        double spacing, const PileReportOptions& o, const AlongPileRow* rows);

/// The along-pile table on the report after its heading: the heading lines of the printed
/// columns, then every `every`-th node of `rows` (node k at `rows[k - 1]`) from the head.
void writeAlongPileReportRows(const Table<bool, kAlongPileColumns>& printed, int nNodes,
                              double spacing, int every, const AlongPileRow* rows);

/// Table L: the load F at the origin and the cap displacement D to the report (with the number
/// of global iterations, also on the runtime status file), the summary file, the load case
/// summary work file and the result index file.
void writeCapTables(const Vector6& F, const Vector6& D, int iterations);

/// The group reduction factors of every pile, to the report and the summary file.
void writeReductionFactorTable(const AnalysisModel& m, const PileTable& piles);

/// The cap's passive resistance: |F(Y)|, |F(Z)| and the position of the resultant.
void writePassiveResistance(double forceY, double forceZ, double position);

/// The Table M heading: report and summary file from print level 1, always on the index file.
void writeTableMHeading(int printOption);

/// The tables of one pile in the reporting pass: the pile-top blocks (report by print level,
/// index file, extremes work file), then the along-pile table and the iteration count.
void reportPile(const PileResults& r, const PileReportOptions& o);

void writePileTopTables(const PileResults& r, const PileReportOptions& o);
void writeAlongPileTable(const PileResults& r, const PileReportOptions& o);

/// The summary tables of the pile tops and of the extremes along the piles, read back from the
/// closed result extremes work file at `extremesPath`, to the summary file.
void writeSummaryPileTables(const std::string& extremesPath, const AnalysisModel& m,
                            const PileTable& piles, const PileReportOptions& o);

}  // namespace tavro
