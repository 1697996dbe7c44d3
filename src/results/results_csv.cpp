/*
 * Writes a collected run as CSV, with one line per node of every pile in every analysis, giving
 * its depth and one column for each quantity that any pile has values for. A first pass over all
 * analyses picks those columns; the second writes the header and the lines. Entries with group 0
 * are skipped in both passes. A column another pile fills but this pile does not is left empty on
 * its lines.
 */
#include "results/results_csv.h"

#include <cmath>
#include <sstream>

namespace tavro::results {
namespace {

// A number in its shortest form that reads back to the same value.
std::string shortest(double v) { return std::isnan(v) ? "NaN" : shortestNumber(v); }

const char* kindName(ResultKind kind) {
  switch (kind) {
    case ResultKind::LoadCase: return "load case";
    case ResultKind::Combination: return "combination";
    case ResultKind::CaseEnvelope: return "load case envelope";
    case ResultKind::CombinationEnvelope: return "combination envelope";
  }
  // Reached only for a value outside the four named kinds, which is written as a load case.
  return "load case";
}

}  // namespace

void writeResultsCsv(const CollectedRun& run, std::ostream& out) {
  // The quantities that some pile has values for.
  std::array<bool, kAlongPileColumns> any{};
  for (const CollectedAnalysis& a : run.analyses) {
    for (const CollectedPile& p : a.piles) {
      if (p.group == 0) continue;
      for (int c = 0; c < kAlongPileColumns; ++c) any[c] = any[c] || p.columns[c];
    }
  }
  out << "analysis,number,pile,node,depth [" << run.lengthUnit << "]";
  for (const Quantity& q : quantities()) {
    // Header columns follow the order of quantities(); q.column counts from 1, so it indexes `any`
    // and columnUnits at q.column - 1.
    if (any[q.column - 1]) out << "," << q.key << " [" << run.columnUnits[q.column - 1] << "]";
  }
  out << "\n";
  std::string row;
  for (const CollectedAnalysis& a : run.analyses) {
    for (const CollectedPile& p : a.piles) {
      if (p.group == 0) continue;
      const std::string lead = std::string(kindName(a.kind)) + "," + std::to_string(a.number) +
                               "," + std::to_string(p.group) + ",";
      for (std::size_t k = 0; k < p.nodes.size(); ++k) {
        // Depth is the node index times the spacing, so node 1 sits at 0; for example, spacing 0.5
        // puts node 3 at depth 1.
        row = lead + std::to_string(k + 1) + "," + shortest(static_cast<double>(k) * p.spacing);
        for (int c = 0; c < kAlongPileColumns; ++c) {
          if (!any[c]) continue;
          row += ",";
          // The comma is written even when this pile lacks the column, so every line keeps the
          // header's field count.
          if (p.columns[c]) row += shortest(p.nodes[k][c]);
        }
        row += "\n";
        out << row;
      }
    }
  }
}

// Collects the same text as writeResultsCsv into a string instead of a stream.
std::string resultsCsv(const CollectedRun& run) {
  std::ostringstream out;
  writeResultsCsv(run, out);
  return out.str();
}

}  // namespace tavro::results
