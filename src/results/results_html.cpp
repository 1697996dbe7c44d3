/*
 * Writes the results of a run as one self-contained HTML page, with its stylesheet and SVG
 * drawings inline. writeResultsHtml sets the order: the head with the title, units and final
 * message; a summary table of the load cases and combinations; plan and elevation drawings of the
 * group; one section per analysis with its load, warnings, drawings, plots along the piles and
 * table of pile heads; and last the curves. Every text taken from the run passes through esc, and
 * every number through value, so the tables and drawings write numbers the way the terminal
 * summary does. The drawings pick their look by CSS class names, which must match those in kStyle.
 */
#include "results/results_html.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "results/svg_writer.h"
#include "results/terminal_summary.h"

namespace tavro::results {
namespace {

std::string esc(std::string_view s) { return xmlEscaped(s); }

// A number of the tables and drawings, as the terminal summary writes it.
std::string value(double v) { return summaryNumber(v); }

// The classes c0 to c9 and the dash classes d1 and d2 are the ones seriesClass hands out. crowd,
// cap, pile, batter, head, origin, axis, load and ground are used by the drawing functions below.
// In print, each analysis and the curves section start on a new page, and the plan and elevation
// shrink to 340 px wide.
constexpr const char* kStyle = R"(
body { font-family: sans-serif; font-size: 13px; color: #111; margin: 16px 20px; max-width: 1220px; }
h1 { font-size: 20px; margin: 0 0 4px 0; }
h2 { font-size: 16px; margin: 22px 0 6px 0; border-bottom: 1px solid #999; }
h3 { font-size: 14px; margin: 14px 0 4px 0; }
p.meta { color: #444; margin: 2px 0; }
table { border-collapse: collapse; margin: 4px 0 10px 0; }
th, td { border: 1px solid #bbb; padding: 2px 6px; text-align: right; vertical-align: top; }
table.heads td, table.origin td { white-space: nowrap; }
th { background: #eee; font-weight: 600; }
td.text, th.text { text-align: left; }
.ok { color: #176317; }
.bad { color: #a00000; font-weight: 600; }
ul.warnings { margin: 2px 0 8px 0; padding-left: 20px; }
ul.warnings li { font-family: monospace; white-space: pre-wrap; }
.figures { display: flex; flex-wrap: wrap; gap: 6px; align-items: flex-start; }
.note { color: #555; font-size: 12px; }
.legend span { margin-right: 12px; white-space: nowrap; }
.legend svg { vertical-align: middle; }
svg { background: #fff; }
svg text { font-family: sans-serif; font-size: 11px; fill: #111; }
svg .plot-title { font-size: 12px; font-weight: 600; }
svg .tick { font-size: 10px; fill: #333; }
svg .frame { fill: none; stroke: #555; stroke-width: 1; }
svg .grid { stroke: #e2e2e2; stroke-width: 1; }
svg .grid.zero { stroke: #888; }
svg .series, svg .series polyline, svg .key { fill: none; stroke-width: 1.4; stroke-linejoin: round; }
svg .crowd { stroke: #9a9a9a; stroke-width: 0.6; }
svg .c0 { stroke: #1f77b4; } svg .c1 { stroke: #d62728; } svg .c2 { stroke: #2ca02c; }
svg .c3 { stroke: #ff7f0e; } svg .c4 { stroke: #9467bd; } svg .c5 { stroke: #8c564b; }
svg .c6 { stroke: #e377c2; } svg .c7 { stroke: #17becf; } svg .c8 { stroke: #bcbd22; }
svg .c9 { stroke: #555555; }
svg .d1 { stroke-dasharray: 5 3; } svg .d2 { stroke-dasharray: 1.5 2.5; }
svg .cap { fill: #ddd; stroke: #444; stroke-width: 1; }
svg .pile { stroke: #333; stroke-width: 1.6; fill: none; }
svg .batter { stroke: #b00000; stroke-width: 1.2; }
svg .head { fill: #fff; stroke: #111; stroke-width: 1.2; }
svg .origin { stroke: #111; stroke-width: 1.2; fill: none; }
svg .axis { stroke: #111; fill: #111; stroke-width: 1.2; }
svg .load { stroke: #0044cc; fill: #0044cc; stroke-width: 2.2; }
svg text.load-text { fill: #0044cc; font-weight: 600; }
svg .pile-label { font-size: 9px; fill: #444; }
svg line.ground { stroke: #7a5230; stroke-width: 1.5; stroke-dasharray: 6 3; }
svg text.ground-text { fill: #7a5230; font-size: 10px; }
@page { size: A4; margin: 12mm; }
@media print {
  body { margin: 0; max-width: none; font-size: 10px; }
  section.analysis, section.curves { break-before: page; }
  svg, tr { break-inside: avoid; }
  svg.plan, svg.elevation { width: 340px; height: auto; }
  th, td { padding: 1px 3px; }
}
)";

// An analysis counts as reported when at least one of its pile slots has a nonzero group. A slot
// left with group 0 stands for a pile that was not reported. This decides whether the summary
// shows head extremes and whether the head table is written.
bool reported(const CollectedAnalysis& a) {
  for (const CollectedPile& p : a.piles) {
    if (p.group != 0) return true;
  }
  return false;
}

// The name is added in typographic double quotes only when it is non-empty; otherwise the title is
// the label alone.
std::string titleOf(const CollectedAnalysis& a) {
  std::string t = analysisLabel(a);
  if (!a.name.empty()) t += " \u201C" + a.name + "\u201D";
  return t;
}

// For example, force "KN" and length "M" give "KN-M".
std::string momentUnit(const CollectedRun& run) { return run.forceUnit + "-" + run.lengthUnit; }

// `column` counts from 1, so column 11 reads columnUnits[10]. A unit "KN-M" gives " [KN-M]", and
// an empty unit gives an empty suffix, so the axis label stays bare.
std::string unitOfColumn(const CollectedRun& run, int column) {
  const std::string& u = run.columnUnits[static_cast<std::size_t>(column - 1)];
  return u.empty() ? "" : " [" + u + "]";
}

// Only codes 1 to 3 are named. Any other code, zero included, reads "unknown units" instead of
// failing.
const char* unitsName(int code) {
  switch (code) {
    case 1: return "English (pounds, inches)";
    case 2: return "SI (kilonewtons, metres)";
    case 3: return "the user's units";
    default: return "unknown units";
  }
}

// The components of the six that a run has: a plane frame moves in X, Y and about Z only.
std::vector<std::size_t> componentsOf(const CollectedRun& run) {
  // analysisType 2 is the one writeHead calls two-dimensional; indices 0, 1 and 5 are X, Y and
  // rotation Z. Every table loops over this same list for both its headings and its cells, which
  // keeps the columns aligned.
  if (run.analysisType == 2) return {0, 1, 5};
  return {0, 1, 2, 3, 4, 5};
}

// ---- The page's head and summary -----------------------------------------------------------

void writeHead(const CollectedRun& run, std::ostream& out) {
  // An empty title becomes "untitled run" in both the window title and the h1.
  const std::string title = run.title.empty() ? "untitled run" : run.title;
  out << "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
      << "<meta charset=\"utf-8\"/>\n<meta name=\"generator\" content=\"tavro " << esc(run.version)
      << "\"/>\n<title>" << esc(title) << " \u2013 pile group results</title>\n"
      << "<style>" << kStyle << "</style>\n</head>\n<body>\n<header>\n<h1>" << esc(title)
      << "</h1>\n";
  // The meta line always names the input, with "(not named)" when it is empty, along with the
  // dimension and the units. Rotations are always given in RAD.
  out << "<p class=\"meta\">Input " << esc(run.input.empty() ? "(not named)" : run.input)
      << " \u2013 " << (run.analysisType == 2 ? "two-dimensional" : "three-dimensional")
      << " analysis, " << unitsName(run.unitsCode) << ": forces in " << esc(run.forceUnit)
      << ", lengths in " << esc(run.lengthUnit) << ", rotations in RAD";
  if (!run.version.empty()) out << " \u2013 tavro " << esc(run.version);
  out << "</p>\n";
  // Each line of the final message is separated by a line break. The paragraph is green when the
  // result code is 0 and red otherwise, and a nonzero code is also written out.
  if (!run.finalMessage.empty()) {
    out << "<p class=\"meta " << (run.resultCode == 0 ? "ok" : "bad") << "\">";
    for (std::size_t i = 0; i < run.finalMessage.size(); ++i) {
      out << (i ? "<br/>" : "") << esc(run.finalMessage[i]);
    }
    if (run.resultCode != 0) out << " (result code " << run.resultCode << ")";
    out << "</p>\n";
  }
  out << "</header>\n";
}

void writeWarnings(const std::vector<ResultWarning>& warnings, std::ostream& out) {
  // An empty list writes nothing, so there is never an empty list element.
  if (warnings.empty()) return;
  out << "<ul class=\"warnings\">\n";
  for (const ResultWarning& w : warnings) out << "<li>" << esc(w.text) << "</li>\n";
  out << "</ul>\n";
}

// Completed in green, skipped plain, anything else in red.
const char* outcomeClass(const CollectedAnalysis& a) {
  if (a.outcome == ResultOutcome::Completed) return "ok";
  return a.outcome == ResultOutcome::Skipped ? "" : "bad";
}

// A group of 0 means no pile holds this extreme, which gives a dash. Otherwise the cell shows the
// value, then the unit, then the pile's number in words.
std::string atPile(double v, int group, const std::string& unit) {
  if (group == 0) return "\u2013";
  return value(v) + " " + esc(unit) + " (pile " + std::to_string(group) + ")";
}

// Only load cases and combinations get a row here; any other kind of analysis appears only in its
// own section. When there are none, the section holds a sentence and the run's warnings, and the
// function returns early.
void writeSummary(const CollectedRun& run, std::ostream& out) {
  out << "<section id=\"summary\">\n<h2>Summary</h2>\n";
  const bool any =
      std::any_of(run.analyses.begin(), run.analyses.end(), [](const CollectedAnalysis& a) {
        return a.kind == ResultKind::LoadCase || a.kind == ResultKind::Combination;
      });
  if (!any) {
    out << "<p>The run reported no load case and no combination.</p>\n";
    writeWarnings(run.runWarnings, out);
    out << "</section>\n";
    return;
  }
  const std::string& L = run.lengthUnit;
  const std::string& F = run.forceUnit;
  // Indexed by component: the first three are lengths and the last three are rotations, so k < 3
  // picks the length unit and the rest show RAD.
  const char* const kCap[] = {"cap X", "cap Y", "cap Z", "rotation X", "rotation Y", "rotation Z"};
  out << "<table class=\"summary\">\n<tr><th class=\"text\">analysis</th>"
      << "<th class=\"text\">outcome</th>";
  for (std::size_t k : componentsOf(run)) {
    out << "<th>" << kCap[k] << "<br/>[" << (k < 3 ? esc(L) : std::string("RAD")) << "]</th>";
  }
  out << "<th>largest compression<br/>at a head</th><th>largest tension<br/>at a head</th>"
      << "<th>largest lateral shear<br/>at a head</th><th>largest moment<br/>along the piles</th>"
      << "<th class=\"text\">warnings</th></tr>\n";
  for (const CollectedAnalysis& a : run.analyses) {
    if (a.kind != ResultKind::LoadCase && a.kind != ResultKind::Combination) continue;
    out << "<tr><td class=\"text\">" << esc(titleOf(a)) << "</td><td class=\"text "
        << outcomeClass(a) << "\">" << esc(outcomeWords(a)) << "</td>";
    for (std::size_t k : componentsOf(run)) {
      // An analysis without cap results shows a dash in each displacement cell.
      out << "<td>" << (a.hasCap ? value(a.displacement[k]) : "\u2013") << "</td>";
    }
    if (reported(a)) {
      const PileExtremes x = pileExtremesOf(a);
      out << "<td>" << atPile(x.compression, x.compressionGroup, F) << "</td><td>"
          << atPile(x.tension, x.tensionGroup, F) << "</td><td>" << atPile(x.shear, x.shearGroup, F)
          << "</td><td>";
      // The largest moment also gives the depth below the head where it occurs. A zero group means
      // no pile produced it.
      if (x.momentGroup != 0) {
        out << value(x.moment) << " " << esc(momentUnit(run)) << " (pile " << x.momentGroup << ", "
            << value(x.momentDepth) << " " << esc(L) << " below the head)";
      } else {
        out << "\u2013";
      }
      out << "</td>";
    } else {
      // An unreported analysis still fills the four extreme columns with dashes, which keeps the
      // row as wide as the heading.
      out << "<td>\u2013</td><td>\u2013</td><td>\u2013</td><td>\u2013</td>";
    }
    out << "<td class=\"text\">" << esc(warningCounts(a.warnings)) << "</td></tr>\n";
  }
  out << "</table>\n<p class=\"note\">Head forces are the piles' reactions on the cap in the "
         "piles' local axes: a negative axial force is a pile in compression. The largest "
         "moment is the resultant of both directions over every node of every pile.</p>\n";
  if (!run.runWarnings.empty()) {
    out << "<h3>Warnings of the run</h3>\n";
    writeWarnings(run.runWarnings, out);
  }
  out << "</section>\n";
}

// ---- Drawings of the group ---------------------------------------------------------------

// A view of the group: horizontal u and vertical v (downward on the page) from global X, Y, Z.
struct View {
  int u;  // component index of the horizontal axis (1 Y)
  int v;  // component index of the vertical axis (2 Z in plan, 0 X in elevation)
  // The axis letters used in the axis labels and in the load text.
  const char* uName;
  const char* vName;
};

// A bounding box in model units. A point with a NaN or infinite coordinate is skipped. The first
// finite point sets all four bounds, and later points only widen them; until then `seen` is false
// and the bounds stay 0.
struct Box {
  double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
  bool seen = false;
  void add(double u, double v) {
    if (!std::isfinite(u) || !std::isfinite(v)) return;
    u0 = seen ? std::min(u0, u) : u;
    u1 = seen ? std::max(u1, u) : u;
    v0 = seen ? std::min(v0, v) : v;
    v1 = seen ? std::max(v1, v) : v;
    seen = true;
  }
};

// The tip lies `length` times `axis` away from the head, one component at a time.
std::array<double, 3> tipOf(const CollectedPileGeometry& p) {
  return {p.head[0] + p.length * p.axis[0], p.head[1] + p.length * p.axis[1],
          p.head[2] + p.length * p.axis[2]};
}

// The highest head is the one with the smallest X, since X points down (the elevation labels it "X
// (down)"). With no piles this gives 0. groupView puts the cap's underside here.
double highestHead(const CollectedGeometry& g) {
  double x = g.piles.empty() ? 0.0 : g.piles.front().head[0];
  for (const CollectedPileGeometry& p : g.piles) x = std::min(x, p.head[0]);
  return x;
}

// The load of `a` in the view: the arrow of its force components in the plane of the view, with
// the force and the moment about the axis normal to the view in words.
void drawLoad(Svg& svg, const CollectedRun& run, const CollectedAnalysis& a, const View& view,
              double ou, double ov, double width, double height) {
  // fu and fv are the load components along the view's horizontal and vertical axes. In plan this
  // is Y and Z; in elevation it is Y and X.
  const double fu = a.load[static_cast<std::size_t>(view.u)];
  const double fv = a.load[static_cast<std::size_t>(view.v)];
  const double h = std::hypot(fu, fv);
  if (h > 0.0) {
    // The arrow ends at the origin, where the load acts; its tail stays in the picture.
    const double du = -fu / h;
    const double dv = -fv / h;
    // The length starts at 28% of the smaller side and is cut so the tail stays 4 px inside the
    // left, right and bottom edges, and 40 px below the top to keep clear of the title and load
    // text. For example, a 420 by 380 picture gives 106.4 px, but with the origin at ou = 30 and a
    // force pointing right (du = -1) the length becomes 26.
    double length = 0.28 * std::min(width, height);
    if (du < -1e-9) length = std::min(length, (ou - 4.0) / -du);
    if (du > 1e-9) length = std::min(length, (width - 4.0 - ou) / du);
    if (dv < -1e-9) length = std::min(length, (ov - 40.0) / -dv);
    if (dv > 1e-9) length = std::min(length, (height - 4.0 - ov) / dv);
    // A length under 12 px is raised to 12 so the arrow head still shows, even if the tail then
    // leaves the picture.
    arrow(svg, ou + std::max(length, 12.0) * du, ov + std::max(length, 12.0) * dv, ou, ov, 9.0,
          "load");
  }
  // The three axis indices add up to 3, so the normal is what is left over. In plan (u 1, v 2) the
  // normal is 0, which is X. In elevation (u 1, v 0) it is 2, which is Z. Its moment is load[3 +
  // normal].
  const int normal = 3 - view.u - view.v;
  const std::string text = "F" + std::string(view.uName) + " " + value(fu) + ", F" + view.vName +
                           " " + value(fv) + " " + run.forceUnit + "; M" + "XYZ"[normal] + " " +
                           value(a.load[static_cast<std::size_t>(3 + normal)]) + " " +
                           momentUnit(run);
  // Placed at y 32, just under the title at y 16 and inside the 70 px top margin that groupView
  // keeps when a load is drawn.
  results::text(svg, 8.0, 32.0, text, Anchor::Start, "load-text");
}

// The ground surface in an elevation: one line across the group when it lies at the same X
// for every pile, else a mark across each pile where it meets the ground.
template <class ToPixelU, class ToPixelV>
void drawGround(Svg& svg, const CollectedGeometry& g, ToPixelU pu, ToPixelV pv, double u0,
                double u1) {
  // With no piles there is nothing to measure the ground from, so nothing is drawn.
  if (g.piles.empty()) return;
  // The ground's X for a pile is its head X plus its `ground` depth. The first pile's value is the
  // reference.
  const double x0 = g.piles.front().head[0] + g.piles.front().ground;
  const bool level = std::all_of(g.piles.begin(), g.piles.end(), [&](const auto& p) {
    // The tolerance is relative: 1e-9 times |x0|, but never less than 1e-9, so a ground at X = 0
    // still compares.
    return std::fabs(p.head[0] + p.ground - x0) <= 1e-9 * std::max(1.0, std::fabs(x0));
  });
  beginGroup(svg, "ground-surface", "ground surface");
  if (level) {
    // The line runs 12 px past the outermost points on both sides, and its label is right-aligned
    // at the right end.
    line(svg, pu(u0) - 12.0, pv(x0), pu(u1) + 12.0, pv(x0), "ground");
    text(svg, pu(u1) + 12.0, pv(x0) - 3.0, "ground", Anchor::End, "ground-text");
  } else {
    for (const CollectedPileGeometry& p : g.piles) {
      // Where the pile crosses the ground: the head moved along the axis to that depth.
      const double along = p.axis[0] > 1e-9 ? p.ground / p.axis[0] : 0.0;
      const double u = p.head[1] + along * p.axis[1];
      line(svg, pu(u) - 8.0, pv(p.head[0] + p.ground), pu(u) + 8.0, pv(p.head[0] + p.ground),
           "ground");
    }
  }
  endGroup(svg);
}

// A plan (seen from above: Y to the right, Z downward) or an elevation (seen from +Z: Y to the
// right, X downward) of the cap and the piles, with the load of `a` when given.
std::string groupView(const CollectedRun& run, const View& view, const char* title,
                      const CollectedAnalysis* a) {
  const CollectedGeometry& g = run.geometry;
  // The vertical axis alone tells the two views apart: Z (2) means plan, and X (0) means
  // elevation.
  const bool plan = view.v == 2;
  const double capTop = highestHead(g) - g.capThickness;
  const double halfL = 0.5 * g.capLength;
  const double halfW = 0.5 * g.capWidth;
  // The plan needs both a length and a width to draw a rectangle. The elevation draws the cap when
  // it has a length or a thickness.
  const bool withCap =
      plan ? (g.capLength > 0.0 && g.capWidth > 0.0) : (g.capLength > 0.0 || g.capThickness > 0.0);
  Box box;
  // The origin is always in the box, so the cross and the load arrow drawn there stay in the
  // picture.
  box.add(0.0, 0.0);
  if (withCap) {
    if (plan) {
      box.add(-halfL, -halfW);
      box.add(halfL, halfW);
    } else {
      // In elevation the cap spans from capTop down to capTop + capThickness, which is the highest
      // head.
      box.add(-halfL, capTop);
      box.add(halfL, capTop + g.capThickness);
    }
  }
  for (const CollectedPileGeometry& p : g.piles) {
    const auto tip = tipOf(p);
    box.add(p.head[static_cast<std::size_t>(view.u)], p.head[static_cast<std::size_t>(view.v)]);
    // An elevation also takes in each tip and each pile's ground point, so whole piles and the
    // ground marks fit.
    if (!plan) {
      box.add(tip[static_cast<std::size_t>(view.u)], tip[static_cast<std::size_t>(view.v)]);
      box.add(p.head[1], p.head[0] + p.ground);
    }
  }
  // In plan the batter is shown by a short stroke toward the tip, a fifth of the cap's size.
  const double span = std::max(box.u1 - box.u0, box.v1 - box.v0);
  // The stroke length is in model units. When all points coincide and the span is 0, it falls back
  // to 0.2.
  const double stroke = 0.2 * (span > 0.0 ? span : 1.0);
  if (plan) {
    for (const CollectedPileGeometry& p : g.piles) {
      // h is the horizontal length of the axis. A vertical pile (h below 1e-9) gets no stroke and
      // does not widen the box.
      const double h = std::hypot(p.axis[1], p.axis[2]);
      if (h < 1e-9) continue;
      box.add(p.head[1] + stroke * p.axis[1] / h, p.head[2] + stroke * p.axis[2] / h);
    }
  }

  const double width = 420.0;
  const double height = plan ? 340.0 : 380.0;
  const double margin = 34.0;
  // Each extent is floored at 1e-9 so that a box flat in one direction does not divide by zero in
  // the scale.
  const double du = std::max(box.u1 - box.u0, 1e-9);
  const double dv = std::max(box.v1 - box.v0, 1e-9);
  // Room at the top for the title, and with a load for its line and its arrow.
  const double top = a != nullptr ? 70.0 : 40.0;
  const double areaU = width - 2 * margin;
  const double areaV = height - top - margin;
  // One scale for both directions keeps the drawing's angles true; the smaller fit wins, and the
  // offsets centre the drawing in the other direction. For example, a plan without a load has
  // areaU = 420 − 68 = 352 and areaV = 340 − 40 − 34 = 266.
  const double scale = std::min(areaU / du, areaV / dv);
  const double offU = margin + 0.5 * (areaU - scale * du);
  const double offV = top + 0.5 * (areaV - scale * dv);
  const auto pu = [&](double u) { return offU + (u - box.u0) * scale; };
  // Pixel v grows downward, as Z in plan and X in elevation do.
  const auto pv = [&](double v) { return offV + (v - box.v0) * scale; };

  Svg svg;
  beginSvg(svg, width, height, title, {{"class", plan ? "plan" : "elevation"}});
  results::text(svg, 8.0, 16.0, title, Anchor::Start, "plot-title");
  if (withCap) {
    if (plan) {
      rect(svg, pu(-halfL), pv(-halfW), scale * g.capLength, scale * g.capWidth, "cap");
    } else {
      rect(svg, pu(-halfL), pv(capTop), scale * g.capLength, scale * g.capThickness, "cap");
    }
  }
  // The ground is drawn after the cap and before the piles, so the piles lie over it.
  if (!plan) drawGround(svg, g, pu, pv, box.u0, box.u1);
  // Pile numbers are written only for a group small enough to be drawn apart, and only in plan.
  const bool labels = static_cast<int>(g.piles.size()) <= kPilesDrawnApart;
  beginGroup(svg, "piles");
  for (std::size_t i = 0; i < g.piles.size(); ++i) {
    const CollectedPileGeometry& p = g.piles[i];
    // An entry standing for several piles says how many in its name.
    const std::string name = "pile " + std::to_string(i + 1) +
                             (p.count > 1 ? " (" + std::to_string(p.count) + " piles)" : "");
    const double hu = pu(p.head[static_cast<std::size_t>(view.u)]);
    const double hv = pv(p.head[static_cast<std::size_t>(view.v)]);
    // data-pile is the entry's number counting from 1, the same number as its label.
    beginGroup(svg, "pile-view", name, {{"data-pile", std::to_string(i + 1)}});
    if (plan) {
      const double h = std::hypot(p.axis[1], p.axis[2]);
      if (h >= 1e-9) {
        // The stroke's model length is turned into pixels with the view's scale, in the direction
        // of the axis's horizontal part.
        line(svg, hu, hv, hu + scale * stroke * p.axis[1] / h, hv + scale * stroke * p.axis[2] / h,
             "batter");
      }
      circle(svg, hu, hv, 4.0, "head");
    } else {
      const auto tip = tipOf(p);
      line(svg, hu, hv, pu(tip[static_cast<std::size_t>(view.u)]),
           pv(tip[static_cast<std::size_t>(view.v)]), "pile");
      circle(svg, hu, hv, 2.5, "head");
    }
    if (labels && plan) {
      results::text(svg, hu + 5.0, hv - 5.0, std::to_string(i + 1), Anchor::Start, "pile-label");
    }
    endGroup(svg);
  }
  endGroup(svg);
  // The origin and the directions of the axes.
  const double ou = pu(0.0);
  const double ov = pv(0.0);
  line(svg, ou - 6.0, ov, ou + 6.0, ov, "origin");
  line(svg, ou, ov - 6.0, ou, ov + 6.0, "origin");
  circle(svg, ou, ov, 3.5, "origin");
  // The axis arrows sit at a fixed place in the lower left corner, whatever the scale. The
  // vertical arrow is marked "(down)" in elevation.
  arrow(svg, 12.0, height - 14.0, 52.0, height - 14.0, 7.0, "axis");
  results::text(svg, 56.0, height - 10.0, view.uName, Anchor::Start, "");
  arrow(svg, 12.0, height - 54.0, 12.0, height - 14.0, 7.0, "axis");
  results::text(svg, 18.0, height - 48.0, std::string(view.vName) + (plan ? "" : " (down)"),
                Anchor::Start, "");
  // The load is drawn only for an analysis that has cap results.
  if (a != nullptr && a->hasCap) drawLoad(svg, run, *a, view, ou, ov, width, height);
  endSvg(svg);
  return svg.text;
}

// Returns an empty string when there are no piles. A two-dimensional run gets no plan; the
// elevation is always drawn. A null `a` draws the group without a load.
std::string groupDrawings(const CollectedRun& run, const CollectedAnalysis* a) {
  if (run.geometry.piles.empty()) return "";
  std::string s = "<div class=\"figures\">\n";
  if (run.analysisType != 2) {
    s += groupView(run, {1, 2, "Y", "Z"}, "Plan, seen from above", a);
  }
  s += groupView(run, {1, 0, "Y", "X"}, "Elevation, seen from +Z", a);
  s += "</div>\n";
  return s;
}

// ---- Values along the piles ------------------------------------------------------------

struct AlongPlot {
  int column;  // the quantity plotted, or the deflection whose slope is plotted
  // When true, the values are the slope of the deflection in `column` instead of the column
  // itself.
  bool slope;
  std::string name;  // as the axis names it
};

// The slope of the deflection at every node: central differences inside, one-sided at the ends.
std::vector<double> slopeOf(const CollectedPile& p, int column) {
  const std::size_t n = p.nodes.size();
  // The result starts as NaN at every node. With fewer than two nodes, or a spacing that is not
  // positive (NaN included), it stays that way. For example, spacing 2 and deflections 0, 1, 4
  // give slopes (1−0)/2 = 0.5, (4−0)/4 = 1 and (4−1)/2 = 1.5.
  std::vector<double> s(n, std::nan(""));
  if (n < 2 || !(p.spacing > 0.0)) return s;
  const auto y = [&](std::size_t k) { return p.nodes[k][static_cast<std::size_t>(column - 1)]; };
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t lo = k == 0 ? 0 : k - 1;
    const std::size_t hi = k + 1 == n ? n - 1 : k + 1;
    s[k] = (y(hi) - y(lo)) / (static_cast<double>(hi - lo) * p.spacing);
  }
  return s;
}

// `column` counts from 1, as in AlongPileRow indexing below.
std::vector<double> valuesOf(const CollectedPile& p, const AlongPlot& q) {
  if (q.slope) return slopeOf(p, q.column);
  std::vector<double> v;
  v.reserve(p.nodes.size());
  for (const AlongPileRow& row : p.nodes) v.push_back(row[static_cast<std::size_t>(q.column - 1)]);
  return v;
}

// Colours cycle every 10 series, and the dash pattern changes every 10 over three patterns.
// Indices 0 to 9 are solid, 10 to 19 add d1, 20 to 29 add d2, and 30 is solid again. For example,
// 23 gives "c3 d2".
std::string seriesClass(std::size_t index) {
  std::string cls = "c" + std::to_string(index % 10);
  if (index / 10 % 3 != 0) cls += " d" + std::to_string(index / 10 % 3);
  return cls;
}

constexpr double kCrowdTolerance = 0.25;

// One plot of one quantity down the piles. Each pile is a series of (value, k × spacing) points,
// with depth growing downward. When there are more piles than kPilesDrawnApart, every curve is
// grey and the piles holding the largest and smallest value are drawn again in colour on top.
std::string alongPlot(const CollectedRun& run, const CollectedAnalysis& a, const AlongPlot& q,
                      const std::vector<const CollectedPile*>& piles) {
  PlotSetup setup;
  setup.title = q.name;
  setup.xLabel = q.name + (q.slope ? " [RAD]" : unitOfColumn(run, q.column));
  setup.yLabel = "distance from the head [" + run.lengthUnit + "]";
  setup.width = 224.0;
  setup.height = 320.0;
  setup.yDown = true;
  setup.xWithZero = true;
  setup.yWithZero = true;
  // crowd decides both the grey class and the simplification tolerance for every series.
  const bool crowd = static_cast<int>(piles.size()) > kPilesDrawnApart;
  const CollectedPile* largest = nullptr;
  const CollectedPile* smallest = nullptr;
  double hi = 0.0, lo = 0.0;
  for (std::size_t i = 0; i < piles.size(); ++i) {
    const CollectedPile& p = *piles[i];
    const std::vector<double> v = valuesOf(p, q);
    PlotSeries& s = setup.series.emplace_back();
    s.name = "pile " + std::to_string(p.group);
    s.cls = crowd ? "crowd" : seriesClass(i);
    // A crowd of grey curves is drawn to a quarter of a pixel, which keeps the page of a large
    // group a third of its size; fewer piles keep every node.
    s.tolerance = crowd ? kCrowdTolerance : 0.0;
    s.inLegend = false;
    s.attributes = {{"data-pile", std::to_string(p.group)}};
    for (std::size_t k = 0; k < v.size(); ++k) {
      s.points.push_back({v[k], static_cast<double>(k) * p.spacing});
      // A NaN point stays in the series but never takes part in the extremes.
      if (std::isnan(v[k])) continue;
      // The comparisons are strict, so on a tie the first pile to reach the extreme keeps it.
      if (largest == nullptr || v[k] > hi) {
        hi = v[k];
        largest = &p;
      }
      if (smallest == nullptr || v[k] < lo) {
        lo = v[k];
        smallest = &p;
      }
    }
  }
  // When every value is NaN no extreme pile was found, and nothing is highlighted.
  if (crowd && largest != nullptr) {
    // The piles of the extremes drawn again over the crowd, named in the legend.
    const std::pair<const CollectedPile*, const char*> marked[] = {{largest, "largest"},
                                                                   {smallest, "smallest"}};
    for (std::size_t m = 0; m < 2; ++m) {
      // When one pile holds both extremes it is drawn once and named "largest and smallest".
      if (m == 1 && smallest == largest) break;
      const CollectedPile& p = *marked[m].first;
      const std::vector<double> v = valuesOf(p, q);
      PlotSeries& s = setup.series.emplace_back();
      const bool both = m == 0 && smallest == largest;
      s.name = "pile " + std::to_string(p.group) + " (" +
               (both ? "largest and smallest" : marked[m].second) + ")";
      // Red (c1) for the largest and blue (c0) for the smallest, as the legend of pileLegend says.
      s.cls = m == 0 ? "c1" : "c0";
      s.attributes = {{"data-highlight", marked[m].second}};
      for (std::size_t k = 0; k < v.size(); ++k) {
        s.points.push_back({v[k], static_cast<double>(k) * p.spacing});
      }
    }
  }
  Svg svg;
  // The data attribute names the quantity by its key; a slope plot prefixes it with "slope:".
  std::string quantity = q.slope ? "slope:" + std::string(quantityOfColumn(q.column)->key)
                                 : quantityOfColumn(q.column)->key;
  svg.text += "<div class=\"along\" data-quantity=\"" + esc(quantity) + "\" data-analysis=\"" +
              esc(analysisLabel(a)) + "\">\n";
  drawPlot(svg, setup);
  svg.text += "</div>\n";
  return svg.text;
}

// The legend of the piles' curves, shared by the plots of an analysis.
std::string pileLegend(const std::vector<const CollectedPile*>& piles) {
  std::string s = "<p class=\"legend note\">";
  // Above kPilesDrawnApart piles there is no key per pile, only the note about grey and
  // highlighted curves. Otherwise pile i gets seriesClass(i), the same class alongPlot gives the
  // i-th entry of this vector, so the keys match the curves.
  if (static_cast<int>(piles.size()) > kPilesDrawnApart) {
    s += "Every pile of the " + std::to_string(piles.size()) +
         " is drawn in grey; in each plot the piles of the largest (red) and the smallest "
         "(blue) value are drawn over them. Hover over a curve for its pile.</p>\n";
    return s;
  }
  for (std::size_t i = 0; i < piles.size(); ++i) {
    s += "<span><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"22\" height=\"8\" "
         "viewBox=\"0 0 22 8\"><line x1=\"1\" y1=\"4\" x2=\"21\" y2=\"4\" class=\"key " +
         seriesClass(i) + "\"/></svg> pile " + std::to_string(piles[i]->group) + "</span>";
  }
  s += "<br/>A later pile is drawn over an earlier one: piles with the same values show one "
       "curve. Hover over a curve for its pile.</p>\n";
  return s;
}

// Only piles with a nonzero group and at least one node are plotted. A direction is skipped
// entirely when no pile has its deflection column, whatever else it has. Inside a direction, each
// of the five plots appears only when some pile has its column. The slope plot uses the deflection
// column, so it appears whenever the deflection does.
void writeAlongPiles(const CollectedRun& run, const CollectedAnalysis& a, std::ostream& out) {
  std::vector<const CollectedPile*> piles;
  for (const CollectedPile& p : a.piles) {
    if (p.group != 0 && !p.nodes.empty()) piles.push_back(&p);
  }
  if (piles.empty()) return;
  const auto has = [&](int column) {
    for (const CollectedPile* p : piles) {
      if (p->columns[static_cast<std::size_t>(column - 1)]) return true;
    }
    return false;
  };
  struct Direction {
    const char* heading;
    int deflection, moment, shear, reaction;
    const char *d, *m, *v, *r;
  };
  const Direction directions[] = {
      {"In the local x-y plane", 2, 9, 12, 15, "deflection y", "moment Z", "shear Y",
       "soil reaction Y"},
      {"In the local x-z plane", 3, 10, 13, 16, "deflection z", "moment Y", "shear Z",
       "soil reaction Z"},
  };
  // The legend is written once for the analysis; every plot below shares its colours.
  out << "<h3>Along the piles</h3>\n" << pileLegend(piles);
  for (const Direction& d : directions) {
    if (!has(d.deflection)) continue;
    out << "<p class=\"note\">" << d.heading << " (slope: the change of the deflection along "
        << "the pile, by differences between nodes)</p>\n<div class=\"figures\">\n";
    const AlongPlot plots[] = {{d.deflection, false, d.d},
                               {d.deflection, true, std::string("slope of ") + d.d},
                               {d.moment, false, d.m},
                               {d.shear, false, d.v},
                               {d.reaction, false, d.r}};
    for (const AlongPlot& q : plots) {
      if (has(q.column)) out << alongPlot(run, a, q, piles);
    }
    out << "</div>\n";
  }
}

// ---- The pile heads ----------------------------------------------------------------------

void writeHeadTable(const CollectedRun& run, const CollectedAnalysis& a, std::ostream& out) {
  // Written only when the analysis is reported. heads[0..5] are the displacement headings and
  // heads[6..11] are the force headings, and componentsOf picks from both. A two-dimensional run
  // thus shows x, y and rot z, then axial, shear y and moment z.
  if (!reported(a)) return;
  const std::string L = "[" + esc(run.lengthUnit) + "]";
  const std::string F = "[" + esc(run.forceUnit) + "]";
  const std::string M = "[" + esc(momentUnit(run)) + "]";
  const std::string S = "[" + esc(run.forceUnit) + "/" + esc(run.lengthUnit) + "\u00B2]";
  const std::string heads[] = {"x " + L,       "y " + L,      "z " + L,        "rot x [RAD]",
                               "rot y [RAD]",  "rot z [RAD]", "axial " + F,    "shear y " + F,
                               "shear z " + F, "torque " + M, "moment y " + M, "moment z " + M};
  const std::vector<std::size_t> components = componentsOf(run);
  out << "<h3>Pile heads, local axes</h3>\n<table class=\"heads\">\n<tr><th>pile</th>";
  for (std::size_t k : components) out << "<th>" << heads[k] << "</th>";
  for (std::size_t k : components) out << "<th>" << heads[6 + k] << "</th>";
  out << "<th>stress " << S << "</th></tr>\n";
  for (const CollectedPile& p : a.piles) {
    // Unreported slots get no row, so rows follow the reported piles in slot order.
    if (p.group == 0) continue;
    out << "<tr><td>" << p.group << "</td>";
    for (std::size_t k : components) out << "<td>" << value(p.local.displacement[k]) << "</td>";
    for (std::size_t k : components) out << "<td>" << value(p.local.force[k]) << "</td>";
    out << "<td>" << value(p.local.stress) << "</td></tr>\n";
  }
  out << "</table>\n<p class=\"note\">Displacements of the heads and the piles' reactions on the "
         "cap (a negative axial force is a pile in compression); the values in global axes are "
         "in the JSON file of the run.</p>\n";
}

// The section id counts analyses from 1 in the order of the run. Only load cases and combinations
// show an outcome in the heading. Cap results gate both the origin table and the drawings. Then
// come warnings, drawings, plots along the piles and the head table, in that order.
void writeAnalysis(const CollectedRun& run, const CollectedAnalysis& a, std::size_t index,
                   std::ostream& out) {
  out << "<section class=\"analysis\" id=\"analysis-" << index + 1 << "\">\n<h2>"
      << esc(titleOf(a));
  if (a.kind == ResultKind::LoadCase || a.kind == ResultKind::Combination) {
    out << ": <span class=\"" << outcomeClass(a) << "\">" << esc(outcomeWords(a)) << "</span>";
  }
  out << "</h2>\n";
  if (!a.loadType.empty()) out << "<p class=\"meta\">Load type: " << esc(a.loadType) << "</p>\n";
  if (a.hasCap) {
    const std::string L = esc(run.lengthUnit);
    const std::string F = esc(run.forceUnit);
    const std::string M = esc(momentUnit(run));
    const char* const kAxes[] = {"X", "Y", "Z", "about X", "about Y", "about Z"};
    const std::vector<std::size_t> components = componentsOf(run);
    out << "<table class=\"origin\">\n<tr><th class=\"text\">at the origin</th>";
    for (std::size_t k : components) out << "<th>" << kAxes[k] << "</th>";
    out << "</tr>\n<tr><td class=\"text\">load [" << F << "], [" << M << "]</td>";
    for (std::size_t k : components) out << "<td>" << value(a.load[k]) << "</td>";
    out << "</tr>\n<tr><td class=\"text\">cap displacement [" << L << "], [RAD]</td>";
    for (std::size_t k : components) out << "<td>" << value(a.displacement[k]) << "</td>";
    out << "</tr>\n</table>\n";
  }
  writeWarnings(a.warnings, out);
  if (a.hasCap) out << groupDrawings(run, &a);
  writeAlongPiles(run, a, out);
  writeHeadTable(run, a, out);
  out << "</section>\n";
}

// ---- Curves ------------------------------------------------------------------------------

void writeCurves(const CollectedRun& run, std::ostream& out) {
  // With no curves, the section is left out altogether.
  if (run.curves.empty()) return;
  out << "<section class=\"curves\" id=\"curves\">\n<h2>Curves</h2>\n<div class=\"figures\">\n";
  const std::string& F = run.forceUnit;
  const std::string& L = run.lengthUnit;
  struct Kind {
    CurveKind kind;
    const char* title;
    std::string x, y;
  };
  const Kind kinds[] = {
      {CurveKind::LoadSettlement, "Load-settlement", "settlement [" + L + "]", "load [" + F + "]"},
      {CurveKind::TorqueRotation, "Torque-rotation", "rotation [RAD]",
       "torque [" + momentUnit(run) + "]"},
  };
  // Each of the two kinds gets one plot, with one series per curve of that kind named by its
  // property. A kind with no curves gives no plot.
  for (const Kind& k : kinds) {
    PlotSetup setup;
    setup.title = k.title;
    setup.xLabel = k.x;
    setup.yLabel = k.y;
    setup.width = 360.0;
    setup.height = 300.0;
    setup.xWithZero = setup.yWithZero = true;
    for (const CollectedCurve& c : run.curves) {
      if (c.kind != k.kind) continue;
      PlotSeries& s = setup.series.emplace_back();
      s.name = "property " + std::to_string(c.property);
      s.cls = seriesClass(setup.series.size() - 1);
      for (const auto& p : c.points) s.points.push_back(p);
    }
    if (setup.series.empty()) continue;
    Svg svg;
    drawPlot(svg, setup);
    out << svg.text;
  }
  // The p-y curves: one plot per pile group, one curve per depth.
  std::map<int, PlotSetup> py;
  for (const CollectedCurve& c : run.curves) {
    if (c.kind != CurveKind::PY) continue;
    // std::map keeps the p-y plots in ascending group order. The setup is filled the first time
    // its group is met, and the series classes restart for each group.
    PlotSetup& setup = py[c.group];
    if (setup.series.empty()) {
      setup.title = "p-y curves, pile " + std::to_string(c.group);
      setup.xLabel = "y [" + L + "]";
      setup.yLabel = "p [" + F + "/" + L + "]";
      setup.width = 360.0;
      setup.height = 300.0;
      setup.xWithZero = setup.yWithZero = true;
    }
    PlotSeries& s = setup.series.emplace_back();
    s.name = "depth " + value(c.depth) + " " + L;
    s.cls = seriesClass(setup.series.size() - 1);
    for (const auto& p : c.points) s.points.push_back(p);
  }
  for (const auto& [group, setup] : py) {
    Svg svg;
    drawPlot(svg, setup);
    out << svg.text;
  }
  out << "</div>\n</section>\n";
}

}  // namespace

// Page order: head, summary, the group's drawings without any load, every analysis (envelopes
// included), and then the curves.
void writeResultsHtml(const CollectedRun& run, std::ostream& out) {
  writeHead(run, out);
  writeSummary(run, out);
  // The group section is written only when the geometry has piles, since groupDrawings would
  // otherwise be empty.
  if (!run.geometry.piles.empty()) {
    out << "<section id=\"group\">\n<h2>The group</h2>\n"
        << "<p class=\"note\">The cap is drawn centred on the origin (the cross), its underside "
           "at the highest pile head."
        << (run.analysisType == 2 ? " Each row of the frame is drawn as one pile."
                                  : " In plan a red stroke points from each battered pile's head "
                                    "toward its tip.")
        << "</p>\n"
        << groupDrawings(run, nullptr) << "</section>\n";
  }
  // The position in run.analyses gives each section its id, so ids stay unique even when two
  // analyses share a label.
  for (std::size_t i = 0; i < run.analyses.size(); ++i) writeAnalysis(run, run.analyses[i], i, out);
  writeCurves(run, out);
  out << "</body>\n</html>\n";
}

// Collects the same page as writeResultsHtml in a string.
std::string resultsHtml(const CollectedRun& run) {
  std::ostringstream out;
  writeResultsHtml(run, out);
  return out.str();
}

}  // namespace tavro::results
