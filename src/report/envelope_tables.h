// The envelope tables: the minimum or the maximum over the analyses of a kind, printed in the
// layout of a single analysis from a plain set of values.
#pragma once

#include <string>

#include "io/table.h"
#include "model/analysis_model.h"
#include "model/node_table.h"
#include "model/pile_table.h"
#include "model/vector6.h"
#include "report/result_tables.h"

namespace tavro {

/// The pile-top vectors of one pile and its head stress.
struct PileTopValues {
  Vector6 dGlobal;
  Vector6 fGlobal;
  Vector6 dLocal;
  Vector6 fLocal;
  double stress;
};

/// One side (minimum or maximum) of an envelope: the values at the origin, at every pile head
/// and along every pile. `along` points at kMaxPileGroups × kNodeSlots rows: pile g, node slot
/// s at row (g - 1) · kNodeSlots + s - 1.
struct EnvelopeSet {
  Vector6 load;
  Vector6 displacement;
  Table<PileTopValues, kMaxPileGroups> tops;
  Table<int, kMaxPileGroups> nNodes;      // nodes of pile g along its table
  Table<double, kMaxPileGroups> spacing;  // their distance apart
  AlongPileRow* along;
};

inline AlongPileRow& alongRow(const EnvelopeSet& set, int group, int node) {
  return set.along[static_cast<long>(group - 1) * kNodeSlots + nodeSlot(node) - 1];
}

/// Which envelope is printed.
struct EnvelopeTitle {
  bool combination;  // the combinations' envelope, else the load cases'
  bool maximum;      // the maximum envelope, else the minimum
};

/// One pile-top line of an envelope on the result index file: 5 blanks, `count`
/// displacements as reals of 15 with 8 digits each followed by 2 blanks, 5 blanks, the
/// `count` forces alike, and the stress.
void writeIndexEnvelopeTopLine(const double* d, const double* f, int count, double stress);

/// The envelope's headings on the report, the summary file, the result index file and the
/// case status log.
void writeEnvelopeHeadings(const EnvelopeTitle& title);

/// The print options of an envelope: its print level, node step and output selection.
PileReportOptions envelopeReportOptions(const AnalysisModel& m, const EnvelopeOptions& e,
                                        bool combination);

/// The envelope `set` on the report, the summary file, the result index file and the case
/// status log, its piles through the result extremes work file at `extremesPath` into the
/// summary tables.
void printEnvelopeTables(const EnvelopeSet& set, const EnvelopeTitle& title,
                         const AnalysisModel& m, const PileTable& piles,
                         const PileReportOptions& o, const std::string& extremesPath);

/// An envelope without any analysis since its reset: its headings and a note instead of the
/// tables, and "not performed" on the case status log.
void printEnvelopeNotAnalysed(const EnvelopeTitle& title);

}  // namespace tavro
