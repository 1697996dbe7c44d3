/*
 * Prints one side of a load-case or combination envelope in the layout of a single analysis.
 * Headings picked from the title go to the report, the summary file, the result index and the case
 * status log. Then come the origin and cap tables, each pile's top lines and along-pile rows, and
 * finally summary pile tables built from an extremes work file. printEnvelopeTables keeps that
 * file open while every pile is written and closes it before writeSummaryPileTables is given its
 * path. printEnvelopeNotAnalysed writes the same headings with a note in place of values.
 */
#include "report/envelope_tables.h"

#include "io/channels.h"
#include "pile/axial_torsional.h"
#include "protocol/line_writer.h"

namespace tavro {
namespace {

// The three format strings of one envelope's headings; the report string serves both the report
// and the summary file.
struct EnvelopeHeadings {
  const char* report;  // report and summary file
  const char* index;
  const char* status;
};

// Picks one of four fixed sets: combination chooses the LOAD COMB. wording over LOAD CASE, and
// maximum chooses number 2 with MAXIMUM ENVELOPE over number 1 with MINIMUM ENVELOPE.
EnvelopeHeadings headingsOf(const EnvelopeTitle& t) {
  if (!t.combination) {
    if (!t.maximum) {
      return {"(/,/,/,5X,'LOAD CASE ENV : ','1',/,5X,'CASE NAME     : ','MINIMUM ENVELOPE')",
              "('LOAD CASE ENV : ','1')", "('LOAD CASE ENV : ','1',/,6X,'MINIMUM ENVELOPE')"};
    }
    return {"(/,/,/,5X,'LOAD CASE ENV : ','2',/,5X,'CASE NAME     : ','MAXIMUM ENVELOPE')",
            "('LOAD CASE ENV : ','2')", "('LOAD CASE ENV : ','2',/,6X,'MAXIMUM ENVELOPE')"};
  }
  if (!t.maximum) {
    return {"(/,/,/,5X,'LOAD COMB. ENV : ','1',/,5X,'COMB. NAME     : ','MINIMUM ENVELOPE')",
            "('LOAD COMB. ENV : ','1')", "('LOAD COMB. ENV : ','1',/,6X,'MINIMUM ENVELOPE')"};
  }
  return {"(/,/,/,5X,'LOAD COMB. ENV : ','2',/,5X,'COMB. NAME     : ','MAXIMUM ENVELOPE')",
          "('LOAD COMB. ENV : ','2')", "('LOAD COMB. ENV : ','2',/,6X,'MAXIMUM ENVELOPE')"};
}

}  // namespace

// The whole line is written before the single endLine, so displacements, forces and stress share
// one record with the stress last.
void writeIndexEnvelopeTopLine(const double* d, const double* f, int count, double stress) {
  writeBlanks(kResultIndex, 5);
  for (int i = 0; i < count; ++i) {
    writeReal(kResultIndex, 15, 8, d[i]);
    writeBlanks(kResultIndex, 2);
  }
  writeBlanks(kResultIndex, 5);
  for (int i = 0; i < count; ++i) {
    writeReal(kResultIndex, 15, 8, f[i]);
    writeBlanks(kResultIndex, 2);
  }
  writeReal(kResultIndex, 15, 8, stress);
  endLine(kResultIndex);
}

void writeEnvelopeHeadings(const EnvelopeTitle& title) {
  const EnvelopeHeadings h = headingsOf(title);
  // The report and the summary file get the identical long heading; the index and the status log
  // get their shorter forms.
  for (int channel : {kReport, kSummaryFile}) writeRecord(channel, h.report);
  writeRecord(kResultIndex, h.index);
  writeRecord(kCaseStatusLog, h.status);
}

PileReportOptions envelopeReportOptions(const AnalysisModel& m, const EnvelopeOptions& e,
                                        bool combination) {
  PileReportOptions o{};
  o.printOption = e.printOption;
  o.printEveryNodes = e.printEveryNodes;
  o.combination = combination;
  o.axialLoadVariation = axialLoadVariationOn(m);
  // The selection is copied only for columns 1..kAlongPileColumns; anything else keeps the value
  // from o{}.
  for (int k = 1; k <= kAlongPileColumns; ++k) o.selection[k] = e.outputSelection[k];
  return o;
}

void printEnvelopeTables(const EnvelopeSet& set, const EnvelopeTitle& title,
                         const AnalysisModel& m, const PileTable& piles,
                         const PileReportOptions& o, const std::string& extremesPath) {
  writeEnvelopeHeadings(title);
  writeRecord(kCaseStatusLog, "('    1 CALCULATED AND PRINTED')");

  // The same origin values go to the report and the summary file, each with its own layout
  // arguments.
  writeOriginTables(kReport, set.load, set.displacement, {8, 18, 5});
  writeOriginTables(kSummaryFile, set.load, set.displacement, {5, 19, 4});
  writeIndexCapTables(set.load, set.displacement);
  writeTableMHeading(1);

  // Opened once for all piles so that every writeExtremesPileTops call lands in the same file; it
  // is closed before writeSummaryPileTables is handed extremesPath.
  openChannel(kResultExtremes, extremesPath, OpenMode::TextOutput);
  for (int g = 1; g <= piles.NPILES; ++g) {
    const PileTopValues& top = set.tops[g];
    writeRecord(kResultIndex, "('* PILE GROUP *',I6)", g);
    writeRecord(kResultIndex, "(7X,'* PILE TOP DISP. AND REACT. GLOBAL')");
    // The index gets the global and then the local vectors, six components each, and both lines
    // carry the same head stress.
    writeIndexEnvelopeTopLine(top.dGlobal.data(), top.fGlobal.data(), 6, top.stress);
    writeRecord(kResultIndex, "(7X,'* PILE TOP DISP. AND REACT. LOCAL')");
    writeIndexEnvelopeTopLine(top.dLocal.data(), top.fLocal.data(), 6, top.stress);
    writeExtremesPileTops(g, top.dGlobal, top.fGlobal, top.dLocal, top.fLocal, top.stress);
    // The report's pile-top blocks appear only at print level 1 or above, while the index and
    // extremes lines are written at every level.
    if (o.printOption >= 1) {
      writeReportPileTopBlocks(g, top.dGlobal, top.fGlobal, top.dLocal, top.fLocal, top.stress);
    }
    // alongRow(set, g, 1) addresses pile g's first node row, and the rows for its nNodes[g] nodes
    // follow it in along.
    writeAlongPileRows(g, printedColumns(o, piles[g]), set.nNodes[g], set.spacing[g], o,
                       &alongRow(set, g, 1));
  }
  closeChannel(kResultExtremes);
  writeSummaryPileTables(extremesPath, m, piles, o);
}

void printEnvelopeNotAnalysed(const EnvelopeTitle& title) {
  writeEnvelopeHeadings(title);
  // The note's wording depends only on title.combination; maximum changes just the headings.
  const char* note = title.combination
                         ? "(5X,'NOTE: NO LOAD COMB WAS ANALYZED, THE ENVELOPE HAS NO VALUES')"
                         : "(5X,'NOTE: NO LOAD CASE WAS ANALYZED, THE ENVELOPE HAS NO VALUES')";
  for (int channel : {kReport, kSummaryFile}) writeRecord(channel, note);
  writeRecord(kCaseStatusLog, "(A)", "    9 ANALYSIS NOT PERFORMED");
}

}  // namespace tavro
