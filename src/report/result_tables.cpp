/*
 * Formats the results at the pile cap and along each pile into several output channels: the
 * report, the summary file, the runtime status file, the result index and two work files. For each
 * pile, reportPile writes the pile-top records and then one distance record and one value record
 * per node to the result extremes work file. writeSummaryPileTables later reads that file back in
 * pile-group order and rebuilds five pile-top tables and the along-pile extremes, using Extreme to
 * keep running minima and maxima. It prints them to the summary only if the whole file reads;
 * otherwise it writes a warning in their place. The writer's record layouts and readExtremesFile's
 * read order must therefore change together.
 */
#include "report/result_tables.h"

#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "io/channels.h"
#include "io/free_format_input.h"
#include "pile/axial_torsional.h"
#include "protocol/line_writer.h"
#include "report/result_collector.h"
#include "soil/soil_profile.h"

namespace tavro {
namespace {

constexpr int kPileTopTables = 5;  // global and local displacement and force, head stress

// Shorthand for unitLabels(), so that the long unit-label argument lists below stay readable.
const UnitLabels& L() { return unitLabels(); }


// ---- Table L ---------------------------------------------------------------------------------

void writeOriginBlock(int channel, const Vector6& F, const Vector6& D,
                      const ValueLineLayout& v = {5, 19, 5}) {
  // F holds the three forces in F[0..2] and the three moments in F[3..5]; D holds the three
  // displacements and then the three rotations. Each group of three goes out as one value line
  // using the lead, width and digits of the layout.
  const UnitLabels& l = L();
  writeRecord(channel, "(/,/,/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  writeRecord(channel, "(/,/,5X,'* EQUIVALENT CONC. LOAD AT ORIGIN *')");
  writeRecord(channel,
              "(/,/,11X,'VERT. LOAD,',A4,4X,'HOR. LOAD Y,',A4,3X,'HOR. LOAD Z,',A4)",
              l.forceLabel4, l.forceLabel4, l.forceLabel4);
  writeRealLine(channel, v.lead, v.width, v.digits, &F[0], 3);
  writeRecord(channel,
              "(/,10X,'MOMENT X ,',A2,A1,A3,4X,'MOMENT Y,',A2,A1,A3,4X,'MOMENT Z,',A2,A1,A3)",
              l.lengthLabel2, l.product, l.forceLabel3, l.lengthLabel2, l.product, l.forceLabel3,
              l.lengthLabel2, l.product, l.forceLabel3);
  writeRealLine(channel, v.lead, v.width, v.digits, &F[3], 3);
  writeRecord(channel, "(/,/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT ORIGIN *')");
  writeRecord(channel,
              "(/,/,10X,'  VERTICAL ,',A2,6X,'HORIZONTAL Y,',A2,5X,'HORIZONTAL Z,',A2)",
              l.lengthLabel2, l.lengthLabel2, l.lengthLabel2);
  writeRealLine(channel, v.lead, v.width, v.digits, &D[0], 3);
  writeRecord(channel,
              "(/,10X,'ANGLE ROT. X,',A3,4X,'ANGLE ROT. Y,',A3,4X,'ANGLE ROT. Z,',A3)",
              l.radians, l.radians, l.radians);
  writeRealLine(channel, v.lead, v.width, v.digits, &D[3], 3);
}

// ---- Pile-top tables -------------------------------------------------------------------------

double headStress(const PileResults& r) { return r.lateral.totalStress[kHeadSlot]; }

// The local form uses lower-case axis names and the global form upper-case ones; the unit labels
// are the same in both.
void writeDisplacementHeading(int channel, bool local) {
  const UnitLabels& l = L();
  const char* layout =
      local ? "(/,5X,' DISP. x,',A2,3X,'DISP. y,',A2,3X,'DISP. z,',A2,3X,'ROT. x,',A3,3X,"
              "'ROT. y,',A3,3X,'ROT. z,',A3,2X)"
            : "(/,5X,' DISP. X,',A2,3X,'DISP. Y,',A2,3X,'DISP. Z,',A2,3X,'ROT. X,',A3,3X,"
              "'ROT. Y,',A3,3X,'ROT. Z,',A3,2X)";
  writeRecord(channel, layout, l.lengthLabel2, l.lengthLabel2, l.lengthLabel2, l.radians,
              l.radians, l.radians);
}

void writeForceHeading(int channel, bool local) {
  const UnitLabels& l = L();
  const char* layout =
      local ? "(/,5X,'  AXIAL,',A3,3X,'LAT. y,',A3,3X,'LAT. z,',A3,2X,'MOM x,',A3,A1,A2,1X,"
              "'MOM y,',A3,A1,A2,1X,'MOM z,',A3,A1,A2)"
            : "(/,5X,' FOR. X,',A3,3X,'FOR. Y,',A3,3X,'FOR. Z,',A3,2X,'MOM X,',A3,A1,A2,1X,"
              "'MOM Y,',A3,A1,A2,1X,'MOM Z,',A3,A1,A2)";
  writeRecord(channel, layout, l.forceLabel3, l.forceLabel3, l.forceLabel3, l.forceLabel3,
              l.product, l.lengthLabel2, l.forceLabel3, l.product, l.lengthLabel2, l.forceLabel3,
              l.product, l.lengthLabel2);
}

// Writes one block of pile-top displacements, forces and head stress to the report. The same
// stress value is printed under both the global and the local block, because
// writeReportPileTopBlocks passes it to both calls.
void writeReportPileTop(const Vector6& d, const Vector6& f, double stress, bool local) {
  const UnitLabels& l = L();
  if (local) {
    writeRecord(kReport,
                "(/,/,7X,'THE PILE COORDINATE SYSTEM (LOCAL AXES)',/,7X,"
                "'---------------------------------------',/)");
  } else {
    writeRecord(kReport,
                "(/,7X,'THE GLOBAL STRUCTURAL COORDINATE SYSTEM',/,7X,"
                "'---------------------------------------',/)");
  }
  writeDisplacementHeading(kReport, local);
  writeRealLine(kReport, 3, 13, 4, d.data(), 6);
  writeForceHeading(kReport, local);
  writeRealLine(kReport, 3, 13, 4, f.data(), 6);
  writeRecord(kReport, "(/,5X,'STR,',A3,A1,A2,A2,A1)", l.forceLabel3, l.quotient,
              l.lengthLabel2, l.power, l.two);
  writeRealLine(kReport, 3, 13, 4, &stress, 1);
}

// Packs the six displacements, the six forces and the stress into one 13-value index line, in that
// order.
void writeIndexPileTop(const Vector6& d, const Vector6& f, double stress) {
  double v[13];
  for (int i = 0; i < 6; ++i) {
    v[i] = d[i];
    v[6 + i] = f[i];
  }
  v[12] = stress;
  writeRealLine(kResultIndex, 3, 17, 8, v, 13);
}

// Writes two records: the group with six displacements, then the group with six forces and the
// stress. readExtremesFile reads these back as a 6-value record followed by a 7-value record.
void writeExtremesPileTop(int group, const Vector6& d, const Vector6& f, double stress) {
  writeRecord(kResultExtremes, "(5X,I6,6X,1P,6(G12.5,2X))", group, d[0], d[1], d[2], d[3], d[4],
              d[5]);
  writeRecord(kResultExtremes, "(5X,I6,6X,1P,3(G12.5,2X),3(G12.5,2X),G12.5)", group, f[0], f[1],
              f[2], f[3], f[4], f[5], stress);
}

// ---- Along the pile --------------------------------------------------------------------------

constexpr const char* kExtremesNodeDistance = "(1X,4X,A5,1X,25(3X,F11.4))";
// The distance record carries a label and the node distance; the value record carries the pile
// group and one value per along-pile column. readExtremesFile reads the label and distance, then
// the group and kAlongPileColumns reals.
constexpr const char* kExtremesNodeValues = "(I9,2X,25(2X,G12.5))";

// Magnitude of a pair of components. The sign is lost, so resultant columns are never negative.
double resultant(double a, double b) { return std::sqrt(a * a + b * b); }

// Builds the three heading lines by starting from the distance heading pieces and appending each
// printed column's three pieces in column order. This matches the order in which
// writeAlongPileReportRows writes the values of the printed columns, so headings and values line
// up.
void writeAlongPileHeadings(const Table<bool, kAlongPileColumns>& printed) {
  const AlongPileHeadings& h = alongPileHeadings();
  std::string lines[3] = {h.distance1, h.distance2, h.distance3};
  for (int k = 1; k <= kAlongPileColumns; ++k) {
    if (!printed[k]) continue;
    lines[0] += h.line1[k - 1];
    lines[1] += h.line2[k - 1];
    lines[2] += h.line3[k - 1];
  }
  for (const std::string& line : lines) writeRecord(kReport, "(A)", line);
}

// ---- The summary tables ----------------------------------------------------------------------

/// Running minimum and maximum of one column; only a strictly smaller (larger) value replaces
/// an extreme, so that among equal values the first group or node is named. Infinities take
/// part as the values beyond every finite one. A NaN, a result that is not a number, becomes
/// both extremes of its column (the first one met is named), so that no extreme row hides it.
struct Extreme {
  // False until the first add. An Extreme that is never fed, such as a column printed for no pile,
  // keeps seen false, and writeAlongPileExtremes skips it.
  bool seen = false;
  double min = 0.0;
  double max = 0.0;
  int minGroup = 0;
  int maxGroup = 0;
  // Only along-pile columns pass a real distance; pile-top rows pass 0.0.
  double minDistance = 0.0;
  double maxDistance = 0.0;

  // Example: values 3, NaN, 1 for groups 1, 2, 3. After 3, min = max = 3 (group 1). NaN finds min
  // and max not NaN, so both become NaN (group 2). For 1, the comparison 1 < NaN is false, so NaN
  // stays as both extremes.
  void add(double v, int group, double distance) {
    const bool nan = std::isnan(v);
    if (!seen || (nan ? !std::isnan(min) : v < min)) {
      min = v;
      minGroup = group;
      minDistance = distance;
    }
    if (!seen || (nan ? !std::isnan(max) : v > max)) {
      max = v;
      maxGroup = group;
      maxDistance = distance;
    }
    seen = true;
  }
};

// One summary row: the pile group and its first `columns` values as copied by addRow.
struct PileTopRow {
  int group;
  double v[7];
};

// Rows are filled from index 1 up to nRows, matching the 1-based loop in writePileTopTable. There
// is one Extreme per value column, of which only the first `columns` are fed.
struct PileTopTable {
  int columns;
  int nRows = 0;
  Table<PileTopRow, kMaxPileGroups> rows;
  Extreme extremes[7];
};

/// The displacement headings (kinds 0 and 2) and force headings (kinds 1 and 3) in global and
/// local axes: the axis names differ, the unit labels are the same.
constexpr const char* kGlobalDisplacementHeading =
    "(/,5X,' PILE GROUP  ',' DISP. X,',A2,3X,'DISP. Y,',A2,3X,'DISP. Z,',A2,3X,"
    "'ROT. X,',A3,3X,'ROT. Y,',A3,3X,'ROT. Z,',A3,2X,/,6X,'**********',2X,"
    "'***********',2X,'***********',2X,'***********',2X,'***********',2X,"
    "'***********',2X,'***********')";
constexpr const char* kLocalDisplacementHeading =
    "(/,5X,' PILE GROUP  ',' DISP. x,',A2,3X,'DISP. y,',A2,3X,'DISP. z,',A2,3X,"
    "'ROT. x,',A3,3X,'ROT. y,',A3,3X,'ROT. z,',A3,2X,/,6X,'**********',2X,"
    "'***********',2X,'***********',2X,'***********',2X,'***********',2X,"
    "'***********',2X,'***********')";
constexpr const char* kGlobalForceHeading =
    "(/,5X,' PILE GROUP  ',' FOR. X,',A3,3X,'FOR. Y,',A3,3X,'FOR. Z,',A3,1X,"
    "'MOM X,',A3,A1,A2,1X,'MOM Y,',A3,A1,A2,1X,'MOM Z,',A3,A1,A2,/,6X,"
    "'**********',2X,'***********',2X,'***********',2X,'***********',2X,"
    "'***********',2X,'***********',2X,'***********')";
constexpr const char* kLocalForceHeading =
    "(/,5X,' PILE GROUP ','  AXIAL,',A3,4X,'LAT. y,',A3,3X,'LAT. z,',A3,1X,"
    "'MOM x,',A3,A1,A2,1X,'MOM y,',A3,A1,A2,1X,'MOM z,',A3,A1,A2,/,6X,"
    "'**********',2X,'***********',2X,'***********',2X,'***********',2X,"
    "'***********',2X,'***********',2X,'***********')";

// Kinds 0 and 1 are global displacement and force, 2 and 3 their local forms (local is kind >= 2),
// and any other kind, 4 in use, gets the stress heading.
void writePileTopHeading(int kind) {
  const UnitLabels& l = L();
  const bool local = kind >= 2;
  switch (kind) {
    case 0:
    case 2:
      writeRecord(kSummaryFile, local ? kLocalDisplacementHeading : kGlobalDisplacementHeading,
                  l.lengthLabel2, l.lengthLabel2, l.lengthLabel2, l.radians, l.radians,
                  l.radians);
      break;
    case 1:
    case 3:
      writeRecord(kSummaryFile, local ? kLocalForceHeading : kGlobalForceHeading, l.forceLabel3,
                  l.forceLabel3, l.forceLabel3, l.forceLabel3, l.product, l.lengthLabel2,
                  l.forceLabel3, l.product, l.lengthLabel2, l.forceLabel3, l.product,
                  l.lengthLabel2);
      break;
    default:
      writeRecord(kSummaryFile,
                  "(/,5X,' PILE GROUP ',2X,'STRESS,',A3,A1,A2,A2,A1,/,6X,'**********',2X,"
                  "'****************')",
                  l.forceLabel3, l.quotient, l.lengthLabel2, l.power, l.two);
      break;
  }
}

// Prints one line per row, then, only when there are rows, a Min. line and a Max. line, each
// followed by the groups where the extreme occurred. The one-column table prints only e[0], so its
// Min./Max. lines carry one value and one group.
void writePileTopTable(const PileTopTable& t, int kind) {
  writePileTopHeading(kind);
  constexpr const char* kRow = "(5X,I6,6X,6(E11.4,2X))";
  for (int r = 1; r <= t.nRows; ++r) {
    const PileTopRow& row = t.rows[r];
    if (t.columns == 1) {
      writeRecord(kSummaryFile, kRow, row.group, row.v[0]);
    } else {
      writeRecord(kSummaryFile, kRow, row.group, row.v[0], row.v[1], row.v[2], row.v[3],
                  row.v[4], row.v[5]);
    }
  }
  // With no rows every Extreme is unseen and holds 0.0, so the extreme lines are left out rather
  // than printed as zeros.
  if (t.nRows == 0) return;
  constexpr const char* kExtremeRow = "(5X,A6,6X,6(E11.4,2X))";
  constexpr const char* kGroupRow = "(5X,'  Pile N. ',4X,6(I6,7X),I7)";
  const Extreme* e = t.extremes;
  if (t.columns == 1) {
    writeRecord(kSummaryFile, kExtremeRow, "  Min.", e[0].min);
    writeRecord(kSummaryFile, kGroupRow, e[0].minGroup);
    writeRecord(kSummaryFile, kExtremeRow, "  Max.", e[0].max);
    writeRecord(kSummaryFile, kGroupRow, e[0].maxGroup);
    return;
  }
  writeRecord(kSummaryFile, kExtremeRow, "  Min.", e[0].min, e[1].min, e[2].min, e[3].min,
              e[4].min, e[5].min);
  writeRecord(kSummaryFile, kGroupRow, e[0].minGroup, e[1].minGroup, e[2].minGroup,
              e[3].minGroup, e[4].minGroup, e[5].minGroup);
  writeRecord(kSummaryFile, kExtremeRow, "  Max.", e[0].max, e[1].max, e[2].max, e[3].max,
              e[4].max, e[5].max);
  writeRecord(kSummaryFile, kGroupRow, e[0].maxGroup, e[1].maxGroup, e[2].maxGroup,
              e[3].maxGroup, e[4].maxGroup, e[5].maxGroup);
}

// Writes one line per column that was seen for at least one pile: the three 10-character heading
// pieces, then the extreme value, its pile group and its distance along the pile. The same
// `columns` array serves the maximum and the minimum listing.
void writeAlongPileExtremes(const Extreme (&columns)[kAlongPileColumns], bool maximum) {
  writeRecord(kSummaryFile, maximum ? "(/,7X,'* MAXIMUM VALUES AND LOCATIONS *')"
                                    : "(/,7X,'* MINIMUM VALUES AND LOCATIONS *')");
  writeRecord(kSummaryFile,
              "(/,5X,1X,'COLUMN',29X,9X,'VALUE',2X,'PILE GROUP',2X,'DISTANCE,',A2,1X)",
              L().lengthLabel2);
  const AlongPileHeadings& h = alongPileHeadings();
  for (int k = 1; k <= kAlongPileColumns; ++k) {
    const Extreme& e = columns[k - 1];
    if (!e.seen) continue;
    writeBlanks(kSummaryFile, 5);
    writeText10(kSummaryFile, h.line1[k - 1]);
    writeText10(kSummaryFile, h.line2[k - 1]);
    writeText10(kSummaryFile, h.line3[k - 1]);
    writeReal(kSummaryFile, 14, 5, maximum ? e.max : e.min);
    writeInteger(kSummaryFile, 12, maximum ? e.maxGroup : e.minGroup);
    writeReal(kSummaryFile, 14, 5, maximum ? e.maxDistance : e.minDistance);
    endLine(kSummaryFile);
  }
}

// Reads one record: the group, then `count` reals. It returns false at the first item that does
// not read, leaving the reason in in.error(); endRead runs only after a full record.
bool readPileTopRecord(FreeFormatInput& in, int& group, double* v, int count) {
  in.beginRead();
  if (!in.nextInteger(group, "the pile group")) return false;
  for (int i = 0; i < count; ++i) {
    if (!in.nextReal(v[i], "a pile-top value")) return false;
  }
  in.endRead();
  return true;
}

/// Reads the result extremes work file back: per pile in group order its four pile-top records
/// and a distance and value record per node. False at the first record that does not read,
/// with the reason in `failure`; every form the layouts write reads, NaN and Infinity included.
bool readExtremesFile(const std::string& path, const AnalysisModel& m, const PileTable& piles,
                      const PileReportOptions& o, PileTopTable (&tables)[kPileTopTables],
                      Extreme (&along)[kAlongPileColumns], std::string& failure) {
  // Non-finite values are accepted because the G12.5 layouts can write NaN and Infinity, and
  // Extreme::add has rules for both.
  FreeFormatInput in;
  in.acceptNonFinite(true);
  std::error_code ec;
  if (!path.empty() && std::filesystem::exists(path, ec) &&
      !std::filesystem::is_regular_file(path, ec)) {
    failure = path + ": not a regular file";  // a device may never end
    return false;
  }
  // The load goes ahead only for a path that is empty-checked and not a non-regular file; any load
  // failure is reported through in.error().
  if (path.empty() || !in.load(path)) {
    failure = in.error().message();
    return false;
  }
  // Ignores rows past kMaxPileGroups. For each kept row it copies the first t.columns values and
  // feeds each into its column's Extreme with distance 0.0.
  auto addRow = [](PileTopTable& t, int group, const double* v) {
    if (t.nRows >= kMaxPileGroups) return;
    PileTopRow& row = t.rows[++t.nRows];
    row.group = group;
    for (int i = 0; i < t.columns; ++i) {
      row.v[i] = v[i];
      t.extremes[i].add(v[i], group, 0.0);
    }
  };
  auto wrongGroup = [&](int group, int expected) {
    failure = in.name() + ", line " + std::to_string(in.currentLine() - 1) +
              ": expected pile group " + std::to_string(expected) + ", found " +
              std::to_string(group);
    return false;
  };

  // Piles must appear in group order 1..NPILES; the first group found out of order stops the read.
  for (int expected = 1; expected <= piles.NPILES; ++expected) {
    int group = 0;
    double v[7];
    // Records 0 to 3 are global displacement, global force, local displacement and local force, as
    // writePileTopTables writes them. Records 1 and 3 hold a seventh value, the stress.
    for (int record = 0; record < 4; ++record) {
      const bool force = record % 2 == 1;
      if (!readPileTopRecord(in, group, v, force ? 7 : 6)) {
        failure = in.error().message();
        return false;
      }
      // The group is checked before piles[group] is used below, so it is known to be in range
      // 1..NPILES there.
      if (group != expected) return wrongGroup(group, expected);
      addRow(tables[record], group, v);
      // Only the stress from the global force record feeds the stress table; the copy in the local
      // force record is read but goes into no table.
      if (record == 1) addRow(tables[4], group, &v[6]);
    }
    // The column rules are recomputed per pile with printedColumns, the same rules that decided
    // the report columns.
    const Table<bool, kAlongPileColumns> printed = printedColumns(o, piles[group]);
    const PileProperty& property = m.pileProperties[piles[group].property];
    // The read expects increments + 1 nodes for the pile's property; a file with a different node
    // count fails on a later record or a group check.
    for (int k = 1; k <= property.increments + 1; ++k) {
      std::string label;
      double distance = 0.0;
      int nodeGroup = 0;
      bool ok = in.read("the distance label", label, "the node distance", distance);
      if (ok) {
        in.beginRead();
        ok = in.nextInteger(nodeGroup, "the pile group");
      }
      double values[kAlongPileColumns];
      // The loop stops at the first value that does not read, and `ok` carries the failure out.
      for (int c = 1; c <= kAlongPileColumns && ok; ++c) {
        ok = in.nextReal(values[c - 1], "an along-pile value");
      }
      if (!ok) {
        failure = in.error().message();
        return false;
      }
      in.endRead();
      if (nodeGroup != expected) return wrongGroup(nodeGroup, expected);
      for (int c = 1; c <= kAlongPileColumns; ++c) {
        // All kAlongPileColumns values are on file, but only the columns printed for this pile
        // feed the extremes, so a switched-off column cannot supply an extreme from this pile.
        if (printed[c]) along[c - 1].add(values[c - 1], nodeGroup, distance);
      }
    }
  }
  return true;
}

}  // namespace

// Takes the print level and node step from the current settings, and the per-column output
// selection from combination `number` when `combination` is set, otherwise from load case
// `number`.
PileReportOptions reportOptionsOf(const AnalysisModel& m, bool combination, int number) {
  PileReportOptions o{};
  o.printOption = m.current.printOption;
  o.printEveryNodes = m.current.printEveryNodes;
  o.combination = combination;
  o.axialLoadVariation = axialLoadVariationOn(m);
  for (int k = 1; k <= kAlongPileColumns; ++k) {
    o.selection[k] = combination ? m.combinations[number].outputSelection(k)
                                 : m.loadCases[number].outputSelection(k);
  }
  return o;
}

// A column is printed when its selection is positive, but two rules can switch it off. Columns 1,
// 5 to 8 and 18 need axial load variation together with pile.lsCurve <= 0. Columns 24 and 25 print
// only for combinations. Example: a load case with axial load variation off and every selection
// set prints neither column 5 nor column 24.
Table<bool, kAlongPileColumns> printedColumns(const PileReportOptions& o,
                                              const PileTableRow& pile) {
  Table<bool, kAlongPileColumns> printed{};
  const bool axialColumns = o.axialLoadVariation && pile.lsCurve <= 0;
  for (int k = 1; k <= kAlongPileColumns; ++k) {
    bool on = o.selection[k] > 0;
    if (!axialColumns && (k == 1 || (k >= 5 && k <= 8) || k == 18)) on = false;
    if (!o.combination && (k == 24 || k == 25)) on = false;
    printed[k] = on;
  }
  return printed;
}

// Computes the value of one along-pile column at a node, reading from the node's slot. Columns 5
// to 7 map the local (axial, y, z) movement through the first three columns of localToGlobal: row
// i gives global component i.
double alongPileValue(const PileResults& results, int node, int column) {
  const int m = nodeSlot(node);
  const NodeTable& t = results.nodes;
  const LateralPileResults& r = results.lateral;
  const Matrix6& T = results.localToGlobal;
  const double axial = results.axialMovement[m];
  const double y = t.deflectionY[m];
  const double z = t.deflectionZ[m];
  auto global = [&](int i) {
    return element(T, i, 1) * axial + element(T, i, 2) * y + element(T, i, 3) * z;
  };
  switch (column) {
    case 1: return axial;
    case 2: return y;
    case 3: return z;
    case 4: return resultant(y, z);
    case 5: return global(1);
    case 6: return global(2);
    case 7: return global(3);
    case 8: return resultant(global(2), global(3));
    // The bending moments are printed with their sign reversed; their resultant (column 11) does
    // not depend on the sign.
    case 9: return -r.y.moment[m];
    case 10: return -r.z.moment[m];
    case 11: return resultant(r.y.moment[m], r.z.moment[m]);
    case 12: return r.y.shear[m];
    case 13: return r.z.shear[m];
    case 14: return resultant(r.y.shear[m], r.z.shear[m]);
    case 15: return r.y.soilReaction[m];
    case 16: return r.z.soilReaction[m];
    case 17: return resultant(r.y.soilReaction[m], r.z.soilReaction[m]);
    case 18: return t.axialForce[m];
    case 19: return r.totalStress[m];
    case 20: return t.bendingStiffnessY[m];
    case 21: return t.bendingStiffnessZ[m];
    case 22: return t.distributedLoadY[m];
    case 23: return t.distributedLoadZ[m];
    case 24: return r.momentCapacityRatio[m];
    case 25: return r.shearCapacityRatio[m];
    // A column number outside the known cases yields 0.0.
    default: return 0.0;
  }
}

// Writes the cap block to the report and the summary, the iteration count to the report and the
// status file, a six-per-line form to the case summary work file, then the index lines, and
// finally hands F and D to collectOrigin.
void writeCapTables(const Vector6& F, const Vector6& D, int iterations) {
  const UnitLabels& l = L();
  writeOriginBlock(kReport, F, D);
  writeRecord(kReport, "(/,/,10X,'NUMBER OF GLOBAL ITERATIONS = ',I4)", iterations);
  writeRecord(kStatusFile, "(/,10X,'NUMBER OF GLOBAL ITERATIONS = ',I4,/)", iterations);
  writeOriginBlock(kSummaryFile, F, D);

  writeRecord(kCaseSummaryWork, "(/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  writeRecord(kCaseSummaryWork,
              "(8X,3X,'LOAD X,',A3,2X,3X,'LOAD Y,',A3,2X,3X,'LOAD Z,',A3,2X,1X,' MOM X,',A2,A1,"
              "A3,1X,1X,' MOM Y,',A2,A1,A3,1X,1X,' MOM Z,',A2,A1,A3)",
              l.forceLabel3, l.forceLabel3, l.forceLabel3, l.lengthLabel2, l.product,
              l.forceLabel3, l.lengthLabel2, l.product, l.forceLabel3, l.lengthLabel2, l.product,
              l.forceLabel3);
  writeRealLine(kCaseSummaryWork, 7, 15, 5, F.data(), 6);
  writeRecord(kCaseSummaryWork,
              "(/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT ORIGIN *')");
  writeRecord(kCaseSummaryWork,
              "(8X,4X,'DISP X,',A2,2X,4X,'DISP Y,',A2,2X,4X,'DISP Z,',A2,2X,3X,' ROT X,',A3,2X,"
              "3X,' ROT Y,',A3,2X,3X,' ROT Z,',A3)",
              l.lengthLabel2, l.lengthLabel2, l.lengthLabel2, l.radians, l.radians, l.radians);
  writeRealLine(kCaseSummaryWork, 7, 15, 5, D.data(), 6);

  writeIndexCapTables(F, D);
  collectOrigin(F, D);
}

// Writes the cap heading and then all six load values and all six displacement values as index
// lines.
void writeIndexCapTables(const Vector6& F, const Vector6& D) {
  writeRecord(kResultIndex, "(5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  writeRecord(kResultIndex, "('* EQUIVALENT CONC. LOAD AT ORIGIN *')");
  writeRealLine(kResultIndex, 0, 18, 8, F.data(), 6, 5);
  writeRecord(kResultIndex, "('* DISPLACEMENT OF PILE CAP AT ORIGIN *')");
  writeRealLine(kResultIndex, 0, 18, 8, D.data(), 6, 5);
}

// Same block as in writeCapTables, but on any channel and with the caller's value layout in place
// of the default.
void writeOriginTables(int channel, const Vector6& F, const Vector6& D,
                       const ValueLineLayout& layout) {
  writeOriginBlock(channel, F, D, layout);
}

// Option 3 selects the heading for a predefined movement; any other option selects the one for
// movement in the direction of the cap displacements. The report and the summary each get the
// heading and one line per pile group with its p-factor and y-factor.
void writeReductionFactorTable(const AnalysisModel& m, const PileTable& piles) {
  const char* layout =
      m.control.reductionFactorOption == 3
          ? "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE',1X,'GROUPS, COMBINED Y AND Z "
            "DIRECTIONS',/,7X,'ESTIMATED USING A PREDEFINED MOVEMENT',/,7X,"
            "'                                 ',/,7X,"
            "'     GROUP NO     P-FACTOR     Y-FACTOR        ',/)"
          : "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE',1X,'GROUPS, COMBINED Y AND Z "
            "DIRECTIONS',/,7X,'ESTIMATED USING MOVEMENT IN',1X,'THE DIRECTION OF PILE CAP "
            "DISPLACEMENTS',/,7X,'                                 ',/,7X,"
            "'     GROUP NO     P-FACTOR     Y-FACTOR        ',/)";
  for (int channel : {kReport, kSummaryFile}) {
    writeRecord(channel, layout);
    for (int g = 1; g <= piles.NPILES; ++g) {
      writeBlanks(channel, 12);
      writeInteger(channel, 5, g);
      writeBlanks(channel, 5);
      writeReal(channel, 12, 4, m.pileFactors[kPMultiplierY][g]);
      writeBlanks(channel, 1);
      writeReal(channel, 12, 4, m.pileFactors[kYMultiplierY][g]);
      endLine(channel);
    }
  }
}

// The same heading and the three values go to the report and to the summary. The position is
// labelled with lengthLabel3.
void writePassiveResistance(double forceY, double forceZ, double position) {
  const UnitLabels& l = L();
  for (int channel : {kReport, kSummaryFile}) {
    writeRecord(channel, "(/,/,5X,'* PASIVE RESISTANCE IN PILE CAP *')");
    writeRecord(channel, "(/,5X,8X,'HOR. LOAD Y,',A3,4X,'HOR. LOAD Z,',A3,6X,'POSITION,',A3)",
                l.forceLabel3, l.forceLabel3, l.lengthLabel3);
    const double v[3] = {forceY, forceZ, position};
    writeRealLine(channel, 5, 19, 5, v, 3);
  }
}

// The report and the summary get the Table M heading only at print level 1 or more; the result
// index gets it at every level.
void writeTableMHeading(int printOption) {
  if (printOption >= 1) {
    for (int channel : {kReport, kSummaryFile}) {
      writeRecord(channel, "(/,/,/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
    }
  }
  writeRecord(kResultIndex, "('* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
}

// The report blocks depend on the print level, but the index and the extremes records are written
// at every level. The extremes records go global then local, which is the record order
// readExtremesFile relies on.
void writePileTopTables(const PileResults& r, const PileReportOptions& o) {
  const int group = r.group;
  const double stress = headStress(r);
  if (o.printOption >= 1) {
    writeReportPileTopBlocks(group, r.dGlobal, r.fGlobal, r.dLocal, r.fLocal, stress);
  }
  writeRecord(kResultIndex, "('* PILE GROUP *',I6)", group);
  writeRecord(kResultIndex, "(7X,'* PILE TOP DISP. AND REACT. GLOBAL')");
  writeIndexPileTop(r.dGlobal, r.fGlobal, stress);
  writeRecord(kResultIndex, "(7X,'* PILE TOP DISP. AND REACT. LOCAL')");
  writeIndexPileTop(r.dLocal, r.fLocal, stress);
  writeExtremesPileTop(group, r.dGlobal, r.fGlobal, stress);
  writeExtremesPileTop(group, r.dLocal, r.fLocal, stress);
}

// The index receives the group and the 25 printed flags. The report receives the rows only at
// print level 2 or more. The extremes work file receives every node with all 25 values whatever is
// printed, since the reader filters them with printedColumns. Node k lies at (k - 1) * spacing;
// for example, spacing 0.5 puts node 3 at 1.0.
void writeAlongPileRows(int group, const Table<bool, kAlongPileColumns>& printed, int nNodes,
                        double spacing, const PileReportOptions& o, const AlongPileRow* rows) {
  writeRecord(kResultIndex, "(8X,'* EFFECTS FOR LATERALLY LOADED PILE *   ')");
  writeRecord(kResultIndex, "(I10,30I5)", group, printed[1], printed[2], printed[3], printed[4],
              printed[5], printed[6], printed[7], printed[8], printed[9], printed[10],
              printed[11], printed[12], printed[13], printed[14], printed[15], printed[16],
              printed[17], printed[18], printed[19], printed[20], printed[21], printed[22],
              printed[23], printed[24], printed[25]);
  if (o.printOption >= 2) {
    writeRecord(kReport, "(/,/,8X,'* EFFECTS FOR LATERALLY LOADED PILE *   ',/)");
    writeAlongPileReportRows(printed, nNodes, spacing, o.printEveryNodes, rows);
  }
  for (int k = 1; k <= nNodes; ++k) {
    const AlongPileRow& v = rows[k - 1];
    writeRecord(kResultExtremes, kExtremesNodeDistance, "DIST.", (k - 1) * spacing);
    writeRecord(kResultExtremes, kExtremesNodeValues, group, v[0], v[1], v[2], v[3], v[4], v[5],
                v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15], v[16], v[17],
                v[18], v[19], v[20], v[21], v[22], v[23], v[24]);
  }
}

// Prints every `every`-th node starting with node 1; a step below 1 becomes 1. Example: 10 nodes
// with a step of 3 print nodes 1, 4, 7 and 10, but 9 nodes print 1, 4 and 7, leaving the last node
// out.
void writeAlongPileReportRows(const Table<bool, kAlongPileColumns>& printed, int nNodes,
                              double spacing, int every, const AlongPileRow* rows) {
  if (every < 1) every = 1;
  writeAlongPileHeadings(printed);
  for (int k = 1; k <= nNodes; k += every) {
    writeReal(kReport, 10, 4, (k - 1) * spacing);
    for (int c = 1; c <= kAlongPileColumns; ++c) {
      if (printed[c]) writeReal(kReport, 10, 2, rows[k - 1][c - 1]);
    }
    endLine(kReport);
  }
}

// Group heading, then the global block and then the local block, each with the same head stress.
void writeReportPileTopBlocks(int group, const Vector6& dGlobal, const Vector6& fGlobal,
                              const Vector6& dLocal, const Vector6& fLocal, double stress) {
  writeRecord(kReport, "(/,/,7X,'* PILE GROUP *',I6)", group);
  writeRecord(kReport, "(/,/,8X,'* PILE TOP DISPLACEMENTS AND REACTIONS *',/)");
  writeReportPileTop(dGlobal, fGlobal, stress, false);
  writeReportPileTop(dLocal, fLocal, stress, true);
}

// The same global-then-local record pair as writePileTopTables writes, for callers that hold the
// vectors rather than a PileResults.
void writeExtremesPileTops(int group, const Vector6& dGlobal, const Vector6& fGlobal,
                           const Vector6& dLocal, const Vector6& fLocal, double stress) {
  writeExtremesPileTop(group, dGlobal, fGlobal, stress);
  writeExtremesPileTop(group, dLocal, fLocal, stress);
}

// Evaluates every column at nodes 1..nNodes into `rows`, which has kNodeSlots entries, then writes
// them. The iteration count goes to the status file at every print level.
void writeAlongPileTable(const PileResults& r, const PileReportOptions& o) {
  const int group = r.group;
  const int nNodes = r.nodes.nNodes();
  AlongPileRow rows[kNodeSlots];
  for (int k = 1; k <= nNodes; ++k) {
    for (int c = 1; c <= kAlongPileColumns; ++c) rows[k - 1][c - 1] = alongPileValue(r, k, c);
  }
  writeAlongPileRows(group, printedColumns(o, r.pile), nNodes, r.nodes.spacing, o, rows);
  const int iterations = r.lateralIterations;
  // At print level 0 the report holds the results at the cap only.
  if (o.printOption >= 1) {
    writeRecord(kReport, "(/,5X,'NUMBER OF ITERATIONS IN LLP = ',I5)", iterations);
  }
  writeRecord(kStatusFile, "(5X,'NUMBER OF ITERATIONS IN LLP = ',I4,' (PILE No ',I4,')')",
              iterations, group);
}

// Writes the pile-top output, then the along-pile output, then notifies the optional recorder, and
// last passes the results to collectPile.
void reportPile(const PileResults& r, const PileReportOptions& o) {
  writePileTopTables(r, o);
  writeAlongPileTable(r, o);
  if (o.recorder != nullptr) o.recorder->atPile(r);
  collectPile(r, o);
}

void writeSummaryPileTables(const std::string& extremesPath, const AnalysisModel& m,
                            const PileTable& piles, const PileReportOptions& o) {
  // Tables in the order of the records of a pile: global displacement, global force with the
  // stress, local displacement, local force with the stress.
  static PileTopTable tables[kPileTopTables];
  // The tables are static, so they persist between calls; this loop resets the column count, the
  // row count and every Extreme each time. Table 4 holds the single stress column, and the others
  // hold six columns.
  for (int i = 0; i < kPileTopTables; ++i) {
    tables[i].columns = i == 4 ? 1 : 6;
    tables[i].nRows = 0;
    for (Extreme& e : tables[i].extremes) e = Extreme{};
  }
  // Default-initialised on each call, so no extreme carries over from an earlier summary.
  Extreme along[kAlongPileColumns];
  std::string failure;
  if (!readExtremesFile(extremesPath, m, piles, o, tables, along, failure)) {
    // A table cut short would pass for the whole group: none is printed, and the reason goes
    // to the runtime status file and to the summary in their place.
    constexpr const char* kLeftOut =
        "(/,5X,'** WARNING **  ','THE PILE TOP TABLES AND THE EXTREMES ALONG THE PILES ',"
        "'ARE LEFT OUT OF THE SUMMARY',/,5X,'               ','THE RESULT EXTREMES WORK FILE ',"
        "'CANNOT BE READ: ',A)";
    writeRecord(kStatusFile, kLeftOut, failure);
    writeRecord(kSummaryFile, kLeftOut, failure);
    return;
  }

  // Reactions are printed first (global force, local force, stress) and displacements after
  // (global, local), which differs from the order of the tables in the array.
  writeRecord(kSummaryFile, "(/,7X,'* PILE TOP REACTIONS *')");
  writePileTopTable(tables[1], 1);
  writePileTopTable(tables[3], 3);
  writePileTopTable(tables[4], 4);
  writeRecord(kSummaryFile, "(7X,'* PILE TOP DISPLACEMENTS *')");
  writePileTopTable(tables[0], 0);
  writePileTopTable(tables[2], 2);
  writeAlongPileExtremes(along, true);
  writeAlongPileExtremes(along, false);
}

}  // namespace tavro
