#include "results/terminal_summary.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace tavro::results {
namespace {

// Five significant digits; forces and moments of 100000 and more in whole units, as an
// engineer reads them, rather than with an exponent.
std::string number(double v) {
  char text[32];
  if (std::fabs(v) >= 1e5 && std::fabs(v) < 1e12) {
    std::snprintf(text, sizeof text, "%.0f", v);
  } else {
    std::snprintf(text, sizeof text, "%.5g", v);
  }
  return text;
}

// The largest moment along the piles: the resultant column when printed, else the larger of
// the two directions, else the moment at the head.
void largestMoment(const AnalysisResults& a, PileExtremes& x) {
  auto consider = [&](const std::vector<Extreme>& list, int column) {
    bool found = false;
    for (const Extreme& e : list) {
      if (e.column != column || std::isnan(e.value) || std::fabs(e.value) <= std::fabs(x.moment)) {
        continue;
      }
      x.moment = std::fabs(e.value);
      x.momentGroup = e.group;
      x.momentDepth = e.depth;
      found = true;
    }
    return found;
  };
  bool found = consider(a.maxima, 11);
  if (!found) {
    for (int column : {9, 10}) {
      found = consider(a.maxima, column) || found;
      found = consider(a.minima, column) || found;
    }
  }
  if (found) return;
  for (const PileTop& p : a.piles) {
    const double m = std::hypot(p.local.force[4], p.local.force[5]);
    if (m > x.moment) {
      x.moment = m;
      x.momentGroup = p.group;
      x.momentDepth = 0.0;
    }
  }
}

const char* warningName(WarningKind kind) {
  switch (kind) {
    case WarningKind::Bearing: return "bearing";
    case WarningKind::PullOut: return "pull-out";
    case WarningKind::Torsion: return "torsion";
    case WarningKind::NonClosure: return "non-closure";
    case WarningKind::PlasticHinge: return "plastic hinge";
    case WarningKind::Other: return "other";
  }
  return "other";
}

std::string warningCounts(const std::vector<Warning>& warnings) {
  std::map<WarningKind, std::pair<int, std::set<int>>> counts;
  for (const Warning& w : warnings) {
    auto& c = counts[w.kind];
    ++c.first;
    if (w.group > 0) c.second.insert(w.group);
  }
  if (counts.empty()) return "none";
  std::string text;
  for (const auto& [kind, c] : counts) {
    if (!text.empty()) text += ", ";
    text += std::string(warningName(kind)) + " " + std::to_string(c.first);
    if (c.second.empty()) continue;
    text += c.second.size() == 1 ? " (pile " : " (piles ";
    bool first = true;
    for (int g : c.second) {
      if (!first) text += ' ';
      text += std::to_string(g);
      first = false;
    }
    text += ")";
  }
  return text;
}

std::string atPile(double value, int group, const std::string& unit) {
  if (group == 0) return "none";
  return number(value) + " " + unit + " (pile " + std::to_string(group) + ")";
}

void appendAnalysis(const RunResults& run, const AnalysisResults& a, std::string& out) {
  out += analysisLabel(a);
  if (!a.name.empty()) out += " \"" + a.name + "\"";
  out += ": " + outcomeWords(a) + "\n";
  const std::string& L = run.lengthUnit;
  const std::string& F = run.forceUnit;
  if (a.hasCap) {
    const Values6& d = a.displacement;
    out += "  cap at the origin: X " + number(d[0]) + " " + L + ", Y " + number(d[1]) + " " + L +
           ", Z " + number(d[2]) + " " + L + "; rotation X " + number(d[3]) + ", Y " +
           number(d[4]) + ", Z " + number(d[5]) + " RAD\n";
  }
  if (!a.piles.empty()) {
    const PileExtremes x = pileExtremesOf(a);
    out += "  pile heads: compression " + atPile(x.compression, x.compressionGroup, F) +
           ", tension " + atPile(x.tension, x.tensionGroup, F) + ", lateral shear " +
           atPile(x.shear, x.shearGroup, F) + "\n";
    if (x.momentGroup != 0) {
      out += "  largest moment " + number(x.moment) + " " + F + "-" + L + " (pile " +
             std::to_string(x.momentGroup) + ", " + number(x.momentDepth) + " " + L +
             " below the head)\n";
    }
  }
  if (!a.piles.empty() || !a.warnings.empty()) {
    out += "  warnings: " + warningCounts(a.warnings) + "\n";
  }
}

}  // namespace

PileExtremes pileExtremesOf(const AnalysisResults& a) {
  PileExtremes x;
  for (const PileTop& p : a.piles) {
    const double axial = p.local.force[0];
    if (-axial > x.compression) {
      x.compression = -axial;
      x.compressionGroup = p.group;
    }
    if (axial > x.tension) {
      x.tension = axial;
      x.tensionGroup = p.group;
    }
    const double shear = std::hypot(p.local.force[1], p.local.force[2]);
    if (shear > x.shear) {
      x.shear = shear;
      x.shearGroup = p.group;
    }
  }
  largestMoment(a, x);
  return x;
}

std::string terminalSummary(const RunResults& run) {
  std::string out;
  int analyses = 0;
  int completed = 0;
  for (const AnalysisResults& a : run.analyses) {
    if (a.kind != AnalysisKind::LoadCase && a.kind != AnalysisKind::Combination) continue;
    appendAnalysis(run, a, out);
    if (a.outcome == Outcome::Skipped) continue;
    ++analyses;
    if (a.outcome == Outcome::Completed) ++completed;
  }
  if (completed < analyses) {
    out += std::to_string(completed) + " of " + std::to_string(analyses) +
           " analyses completed: see the warnings in the report\n";
  }
  return out;
}

}  // namespace tavro::results
