/*
 * Writes the result tables of a two-dimensional run, where each row of identical piles reports as
 * one pile and only the leading three components of each six-vector are used. reportRow handles
 * one row in the reporting pass. It writes the pile-top blocks to the report (by print level), the
 * index file and the extremes work file, then builds the along-pile values node by node and hands
 * them to the shared writers, the recorder and collectPile. printEnvelopeTables2D does the same
 * from an envelope set, opening the extremes work file before its loop over rows and closing it
 * after. It ends with the row-top summary, which reads that set's pile-top values again.
 */
#include "report/row_tables.h"

#include <algorithm>
#include <string>

#include "io/channels.h"
#include "protocol/line_writer.h"
#include "protocol/unit_labels.h"
#include "report/result_collector.h"

namespace tavro {
namespace {

const UnitLabels& L() { return unitLabels(); }

/// `lead` blanks, then `count` reals of `width` and `digits`, each followed by `trailing`
/// blanks, as one composed line.

/// The head displacement, force and stress of a row as one list of seven values.
struct RowTop {
  // Seven slots in the column order of every pile-top line: three displacement components, three
  // force components, then the stress.
  double v[7];
};

// For example, d = (0.1, 0.2, 0.003), f = (10, 2, 5) and stress 7 give {0.1, 0.2, 0.003, 10, 2, 5,
// 7}.
RowTop rowTop(const Vector3& d, const Vector3& f, double stress) {
  return {{d[0], d[1], d[2], f[0], f[1], f[2], stress}};
}

// Keeps the plane's three components, which a two-dimensional run stores in the leading places of
// a six-vector; the trailing three, which hold 0 there, are dropped.
Vector3 lead3(const Vector6& v) { return {v[0], v[1], v[2]}; }

// ---- Pile-top blocks -------------------------------------------------------------------------

void writeReportRowTop(const Vector3& d, const Vector3& f, double stress, bool local) {
  const UnitLabels& l = L();
  // The local block names axial and lateral forces on lowercase axes, while the global block names
  // X and Y forces. Both call the third value SLOPE and build the stress unit from the force,
  // quotient, length, power and two labels.
  if (local) {
    writeRecord(kReport,
                "(/,/,7X,'THE PILE COORDINATE SYSTEM (LOCAL AXES)',/,7X,"
                "'---------------------------------------',/)");
    writeRecord(kReport,
                "(8X,'DISP.x,',A2,3X,'DISP.y,',A2,5X,'SLOPE',5X,'AXIAL,',A3,4X,'LAT,',A3,4X,"
                "'BM,',A3,A1,A2,3X,'STRESS,',A3,A1,A2,A2,A1,/)",
                l.lengthLabel2, l.lengthLabel2, l.forceLabel3, l.forceLabel3, l.forceLabel3,
                l.product, l.lengthLabel2, l.forceLabel3, l.quotient, l.lengthLabel2, l.power,
                l.two);
  } else {
    writeRecord(kReport,
                "(/,7X,'THE GLOBAL STRUCTURAL COORDINATE SYSTEM',/,7X,"
                "'---------------------------------------',/)");
    writeRecord(kReport,
                "(8X,'DISP.X,',A2,3X,'DISP.Y,',A2,5X,'SLOPE',5X,'FOR.X,',A3,3X,'FOR.Y,',A3,3X,"
                "'BM,',A3,A1,A2,3X,'STRESS,',A3,A1,A2,A2,A1,/)",
                l.lengthLabel2, l.lengthLabel2, l.forceLabel3, l.forceLabel3, l.forceLabel3,
                l.product, l.lengthLabel2, l.forceLabel3, l.quotient, l.lengthLabel2, l.power,
                l.two);
  }
  // Under the headings, each value ends where its label ends: 5 blanks, seven reals of 12.
  const RowTop top = rowTop(d, f, stress);
  writeRealLine(kReport, 5, 12, 4, top.v, 7);
}

/// One line of the result index file: 3 blanks and seven reals of 17 with 8 digits.
void writeIndexRowTop(const Vector3& d, const Vector3& f, double stress) {
  const RowTop top = rowTop(d, f, stress);
  writeRealLine(kResultIndex, 3, 17, 8, top.v, 7);
}

void writeExtremesRowTop(int row, const Vector3& d, const Vector3& f, double stress) {
  // Two records per call: the displacements, then the forces followed by the stress, each led by
  // the row number. reportRow calls this for global and then local values, so each row leaves four
  // records.
  writeRecord(kResultExtremes, "(5X,I6,6X,1P,3(G12.5,2X))", row, d[0], d[1], d[2]);
  writeRecord(kResultExtremes, "(5X,I6,6X,1P,3(G12.5,2X),G12.5)", row, f[0], f[1], f[2],
              stress);
}

void writeAlongPileIndexHeading(int row, const Table<bool, kAlongPileColumns>& printed) {
  writeRecord(kResultIndex, "(7X,'* EFFECTS FOR LATERALLY LOADED PILE *   ')");
  // Column k is read from printed[k], so the row number is followed by the 25 flags in column
  // order 1..25, recording which along-pile columns the index data holds.
  writeRecord(kResultIndex, "(I10,30I5)", row, printed[1], printed[2], printed[3], printed[4],
              printed[5], printed[6], printed[7], printed[8], printed[9], printed[10],
              printed[11], printed[12], printed[13], printed[14], printed[15], printed[16],
              printed[17], printed[18], printed[19], printed[20], printed[21], printed[22],
              printed[23], printed[24], printed[25]);
}

void writeAlongPileReport(const Table<bool, kAlongPileColumns>& printed, int nNodes,
                          double spacing, const PileReportOptions& o, const AlongPileRow* rows) {
  // Below print level 2 the report gets no along-pile table; callers write the index-file heading
  // separately, so that heading appears at every level.
  if (o.printOption < 2) return;
  writeRecord(kReport, "(/,/,7X,'* EFFECTS FOR LATERALLY LOADED PILE *   ',/)");
  writeAlongPileReportRows(printed, nNodes, spacing, o.printEveryNodes, rows);
}

// ---- The summary of the pile-top reactions ---------------------------------------------------

/// Running minimum and maximum of one column with the row of each; only a strictly smaller
/// (larger) value replaces an extreme, so among equal values the first row is named.
struct ColumnExtreme {
  double min = 0.0;
  double max = 0.0;
  int minRow = 0;
  int maxRow = 0;

  // A row of 0 marks an extreme not yet set, so the first value seeds both min and max, and rows
  // must count from 1. For example, values 3, 1, 1 at rows 1, 2, 3 give min 1 at row 2 and max 3
  // at row 1.
  void add(double v, int row) {
    if (minRow == 0 || v < min) {
      min = v;
      minRow = row;
    }
    if (maxRow == 0 || v > max) {
      max = v;
      maxRow = row;
    }
  }
};

/// `text` right-aligned in `width` characters (cut to its first `width` when longer).
std::string rightAligned(const std::string& text, std::size_t width) {
  // A label at least `width` long is cut rather than widened, so a long unit cannot push the later
  // columns out of line with their values.
  if (text.size() >= width) return text.substr(0, width);
  return std::string(width - text.size(), ' ') + text;
}

/// The two heading lines (names, units) and the underline of a table of seven columns: each
/// label ends where its E11.4 field ends.
void writeSummaryHeading(bool local) {
  const UnitLabels& l = L();
  const char* const global[7] = {"DISP. X", "DISP. Y", "ROT. Z", "FOR. X",
                                 "FOR. Y",  "MOM Z",   "STRESS"};
  const char* const axes[7] = {"DISP. x", "DISP. y", "ROT. z", "AXIAL",
                               "LAT. y",  "MOM z",   "STRESS"};
  const std::string units[7] = {l.lengthLabel2,
                                l.lengthLabel2,
                                l.radians,
                                l.forceLabel3,
                                l.forceLabel3,
                                l.forceLabel3 + l.product + l.lengthLabel2,
                                l.forceLabel3 + l.quotient + l.lengthLabel2 + l.power + l.two};
  // "     PILE G." plus 6 blanks makes 18 characters, matching the 6X,I6,6X before the values in
  // kRowLine, the 18 blanks of the unit line and the 6+6+6 of the underline. Each column then
  // takes 11 characters plus 2 blanks, the width of one E11.4 and its 2X.
  std::string names = "     PILE G." + std::string(6, ' ');
  std::string unitLine(18, ' ');
  std::string underline = std::string(6, ' ') + "******" + std::string(6, ' ');
  for (int i = 0; i < 7; ++i) {
    names += rightAligned(local ? axes[i] : global[i], 11) + "  ";
    unitLine += rightAligned(units[i], 11) + "  ";
    underline += std::string(11, '*') + "  ";
  }
  writeRecord(kSummaryFile, "(/,A)", names);
  writeRecord(kSummaryFile, "(A)", unitLine);
  writeRecord(kSummaryFile, "(A)", underline);
}

void writeSummaryTable(const EnvelopeSet& set, int nRows, bool local) {
  // The MINIMUM and MAXIMUM label records end with a backslash, which keeps the line open. Their 7
  // + 10 characters plus the 1X of kValues put the extremes at the same column 19 as the row
  // values; kRows then prints the row of each extreme on the line below.
  constexpr const char* kRowLine = "(6X,I6,6X,7(E11.4,2X))";
  constexpr const char* kValues = "(1X,7(E11.4,2X))";
  constexpr const char* kRows = "(7X,'  Pile G. ',2X,6(I6,7X),I8)";
  writeSummaryHeading(local);
  // One running extreme per column, fed in row order from 1, so on a tie the lowest row is named.
  ColumnExtreme extremes[7];
  for (int g = 1; g <= nRows; ++g) {
    const PileTopValues& t = set.tops[g];
    // The same stress closes both tables; only the vectors switch between global and local axes.
    const RowTop top = local ? rowTop(lead3(t.dLocal), lead3(t.fLocal), t.stress)
                             : rowTop(lead3(t.dGlobal), lead3(t.fGlobal), t.stress);
    const double* v = top.v;
    writeRecord(kSummaryFile, kRowLine, g, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    for (int i = 0; i < 7; ++i) extremes[i].add(v[i], g);
  }
  const ColumnExtreme* e = extremes;
  writeRecord(kSummaryFile, "(7X,'  MINIMUM ',\\)");
  writeRecord(kSummaryFile, kValues, e[0].min, e[1].min, e[2].min, e[3].min, e[4].min, e[5].min,
              e[6].min);
  writeRecord(kSummaryFile, kRows, e[0].minRow, e[1].minRow, e[2].minRow, e[3].minRow,
              e[4].minRow, e[5].minRow, e[6].minRow);
  writeRecord(kSummaryFile, "(7X,'  MAXIMUM ',\\)");
  writeRecord(kSummaryFile, kValues, e[0].max, e[1].max, e[2].max, e[3].max, e[4].max, e[5].max,
              e[6].max);
  writeRecord(kSummaryFile, kRows, e[0].maxRow, e[1].maxRow, e[2].maxRow, e[3].maxRow,
              e[4].maxRow, e[5].maxRow, e[6].maxRow);
}

}  // namespace

Table<bool, kAlongPileColumns> printedRowColumns(const PileReportOptions& o,
                                                 const PileTableRow& pile) {
  // A column prints only if the three-dimensional selection allows it and isPlaneHiddenColumn does
  // not exclude it in the plane.
  Table<bool, kAlongPileColumns> printed = printedColumns(o, pile);
  for (int k = 1; k <= kAlongPileColumns; ++k) {
    printed[k] = printed[k] && !isPlaneHiddenColumn(k);
  }
  return printed;
}

void writeOriginTables2D(int channel, const Vector3& F, const Vector3& D,
                         const ValueLineLayout& layout) {
  const UnitLabels& l = L();
  writeRecord(channel, "(/,/,/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  writeRecord(channel, "(/,/,5X,'* EQUIVALENT CONC. LOAD AT ORIGIN *')");
  writeRecord(channel, "(/,13X,'VERT. LOAD,',A4,4X,'HORI. LOAD,',A4,4X,'MOMENT,',A2,A1,A3)",
              l.forceLabel4, l.forceLabel4, l.lengthLabel2, l.product, l.forceLabel3);
  writeRealLine(channel, layout.lead, layout.width, layout.digits, F.data(), 3);
  writeRecord(channel, "(/,/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT ORIGIN *')");
  writeRecord(channel, "(/,16X,'VERTICAL,',A2,6X,'HORIZONTAL,',A2,5X,'ROTATION,',A3)",
              l.lengthLabel2, l.lengthLabel2, l.radians);
  writeRealLine(channel, layout.lead, layout.width, layout.digits, D.data(), 3);
}

void writeIndexCapTables2D(const Vector3& F, const Vector3& D) {
  writeRecord(kResultIndex, "(5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  writeRecord(kResultIndex, "('* EQUIVALENT CONC. LOAD AT ORIGIN *')");
  writeRealLine(kResultIndex, 0, 18, 8, F.data(), 3, 5);
  writeRecord(kResultIndex, "('* DISPLACEMENT OF PILE CAP AT ORIGIN *')");
  writeRealLine(kResultIndex, 0, 18, 8, D.data(), 3, 5);
}

void writeReportRowTopBlocks(int row, const Vector3& dGlobal, const Vector3& fGlobal,
                             const Vector3& dLocal, const Vector3& fLocal, double stress) {
  // The row heading comes first, then the global block and then the local one; both blocks show
  // the same head stress.
  writeRecord(kReport, "(/,/,7X,'* PILE GROUP *',I3)", row);
  writeRecord(kReport, "(/,/,7X,'* PILE TOP DISPLACEMENTS AND REACTIONS *',/)");
  writeReportRowTop(dGlobal, fGlobal, stress, false);
  writeReportRowTop(dLocal, fLocal, stress, true);
}

void reportRow(const PileResults& r, const PileReportOptions& o) {
  const int row = r.group;
  // The head slot of the lateral solution supplies the stress for all four pile-top outputs of
  // this row.
  const double stress = r.lateral.totalStress[kHeadSlot];
  const Vector3 dGlobal = lead3(r.dGlobal);
  const Vector3 fGlobal = lead3(r.fGlobal);
  const Vector3 dLocal = lead3(r.dLocal);
  const Vector3 fLocal = lead3(r.fLocal);
  if (o.printOption >= 1) writeReportRowTopBlocks(row, dGlobal, fGlobal, dLocal, fLocal, stress);
  // The index file and the extremes work file get the pile-top values at every print level; only
  // the report depends on printOption.
  writeRecord(kResultIndex, "('* PILE GROUP *',I6)", row);
  writeRecord(kResultIndex, "(7X,'* PILE TOP DISP. AND REACT. GLOBAL')");
  writeIndexRowTop(dGlobal, fGlobal, stress);
  writeRecord(kResultIndex, "(7X,'* PILE TOP DISP. AND REACT. LOCAL')");
  writeIndexRowTop(dLocal, fLocal, stress);
  writeExtremesRowTop(row, dGlobal, fGlobal, stress);
  writeExtremesRowTop(row, dLocal, fLocal, stress);

  const Table<bool, kAlongPileColumns> printed = printedRowColumns(o, r.pile);
  writeAlongPileIndexHeading(row, printed);
  const int nNodes = r.nodes.nNodes();
  // Node k goes to rows[k - 1] and column c to index c - 1, the layout writeAlongPileReportRows
  // expects. Every column is computed, and `printed` picks the ones shown. The array holds
  // kNodeSlots nodes, so nNodes must not exceed kNodeSlots.
  AlongPileRow rows[kNodeSlots];
  for (int k = 1; k <= nNodes; ++k) {
    for (int c = 1; c <= kAlongPileColumns; ++c) rows[k - 1][c - 1] = alongPileValue(r, k, c);
  }
  writeAlongPileReport(printed, nNodes, r.nodes.spacing, o, rows);
  // At print level 0 the report holds the results at the cap only.
  if (o.printOption >= 1) {
    writeRecord(kReport, "(/,5X,'NUMBER OF ITERATIONS IN LLP = ',I5)", r.lateralIterations);
  }
  // The status file gets the iteration count with the row number at every print level.
  writeRecord(kStatusFile, "(5X,'NUMBER OF ITERATIONS IN LLP = ',I4,' (PILE No ',I4,')')",
              r.lateralIterations, row);
  // The recorder is given the row only after all its tables are written, and collectPile runs
  // last.
  if (o.recorder != nullptr) o.recorder->atPile(r);
  collectPile(r, o);
}

void printEnvelopeTables2D(const EnvelopeSet& set, const EnvelopeTitle& title,
                           const PileTable& piles, const PileReportOptions& o,
                           const std::string& extremesPath) {
  writeEnvelopeHeadings(title);
  writeRecord(kCaseStatusLog, "('    1 CALCULATED AND PRINTED')");

  const Vector3 F = lead3(set.load);
  const Vector3 D = lead3(set.displacement);
  // Report lines take 8 blanks, then fields 18 wide with 5 digits; summary lines take 5 blanks,
  // then fields 19 wide with 4 digits.
  writeOriginTables2D(kReport, F, D, {8, 18, 5});
  writeOriginTables2D(kSummaryFile, F, D, {5, 19, 4});
  writeIndexCapTables2D(F, D);
  // Level 1 is passed whatever o.printOption is, so the Table M heading always reaches the report
  // and the summary file. The row-top blocks below still follow o.printOption.
  writeTableMHeading(1);

  // The work file is open only for this loop and is closed before the summary, which reads the set
  // rather than the file.
  openChannel(kResultExtremes, extremesPath, OpenMode::TextOutput);
  for (int g = 1; g <= piles.NPILES; ++g) {
    const PileTopValues& top = set.tops[g];
    const Vector3 dGlobal = lead3(top.dGlobal);
    const Vector3 fGlobal = lead3(top.fGlobal);
    const Vector3 dLocal = lead3(top.dLocal);
    const Vector3 fLocal = lead3(top.fLocal);
    writeRecord(kResultIndex, "('* PILE GROUP *',I6)", g);
    writeRecord(kResultIndex, "(7X,'* PILE TOP DISP. AND REACT. GLOBAL')");
    writeIndexEnvelopeTopLine(dGlobal.data(), fGlobal.data(), 3, top.stress);
    writeRecord(kResultIndex, "(7X,'* PILE TOP DISP. AND REACT. LOCAL')");
    writeIndexEnvelopeTopLine(dLocal.data(), fLocal.data(), 3, top.stress);
    // Pass 0 writes the global vectors and pass 1 the local ones, two records each, in the same
    // order reportRow uses.
    for (int local = 0; local <= 1; ++local) {
      const Vector3& d = local ? dLocal : dGlobal;
      const Vector3& f = local ? fLocal : fGlobal;
      writeRecord(kResultExtremes, "(5X,I6,6X,6(E11.4,2X))", g, d[0], d[1], d[2]);
      writeRecord(kResultExtremes, "(5X,I6,6X,3(E11.4,2X),3(E11.4,2X),E11.4)", g, f[0], f[1],
                  f[2], top.stress);
    }
    if (o.printOption >= 1) {
      writeReportRowTopBlocks(g, dGlobal, fGlobal, dLocal, fLocal, top.stress);
    }
    const Table<bool, kAlongPileColumns> printed = printedRowColumns(o, piles[g]);
    writeAlongPileIndexHeading(g, printed);
    // The envelope's values for row g are taken as nNodes[g] consecutive node rows starting at
    // alongRow(set, g, 1), with node k at offset k - 1.
    writeAlongPileReport(printed, set.nNodes[g], set.spacing[g], o, &alongRow(set, g, 1));
  }
  closeChannel(kResultExtremes);
  writeRowTopSummary(set, piles.NPILES);
}

void writeRowTopSummary(const EnvelopeSet& set, int nRows) {
  // Clamping keeps set.tops from being read beyond kMaxPileGroups. With 0 rows, each table prints
  // only its headings and 0 for every extreme and its row.
  nRows = std::clamp(nRows, 0, kMaxPileGroups);
  writeRecord(kSummaryFile, "(/,7X,'* PILE TOP REACTIONS *')");
  // The global table comes first, then the local one, each with its own heading and extremes.
  writeSummaryTable(set, nRows, false);
  writeSummaryTable(set, nRows, true);
}

}  // namespace tavro
