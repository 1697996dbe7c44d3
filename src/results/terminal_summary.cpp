/*
 * Builds the text that closes a run. terminalSummary walks the load cases and combinations, and
 * appendAnalysis writes one block for each: the cap displacement, the pile-head extremes from
 * pileExtremesOf, and the warning counts, with every value formatted by summaryNumber.
 * pileExtremesOf scans the pile-head forces, then hands the same PileExtremes to largestMoment,
 * which adds the largest node moment. Piles with group 0 take part nowhere. Every comparison is
 * strict, so ties keep the first pile met.
 */
#include "results/terminal_summary.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace tavro::results {
namespace {

// The largest resultant moment at a node of a pile (the moment in the plane for a row of a
// plane frame, which has no resultant), with its pile and depth; the first one met among equal
// values.
void largestMoment(const CollectedAnalysis& a, PileExtremes& x) {
  // Slot numbers count from 1, while columns and node rows index from 0, hence the - 1 below. Slot
  // 11 is used when reported, slot 9 otherwise, and a pile reporting neither is passed over.
  constexpr int kMomentYZ = 11;
  constexpr int kMomentInPlane = 9;
  for (const CollectedPile& p : a.piles) {
    if (p.group == 0) continue;
    const int column = p.columns[kMomentYZ - 1]        ? kMomentYZ
                       : p.columns[kMomentInPlane - 1] ? kMomentInPlane
                                                       : 0;
    if (column == 0) continue;
    for (std::size_t k = 0; k < p.nodes.size(); ++k) {
      const double m = std::fabs(p.nodes[k][column - 1]);
      // Strictly greater, so equal values keep the first pile and node met and a NaN never wins.
      // Since x.moment starts at 0, a pile whose moments are all zero names nothing.
      if (!(m > x.moment)) continue;
      x.moment = m;
      x.momentGroup = p.group;
      // Node k lies k spacings below the head: the value 40 at the second node (k = 1) of a pile
      // spaced 2.0 gives a depth of 2.0.
      x.momentDepth = static_cast<double>(k) * p.spacing;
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
  // Reached only for a value outside the listed kinds.
  return "other";
}


bool reported(const CollectedAnalysis& a) {
  for (const CollectedPile& p : a.piles) {
    if (p.group != 0) return true;
  }
  return false;
}

std::string atPile(double value, int group, const std::string& unit) {
  // Group 0 marks that no pile was found, so the value is not printed.
  if (group == 0) return "none";
  return summaryNumber(value) + " " + unit + " (pile " + std::to_string(group) + ")";
}

void appendAnalysis(const CollectedRun& run, const CollectedAnalysis& a, std::string& out) {
  out += analysisLabel(a);
  if (!a.name.empty()) out += " \"" + a.name + "\"";
  out += ": " + outcomeWords(a) + "\n";
  const std::string& L = run.lengthUnit;
  const std::string& F = run.forceUnit;
  if (a.hasCap) {
    const Vector6& d = a.displacement;
    out += "  cap at the origin: X " + summaryNumber(d[0]) + " " + L + ", Y " +
           summaryNumber(d[1]) + " " + L + ", Z " + summaryNumber(d[2]) + " " + L +
           "; rotation X " + summaryNumber(d[3]) + ", Y " + summaryNumber(d[4]) + ", Z " +
           summaryNumber(d[5]) + " RAD\n";
  }
  if (reported(a)) {
    const PileExtremes x = pileExtremesOf(a);
    out += "  pile heads: compression " + atPile(x.compression, x.compressionGroup, F) +
           ", tension " + atPile(x.tension, x.tensionGroup, F) + ", lateral shear " +
           atPile(x.shear, x.shearGroup, F) + "\n";
    // A group is set only when some node's moment exceeded zero; otherwise the line is left out.
    if (x.momentGroup != 0) {
      out += "  largest moment " + summaryNumber(x.moment) + " " + F + "-" + L + " (pile " +
             std::to_string(x.momentGroup) + ", " + summaryNumber(x.momentDepth) + " " + L +
             " below the head)\n";
    }
  }
  // Warnings can exist without reported piles, so either condition shows the line; "none" appears
  // only for reported piles with no warnings.
  if (reported(a) || !a.warnings.empty()) {
    out += "  warnings: " + warningCounts(a.warnings) + "\n";
  }
}

}  // namespace

std::string summaryNumber(double v) {
  char text[32];
  // From 1e5 up to 1e12 the value prints in whole units: 1234567.8 becomes 1234568. Outside that
  // band %.5g keeps five significant digits, so 1000 stays 1000 and 0.001 stays 0.001.
  if (std::fabs(v) >= 1e5 && std::fabs(v) < 1e12) {
    std::snprintf(text, sizeof text, "%.0f", v);
  } else {
    std::snprintf(text, sizeof text, "%.5g", v);
  }
  return text;
}

std::string warningCounts(const std::vector<ResultWarning>& warnings) {
  // The map orders kinds by enumerator, and the set keeps each pile once, ascending. Bearing
  // warnings at piles 2, 5, 2 give "bearing 3 (piles 2 5)".
  std::map<WarningKind, std::pair<int, std::set<int>>> counts;
  for (const ResultWarning& w : warnings) {
    auto& c = counts[w.kind];
    ++c.first;
    // A warning with group 0 or below adds to the count but names no pile.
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

PileExtremes pileExtremesOf(const CollectedAnalysis& a) {
  PileExtremes x;
  for (const CollectedPile& p : a.piles) {
    if (p.group == 0) continue;
    const double axial = p.local.force[0];
    // Local forces are reactions on the cap, so -100 is a pile in compression of 100. Both
    // extremes start at 0, so a kind no pile shows keeps group 0 and prints "none".
    if (-axial > x.compression) {
      x.compression = -axial;
      x.compressionGroup = p.group;
    }
    if (axial > x.tension) {
      x.tension = axial;
      x.tensionGroup = p.group;
    }
    // Resultant of the two lateral components: 3 and 4 give 5.
    const double shear = std::hypot(p.local.force[1], p.local.force[2]);
    if (shear > x.shear) {
      x.shear = shear;
      x.shearGroup = p.group;
    }
  }
  // Runs after the force scan on the same x and fills only its moment fields.
  largestMoment(a, x);
  return x;
}

std::string terminalSummary(const CollectedRun& run) {
  std::string out;
  int analyses = 0;
  int completed = 0;
  for (const CollectedAnalysis& a : run.analyses) {
    // Envelopes and any other kinds are neither printed nor counted.
    if (a.kind != ResultKind::LoadCase && a.kind != ResultKind::Combination) continue;
    appendAnalysis(run, a, out);
    // Skipped analyses are printed but not counted, so the closing line compares the completed
    // ones with those that ran.
    if (a.outcome == ResultOutcome::Skipped) continue;
    ++analyses;
    if (a.outcome == ResultOutcome::Completed) ++completed;
  }
  if (completed < analyses) {
    out += std::to_string(completed) + " of " + std::to_string(analyses) +
           " analyses completed: see the warnings in the report\n";
  }
  return out;
}

}  // namespace tavro::results
