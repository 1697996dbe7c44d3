#include "results/results_json.h"

#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

namespace tavro::results {
namespace {

using nlohmann::ordered_json;

// JSON has no NaN or infinity: a value the run could not write as a number is null.
ordered_json num(double v) {
  if (!std::isfinite(v)) return nullptr;
  return v;
}

const char* kindName(AnalysisKind kind) {
  switch (kind) {
    case AnalysisKind::LoadCase: return "loadCase";
    case AnalysisKind::Combination: return "combination";
    case AnalysisKind::CaseEnvelope: return "loadCaseEnvelope";
    case AnalysisKind::CombinationEnvelope: return "combinationEnvelope";
  }
  return "loadCase";
}

const char* outcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::NotFinished: return "notFinished";
    case Outcome::Completed: return "completed";
    case Outcome::Partial: return "partial";
    case Outcome::NoCapConvergence: return "noConvergenceOnCap";
    case Outcome::NoPileConvergence: return "noConvergenceOnPiles";
    case Outcome::Singular: return "singularStiffnessMatrix";
    case Outcome::Skipped: return "skipped";
    case Outcome::ForceZero: return "noLoadInItsDirection";
  }
  return "notFinished";
}

const char* warningName(WarningKind kind) {
  switch (kind) {
    case WarningKind::Bearing: return "bearing";
    case WarningKind::PullOut: return "pullOut";
    case WarningKind::Torsion: return "torsion";
    case WarningKind::NonClosure: return "nonClosure";
    case WarningKind::PlasticHinge: return "plasticHinge";
    case WarningKind::Other: return "other";
  }
  return "other";
}

ordered_json named(const Values6& v, const char* const (&names)[6]) {
  ordered_json o = ordered_json::object();
  for (int i = 0; i < 6; ++i) o[names[i]] = num(v[i]);
  return o;
}

constexpr const char* kDisplacementNames[6] = {"x", "y", "z", "rotationX", "rotationY",
                                                "rotationZ"};
constexpr const char* kForceNames[6] = {"x", "y", "z", "momentX", "momentY", "momentZ"};

ordered_json pileTopJson(const PileTopValues& p) {
  return {{"displacement", named(p.displacement, kDisplacementNames)},
          {"force", named(p.force, kForceNames)},
          {"stress", num(p.stress)}};
}

ordered_json warningsJson(const std::vector<Warning>& warnings) {
  ordered_json list = ordered_json::array();
  for (const Warning& w : warnings) {
    ordered_json o = {{"kind", warningName(w.kind)}};
    o["pile"] = w.group > 0 ? ordered_json(w.group) : ordered_json(nullptr);
    o["text"] = w.text;
    list.push_back(o);
  }
  return list;
}

ordered_json extremesJson(const std::vector<Extreme>& extremes) {
  ordered_json list = ordered_json::array();
  for (const Extreme& e : extremes) {
    const Quantity* q = quantityOfColumn(e.column);
    list.push_back({{"quantity", q->key},
                    {"unit", e.unit},
                    {"value", num(e.value)},
                    {"pile", e.group},
                    {"depth", num(e.depth)}});
  }
  return list;
}

ordered_json alongJson(const AlongPile& table) {
  ordered_json quantities = ordered_json::array();
  for (std::size_t k = 0; k < table.columns.size(); ++k) {
    const Quantity* q = quantityOfColumn(table.columns[k]);
    if (q == nullptr) continue;
    quantities.push_back({{"quantity", q->key}, {"unit", table.units[k]}});
  }
  ordered_json nodes = ordered_json::array();
  for (std::size_t n = 0; n < table.depth.size(); ++n) {
    ordered_json node = {{"depth", num(table.depth[n])}};
    for (std::size_t k = 0; k < table.columns.size(); ++k) {
      const Quantity* q = quantityOfColumn(table.columns[k]);
      if (q != nullptr) node[q->key] = num(table.values[n][k]);
    }
    nodes.push_back(node);
  }
  return {{"pile", table.group}, {"quantities", quantities}, {"nodes", nodes}};
}

ordered_json analysisJson(const AnalysisResults& a) {
  ordered_json o = {{"kind", kindName(a.kind)}, {"number", a.number}, {"name", a.name}};
  if (a.kind == AnalysisKind::LoadCase) o["loadType"] = a.loadType;
  ordered_json outcome = {{"status", outcomeName(a.outcome)}, {"text", a.outcomeText}};
  if (a.outcome == Outcome::Partial) outcome["percentOfLoad"] = num(a.percentOfLoad);
  o["outcome"] = outcome;
  if (a.hasCap) {
    o["cap"] = {{"load", named(a.load, kForceNames)},
                {"displacement", named(a.displacement, kDisplacementNames)}};
  } else {
    o["cap"] = nullptr;
  }
  ordered_json piles = ordered_json::array();
  for (const PileTop& p : a.piles) {
    piles.push_back({{"pile", p.group}, {"global", pileTopJson(p.global)},
                     {"local", pileTopJson(p.local)}});
  }
  o["piles"] = piles;
  o["extremesAlongPiles"] = {{"maximum", extremesJson(a.maxima)},
                             {"minimum", extremesJson(a.minima)}};
  o["warnings"] = warningsJson(a.warnings);
  // The bulk of an analysis, last, so that it can be written table by table.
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

void writeAnalysis(std::ostream& out, const AnalysisResults& a, const std::string& pad) {
  writeWithLastArray(out, analysisJson(a), a.along.size(), pad,
                     [&](std::size_t i, const std::string& inner) {
                       writeIndented(out, alongJson(a.along[i]).dump(2, ' ', false, kReplace),
                                     inner);
                     });
}

const char* unitSystemName(const std::string& echo) {
  if (echo == "ENGL") return "english";
  if (echo == "METR") return "si";
  if (echo.empty()) return "unknown";
  return "user";
}

}  // namespace

void writeResultsJson(const RunResults& run, std::ostream& out) {
  ordered_json o;
  o["input"] = run.input;
  o["title"] = run.title;
  o["version"] = run.version;
  o["analysisType"] = run.analysisType == 2   ? "twoDimensional"
                      : run.analysisType == 3 ? "threeDimensional"
                                              : "unknown";
  const std::string& F = run.forceUnit;
  const std::string& L = run.lengthUnit;
  o["units"] = {{"system", unitSystemName(run.unitSystem)},
                {"force", F},
                {"length", L},
                {"moment", F.empty() ? "" : F + "-" + L},
                {"stress", F.empty() ? "" : F + "/" + L + "**2"},
                {"rotation", "RAD"}};
  o["resultCode"] = run.resultCode;
  o["finalMessage"] = run.finalMessage;
  o["everyAnalysisCompleted"] = run.resultCode == 0 && !someAnalysisIncomplete(run);
  o["warnings"] = warningsJson(run.runWarnings);
  o["analyses"] = ordered_json::array();
  writeWithLastArray(out, o, run.analyses.size(), "",
                     [&](std::size_t i, const std::string& inner) {
                       writeAnalysis(out, run.analyses[i], inner);
                     });
  out << "\n";
}

std::string resultsJson(const RunResults& run) {
  std::ostringstream out;
  writeResultsJson(run, out);
  return out.str();
}

}  // namespace tavro::results
