// The result tables of a two-dimensional analysis: Table L in the plane, and the tables of the
// reporting pass for each row of identical piles. A row's tables show one pile of the row.
//
// A row's results travel in the three-dimensional shapes (PileResults, EnvelopeSet) with the
// plane's three components in the leading places: displacements (X, Y, rotation about Z) or
// (axial, lateral, rotation) and forces (X, Y, moment about Z) or (axial, lateral, moment);
// the other three places hold 0.
#pragma once

#include "model/analysis_model.h"
#include "model/pile_table.h"
#include "model/vector6.h"
#include "report/envelope_tables.h"
#include "report/result_tables.h"

namespace tavro {

/// The columns of the along-pile table printed for row `pile`: those of printedColumns less
/// the columns of the second lateral direction and of its resultants (3, 4, 7, 8, 10, 11, 13,
/// 14, 16, 17, 21 and 23).
Table<bool, kAlongPileColumns> printedRowColumns(const PileReportOptions& o,
                                                 const PileTableRow& pile);

/// Table L in the plane on `channel` (report or summary file): the load F and the displacement
/// D at the origin, each one line of three values of `layout`.
void writeOriginTables2D(int channel, const Vector3& F, const Vector3& D,
                         const ValueLineLayout& layout);

/// Table L in the plane on the result index file: the three components of F and of D.
void writeIndexCapTables2D(const Vector3& F, const Vector3& D);

/// The pile-top blocks of row `row` on the report: global, then local components of the head
/// displacement, force and stress on one line each.
void writeReportRowTopBlocks(int row, const Vector3& dGlobal, const Vector3& fGlobal,
                             const Vector3& dLocal, const Vector3& fLocal, double stress);

/// The tables of one row in the reporting pass: the pile-top blocks (report by print level,
/// index file, extremes work file), the along-pile table and the iteration count; then the
/// recorder, when set, is given the row.
void reportRow(const PileResults& r, const PileReportOptions& o);

/// The envelope `set` of a two-dimensional run on the report, the summary file, the result
/// index file, the case status log and the result extremes work file at `extremesPath`, and the
/// summary of the pile-top reactions of every row with their extremes.
void printEnvelopeTables2D(const EnvelopeSet& set, const EnvelopeTitle& title,
                           const PileTable& piles, const PileReportOptions& o,
                           const std::string& extremesPath);

/// The summary of the pile-top reactions on the summary file: one line per row of the
/// global, then of the local values, each table followed by the minimum and maximum of every
/// column and the row where it occurs (the first row on a tie).
void writeRowTopSummary(const EnvelopeSet& set, int nRows);

}  // namespace tavro
