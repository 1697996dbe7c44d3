#include "results/results_json.h"

#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "results/results_json_words.h"

namespace tavro::results {
namespace {

using nlohmann::ordered_json;

// JSON has no NaN or infinity: a value the run could not write as a number is null.
ordered_json num(double v) {
  if (!std::isfinite(v)) return nullptr;
  return v;
}

ordered_json named(const Vector6& v, const char* const (&names)[6]) {
  ordered_json o = ordered_json::object();
  for (int i = 0; i < 6; ++i) o[names[i]] = num(v[i]);
  return o;
}

ordered_json pileTopJson(const PileHeadValues& p) {
  return {{"displacement", named(p.displacement, kDisplacementKeys)},
          {"force", named(p.force, kForceKeys)},
          {"stress", num(p.stress)}};
}

ordered_json warningsJson(const std::vector<ResultWarning>& warnings) {
  ordered_json list = ordered_json::array();
  for (const ResultWarning& w : warnings) {
    ordered_json o = {{"kind", wordOf(kWarningWords, w.kind)}};
    o["pile"] = w.group > 0 ? ordered_json(w.group) : ordered_json(nullptr);
    o["text"] = w.text;
    list.push_back(o);
  }
  return list;
}

ordered_json extremesJson(const CollectedRun& run, const std::vector<Extreme>& extremes) {
  ordered_json list = ordered_json::array();
  for (const Extreme& e : extremes) {
    list.push_back({{"quantity", quantityOfColumn(e.column)->key},
                    {"unit", run.columnUnits[e.column - 1]},
                    {"value", num(e.value)},
                    {"pile", e.group},
                    {"depth", num(e.depth)}});
  }
  return list;
}

// One pile's values at every node, the quantities it has values for.
ordered_json alongJson(const CollectedRun& run, const CollectedPile& p) {
  ordered_json quantities = ordered_json::array();
  for (const Quantity& q : results::quantities()) {
    if (!p.columns[q.column - 1]) continue;
    quantities.push_back({{"quantity", q.key}, {"unit", run.columnUnits[q.column - 1]}});
  }
  ordered_json nodes = ordered_json::array();
  for (std::size_t k = 0; k < p.nodes.size(); ++k) {
    ordered_json node = {{"depth", num(static_cast<double>(k) * p.spacing)}};
    for (const Quantity& q : results::quantities()) {
      if (p.columns[q.column - 1]) node[q.key] = num(p.nodes[k][q.column - 1]);
    }
    nodes.push_back(std::move(node));
  }
  return {{"pile", p.group}, {"quantities", quantities}, {"nodes", nodes}};
}

ordered_json analysisJson(const CollectedRun& run, const CollectedAnalysis& a) {
  ordered_json o = {
      {"kind", wordOf(kResultKindWords, a.kind)}, {"number", a.number}, {"name", a.name}};
  if (a.kind == ResultKind::LoadCase) o["loadType"] = a.loadType;
  ordered_json outcome = {{"status", wordOf(kOutcomeWords, a.outcome)}, {"text", a.outcomeText}};
  if (a.outcome == ResultOutcome::Partial) outcome["percentOfLoad"] = num(a.percentOfLoad);
  o["outcome"] = outcome;
  if (a.hasCap) {
    o["cap"] = {{"load", named(a.load, kForceKeys)},
                {"displacement", named(a.displacement, kDisplacementKeys)}};
  } else {
    o["cap"] = nullptr;
  }
  ordered_json piles = ordered_json::array();
  for (const CollectedPile& p : a.piles) {
    if (p.group == 0) continue;
    piles.push_back({{"pile", p.group}, {"global", pileTopJson(p.global)},
                     {"local", pileTopJson(p.local)}});
  }
  o["piles"] = piles;
  std::vector<Extreme> maxima, minima;
  alongPileExtremes(a, maxima, minima);
  o["extremesAlongPiles"] = {{"maximum", extremesJson(run, maxima)},
                             {"minimum", extremesJson(run, minima)}};
  o["warnings"] = warningsJson(a.warnings);
  // The bulk of an analysis, last, so that it can be written pile by pile.
  o["alongPile"] = ordered_json::array();
  return o;
}

constexpr auto kReplace = ordered_json::error_handler_t::replace;

// Writes `text` with `pad` after every line end, so that it nests at that depth.
void writeIndented(std::ostream& out, const std::string& text, const std::string& pad) {
  for (char c : text) {
    out << c;
    if (c == '\n') out << pad;
  }
}

// Writes `object`, whose last member is an empty array, nested at `pad`, with the `count`
// elements that `element(i, padOfTheElement)` writes in place of that array: the text the
// library writes for the whole, without holding the whole in memory.
template <class Element>
void writeWithLastArray(std::ostream& out, const ordered_json& object, std::size_t count,
                        const std::string& pad, Element element) {
  std::string head = object.dump(2, ' ', false, kReplace);
  if (count == 0) {
    writeIndented(out, head, pad);
    return;
  }
  head.resize(head.size() - std::string("[]\n}").size());
  writeIndented(out, head, pad);
  out << "[\n";
  const std::string inner = pad + "    ";
  for (std::size_t i = 0; i < count; ++i) {
    out << inner;
    element(i, inner);
    out << (i + 1 < count ? ",\n" : "\n");
  }
  out << pad << "  ]\n" << pad << "}";
}

void writeAnalysis(std::ostream& out, const CollectedRun& run, const CollectedAnalysis& a,
                   const std::string& pad) {
  // The piles with values along them, in pile order.
  std::vector<const CollectedPile*> along;
  for (const CollectedPile& p : a.piles) {
    if (p.group != 0 && !p.nodes.empty()) along.push_back(&p);
  }
  writeWithLastArray(out, analysisJson(run, a), along.size(), pad,
                     [&](std::size_t i, const std::string& inner) {
                       writeIndented(out, alongJson(run, *along[i]).dump(2, ' ', false, kReplace),
                                     inner);
                     });
}

ordered_json axis(const char* quantity, const std::string& unit) {
  return {{"quantity", quantity}, {"unit", unit}};
}

// A curve with its owner (the pile property or the input's curve number; the pile group and
// the depth below the ground of a p-y curve), the quantities and units of its axes, and its
// points as pairs (x, y).
ordered_json curveJson(const CollectedRun& run, const CollectedCurve& c) {
  const std::string& F = run.forceUnit;
  const std::string& L = run.lengthUnit;
  ordered_json o = {{"kind", wordOf(kCurveKindWords, c.kind)}};
  if (c.kind == CurveKind::PY) {
    o["source"] = "generated";
    o["pile"] = c.group;
    o["depth"] = num(c.depth);
    o["x"] = axis("deflection", L);
    o["y"] = axis("soilReaction", F.empty() ? "" : F + "/" + L);
  } else {
    const bool input = c.inputCurve > 0;
    o["source"] = input ? "input" : "generated";
    o[input ? "curve" : "property"] = input ? c.inputCurve : c.property;
    if (c.kind == CurveKind::LoadSettlement) {
      o["x"] = axis("settlement", L);
      o["y"] = axis("load", F);
    } else {
      o["x"] = axis("rotation", "RAD");
      o["y"] = axis("torque", F.empty() ? "" : F + "-" + L);
    }
  }
  ordered_json points = ordered_json::array();
  for (const std::array<double, 2>& p : c.points) points.push_back({num(p[0]), num(p[1])});
  o["points"] = std::move(points);
  return o;
}

ordered_json triple(const std::array<double, 3>& v) {
  return ordered_json::array({num(v[0]), num(v[1]), num(v[2])});
}

// The cap and the piles (the rows of a plane frame) as the input places them, for drawing the
// group.
ordered_json geometryJson(const CollectedGeometry& g) {
  ordered_json piles = ordered_json::array();
  for (std::size_t i = 0; i < g.piles.size(); ++i) {
    const CollectedPileGeometry& p = g.piles[i];
    piles.push_back({{"pile", i + 1},
                     {"head", triple(p.head)},
                     {"axis", triple(p.axis)},
                     {"length", num(p.length)},
                     {"ground", num(p.ground)},
                     {"count", p.count}});
  }
  return {{"cap",
           {{"length", num(g.capLength)},
            {"width", num(g.capWidth)},
            {"thickness", num(g.capThickness)}}},
          {"piles", std::move(piles)}};
}

}  // namespace

void writeResultsJson(const CollectedRun& run, std::ostream& out) {
  ordered_json o;
  o["formatVersion"] = kResultsJsonFormat;
  o["input"] = run.input;
  o["title"] = run.title;
  o["version"] = run.version;
  o["analysisType"] = wordOf(kAnalysisTypeWords, run.analysisType);
  const std::string& F = run.forceUnit;
  const std::string& L = run.lengthUnit;
  o["units"] = {{"system", wordOf(kUnitSystemWords, run.unitsCode)},
                {"force", F},
                {"length", L},
                {"moment", F.empty() ? "" : F + "-" + L},
                {"stress", F.empty() ? "" : F + "/" + L + "**2"},
                {"rotation", "RAD"}};
  o["resultCode"] = run.resultCode;
  o["finalMessage"] = run.finalMessage;
  o["everyAnalysisCompleted"] = run.resultCode == 0 && !someAnalysisIncomplete(run);
  o["warnings"] = warningsJson(run.runWarnings);
  ordered_json curves = ordered_json::array();
  for (const CollectedCurve& c : run.curves) curves.push_back(curveJson(run, c));
  o["curves"] = std::move(curves);
  o["geometry"] = geometryJson(run.geometry);
  o["analyses"] = ordered_json::array();
  writeWithLastArray(out, o, run.analyses.size(), "",
                     [&](std::size_t i, const std::string& inner) {
                       writeAnalysis(out, run, run.analyses[i], inner);
                     });
  out << "\n";
}

std::string resultsJson(const CollectedRun& run) {
  std::ostringstream out;
  writeResultsJson(run, out);
  return out.str();
}

}  // namespace tavro::results
