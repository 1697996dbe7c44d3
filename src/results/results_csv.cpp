#include "results/results_csv.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

namespace tavro::results {
namespace {

// A number in its shortest form that reads back to the same value.
std::string shortest(double v) {
  if (std::isnan(v)) return "NaN";
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, v);
  return std::string(text, result.ptr);
}

const char* kindName(AnalysisKind kind) {
  switch (kind) {
    case AnalysisKind::LoadCase: return "load case";
    case AnalysisKind::Combination: return "combination";
    case AnalysisKind::CaseEnvelope: return "load case envelope";
    case AnalysisKind::CombinationEnvelope: return "combination envelope";
  }
  return "load case";
}

}  // namespace

void writeResultsCsv(const RunResults& run, std::ostream& out) {
  // The columns that some table printed, with the unit of their first printing.
  std::map<int, std::string> printed;
  for (const AnalysisResults& a : run.analyses) {
    for (const AlongPile& t : a.along) {
      for (std::size_t k = 0; k < t.columns.size(); ++k) {
        if (t.columns[k] != 0) printed.emplace(t.columns[k], t.units[k]);
      }
    }
  }
  out << "analysis,number,pile,node,depth [" << run.lengthUnit << "]";
  for (const auto& [column, unit] : printed) {
    out << "," << quantityOfColumn(column)->key << " [" << unit << "]";
  }
  out << "\n";
  for (const AnalysisResults& a : run.analyses) {
    for (const AlongPile& t : a.along) {
      for (std::size_t n = 0; n < t.depth.size(); ++n) {
        out << kindName(a.kind) << "," << a.number << "," << t.group << "," << n + 1 << ","
            << shortest(t.depth[n]);
        for (const auto& entry : printed) {
          out << ",";
          for (std::size_t k = 0; k < t.columns.size(); ++k) {
            if (t.columns[k] == entry.first) out << shortest(t.values[n][k]);
          }
        }
        out << "\n";
      }
    }
  }
}

std::string resultsCsv(const RunResults& run) {
  std::ostringstream out;
  writeResultsCsv(run, out);
  return out.str();
}

}  // namespace tavro::results
