/*
 * Reads a results JSON document back into a `CollectedRun` by parsing it with a callback. The
 * `Reader` tracks where each finished value sits with a stack of `Frame`s. Each element of a
 * top-level "analyses" array, and each element of an analysis's "alongPile" array, is converted as
 * soon as it ends and then dropped from the parsed tree. An analysis's along-pile entries end
 * before the analysis itself, so they wait in `along_` until `analysisOf` merges them into its
 * pile slots. Once the parse is done, `runFactsOf` reads the top-level facts that remain. Every
 * mismatch throws a `Refusal` with a dotted path; `readResultsJson` catches it, empties the run
 * and returns false.
 */
#include "results/results_json_reader.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/analysis_model.h"
#include "results/results_json.h"
#include "results/results_json_words.h"
#include "results/run_results.h"

namespace tavro::results {
namespace {

using nlohmann::json;

/// What the reader throws to leave a document it refuses; caught before the reader returns.
struct Refusal {
  // The complete message, already prefixed with the path, such as "analyses[0].cap: is an integer
  // where an object belongs".
  std::string message;
};

// An empty `where` stands for the document itself, so no path is put in front of the message.
[[noreturn]] void refuse(const std::string& where, const std::string& what) {
  throw Refusal{where.empty() ? what : where + ": " + what};
}

// Builds dotted paths: ("analyses[0]", "cap") gives "analyses[0].cap", and ("", "title") gives
// "title".
std::string keyPath(const std::string& where, const char* key) {
  return where.empty() ? std::string(key) : where + "." + key;
}

// Unlike `keyPath`, there is no case for an empty `where`: ("curves", 2) gives "curves[2]".
std::string itemPath(const std::string& where, std::size_t i) {
  return where + "[" + std::to_string(i) + "]";
}

// Integers are told apart from other numbers so that a real where an integer belongs reads "is a
// number". Other kinds use the library's type name with its article, giving "a string", "a null",
// "a boolean", "an object" or "an array".
std::string kindOf(const json& v) {
  if (v.is_number_integer() || v.is_number_unsigned()) return "an integer";
  if (v.is_number()) return "a number";
  const std::string name = v.type_name();
  return (name == "object" || name == "array" ? "an " : "a ") + name;
}

[[noreturn]] void wrongType(const std::string& where, const json& v, const char* wanted) {
  refuse(where, "is " + kindOf(v) + " where " + wanted + " belongs");
}

// Returns `v` so the check can wrap a lookup. Some callers also call it on its own, so that a
// non-object is reported at `where` before any member is looked up.
const json& objectAt(const json& v, const std::string& where) {
  if (!v.is_object()) wrongType(where, v, "an object");
  return v;
}

// `objectAt` runs first, so a non-object is reported as the wrong type rather than as a missing
// key. At the top level the message reads "the document lacks", elsewhere "lacks".
const json& member(const json& o, const std::string& where, const char* key) {
  const auto it = objectAt(o, where).find(key);
  if (it == o.end()) {
    refuse(where, std::string(where.empty() ? "the document lacks \"" : "lacks \"") + key + "\"");
  }
  return *it;
}

const json& arrayOf(const json& o, const std::string& where, const char* key) {
  const json& v = member(o, where, key);
  // The wrong type is reported at the member's own path, for example "analyses: is an object where
  // an array belongs".
  if (!v.is_array()) wrongType(keyPath(where, key), v, "an array");
  return v;
}

std::string textOf(const json& v, const std::string& where) {
  if (!v.is_string()) wrongType(where, v, "a text");
  return v.get<std::string>();
}

std::string text(const json& o, const std::string& where, const char* key) {
  return textOf(member(o, where, key), keyPath(where, key));
}

int integerOf(const json& v, const std::string& where) {
  // Non-negative integers can arrive as unsigned values, so they are bounded against INT_MAX here.
  // For example, 4294967296 is refused as out of range. Negative ones are checked against both int
  // bounds below.
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)) {
      refuse(where, "is out of range");
    }
    return static_cast<int>(v.get<std::uint64_t>());
  }
  // A real such as 0.5 fails this test and is reported as "a number where an integer belongs".
  if (!v.is_number_integer()) wrongType(where, v, "an integer");
  const std::int64_t i = v.get<std::int64_t>();
  if (i < INT_MIN || i > INT_MAX) refuse(where, "is out of range");
  return static_cast<int>(i);
}

int integer(const json& o, const std::string& where, const char* key) {
  return integerOf(member(o, where, key), keyPath(where, key));
}

/// A value the writer could not write as a number is null: it reads as NaN, which is written
/// as null again.
double valueOf(const json& v, const std::string& where) {
  if (v.is_null()) return std::numeric_limits<double>::quiet_NaN();
  if (!v.is_number()) wrongType(where, v, "a number or null");
  // Integers in the text are accepted as doubles as well.
  return v.get<double>();
}

double value(const json& o, const std::string& where, const char* key) {
  return valueOf(member(o, where, key), keyPath(where, key));
}

template <class E, std::size_t N>
E word(const json& o, const std::string& where, const char* key, const Word<E> (&words)[N]) {
  // The text is mapped to an enum value through the word table. On failure, every word of the
  // table is listed in table order, separated by commas, for example "none of english, si, user,
  // unknown".
  const std::string w = text(o, where, key);
  E v{};
  if (valueOf(words, w, v)) return v;
  std::string known;
  for (const Word<E>& each : words) known += std::string(known.empty() ? "" : ", ") + each.word;
  refuse(keyPath(where, key), "\"" + w + "\" is none of " + known);
}

Vector6 six(const json& o, const std::string& where, const char* key,
            const char* const (&names)[6]) {
  const std::string at = keyPath(where, key);
  // The six components must be members of one object, read into `out` in the order that `names`
  // gives.
  const json& v = objectAt(member(o, where, key), at);
  Vector6 out{};
  for (int i = 0; i < 6; ++i) out[i] = value(v, at, names[i]);
  return out;
}

/// A pile group named by the file: the slot it takes must be one a run can have.
int pileNumber(const json& o, const std::string& where) {
  const int g = integer(o, where, "pile");
  if (g < 1 || g > kMaxPileGroups) {
    refuse(keyPath(where, "pile"), std::to_string(g) + " is not a pile group (1 to " +
                                       std::to_string(kMaxPileGroups) + ")");
  }
  return g;
}

std::vector<ResultWarning> warningsOf(const json& o, const std::string& where, const char* key) {
  const json& list = arrayOf(o, where, key);
  const std::string at = keyPath(where, key);
  std::vector<ResultWarning> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string w = itemPath(at, i);
    const json& item = objectAt(list[i], w);
    ResultWarning r;
    r.kind = word(item, w, "kind", kWarningWords);
    const json& pile = member(item, w, "pile");
    // A null pile means the warning belongs to no pile and is stored as group 0. Any other pile
    // value only has to be an int.
    r.group = pile.is_null() ? 0 : integerOf(pile, keyPath(w, "pile"));
    r.text = text(item, w, "text");
    out.push_back(std::move(r));
  }
  return out;
}

PileHeadValues headOf(const json& o, const std::string& where, const char* key) {
  const std::string at = keyPath(where, key);
  const json& h = objectAt(member(o, where, key), at);
  // A head holds displacement, force and stress, in that order.
  return {six(h, at, "displacement", kDisplacementKeys), six(h, at, "force", kForceKeys),
          value(h, at, "stress")};
}

/// One element of an analysis's "alongPile": the pile, the quantities it has and their units
/// (which are the run's), and its values at every node, `spacing` apart from the head.
CollectedPile alongPileOf(const json& o, const std::string& where, CollectedRun& run) {
  objectAt(o, where);
  CollectedPile p;
  p.group = pileNumber(o, where);
  const json& list = arrayOf(o, where, "quantities");
  std::vector<const Quantity*> on;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string w = itemPath(keyPath(where, "quantities"), i);
    const json& item = objectAt(list[i], w);
    const std::string key = text(item, w, "quantity");
    const Quantity* q = nullptr;
    // The key is compared with every known quantity. `column` is 1-based, hence the `- 1` below.
    for (const Quantity& each : quantities()) {
      if (key == each.key) q = &each;
    }
    if (q == nullptr) refuse(keyPath(w, "quantity"), "\"" + key + "\" is no quantity along a pile");
    // The `columns` flags double as a record of quantities already seen, so a repeated key in one
    // pile is refused.
    if (p.columns[q->column - 1]) refuse(keyPath(w, "quantity"), "\"" + key + "\" twice");
    p.columns[q->column - 1] = true;
    // The unit goes into the run's shared per-column units, so a later pile that lists the same
    // quantity overwrites it.
    run.columnUnits[q->column - 1] = text(item, w, "unit");
    on.push_back(q);
  }
  const json& nodes = arrayOf(o, where, "nodes");
  // Each row starts as a default `AlongPileRow`; only the columns listed in "quantities" are
  // filled.
  p.nodes.assign(nodes.size(), AlongPileRow{});
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    const std::string w = itemPath(keyPath(where, "nodes"), k);
    const json& node = objectAt(nodes[k], w);
    const double depth = value(node, w, "depth");
    // The depth of node k is k times the spacing: the second node gives it (the first one's
    // depth is 0 unless the spacing is not a number).
    if (k == 0) p.spacing = std::isnan(depth) ? depth : 0.0;
    // Only the first two depths set `spacing`. Later depths must still be a number or null, but
    // they are not compared with k times the spacing.
    if (k == 1) p.spacing = depth;
    for (const Quantity* q : on) p.nodes[k][q->column - 1] = value(node, w, q->key);
  }
  return p;
}

/// An analysis without its "alongPile" elements, which the parse has taken out already and
/// `along` holds.
CollectedAnalysis analysisOf(const json& o, const std::string& where,
                             std::vector<CollectedPile>&& along) {
  objectAt(o, where);
  CollectedAnalysis a;
  // "loadType" is required only for load cases and "percentOfLoad" only for partial outcomes;
  // otherwise those fields keep their defaults.
  a.kind = word(o, where, "kind", kResultKindWords);
  a.number = integer(o, where, "number");
  a.name = text(o, where, "name");
  if (a.kind == ResultKind::LoadCase) a.loadType = text(o, where, "loadType");

  const std::string at = keyPath(where, "outcome");
  const json& outcome = objectAt(member(o, where, "outcome"), at);
  a.outcome = word(outcome, at, "status", kOutcomeWords);
  a.outcomeText = text(outcome, at, "text");
  if (a.outcome == ResultOutcome::Partial) a.percentOfLoad = value(outcome, at, "percentOfLoad");

  const json& cap = member(o, where, "cap");
  // A null cap leaves `load` and `displacement` at their defaults.
  a.hasCap = !cap.is_null();
  if (a.hasCap) {
    const std::string c = keyPath(where, "cap");
    objectAt(cap, c);
    a.load = six(cap, c, "load", kForceKeys);
    a.displacement = six(cap, c, "displacement", kDisplacementKeys);
  }

  // Pile g in slot g - 1; the slots of piles not reported stay empty.
  const json& heads = arrayOf(o, where, "piles");
  for (std::size_t i = 0; i < heads.size(); ++i) {
    const std::string w = itemPath(keyPath(where, "piles"), i);
    objectAt(heads[i], w);
    const int g = pileNumber(heads[i], w);
    // The slot vector grows to the highest pile number seen. With piles 1 and 3, it has three
    // slots and slot 1 keeps group 0.
    if (static_cast<int>(a.piles.size()) < g) a.piles.resize(static_cast<std::size_t>(g));
    CollectedPile& p = a.piles[static_cast<std::size_t>(g) - 1];
    // A non-zero group in the slot means this pile number already appeared in this list.
    if (p.group != 0) refuse(keyPath(w, "pile"), "pile " + std::to_string(g) + " twice");
    p.group = g;
    p.global = headOf(heads[i], w, "global");
    p.local = headOf(heads[i], w, "local");
  }
  // The parse has dropped the elements, so only an array, now empty, is left to check. `along`
  // holds those elements in document order, so `i` is their original index for the messages.
  arrayOf(o, where, "alongPile");  // taken out of the document while it was parsed
  for (std::size_t i = 0; i < along.size(); ++i) {
    const std::string w = keyPath(itemPath(keyPath(where, "alongPile"), i), "pile");
    const int g = along[i].group;
    const std::size_t slot = static_cast<std::size_t>(g) - 1;
    // Values along a pile are accepted only for a slot that a head in "piles" has filled.
    if (a.piles.size() <= slot || a.piles[slot].group == 0) {
      refuse(w, "pile " + std::to_string(g) + " has values along it but no head in \"piles\"");
    }
    CollectedPile& p = a.piles[slot];
    // A second along-pile entry for a pile whose nodes are already filled is refused.
    if (!p.nodes.empty()) refuse(w, "pile " + std::to_string(g) + " twice");
    p.columns = along[i].columns;
    p.spacing = along[i].spacing;
    p.nodes = std::move(along[i].nodes);
  }
  a.warnings = warningsOf(o, where, "warnings");
  // The extremes along the piles are formed from the values again; only their form is read.
  const json& extremes = objectAt(member(o, where, "extremesAlongPiles"),
                                  keyPath(where, "extremesAlongPiles"));
  arrayOf(extremes, keyPath(where, "extremesAlongPiles"), "maximum");
  arrayOf(extremes, keyPath(where, "extremesAlongPiles"), "minimum");
  return a;
}

CollectedCurve curveOf(const json& o, const std::string& where) {
  objectAt(o, where);
  CollectedCurve c;
  c.kind = word(o, where, "kind", kCurveKindWords);
  const std::string source = text(o, where, "source");
  // Only two sources are accepted. A p-y curve must be generated and carries a pile group and a
  // depth. An input curve carries its number, which is 1 or more. A generated curve of another
  // kind carries a property number.
  if (source != "input" && source != "generated") {
    refuse(keyPath(where, "source"), "\"" + source + "\" is none of input, generated");
  }
  if (c.kind == CurveKind::PY) {
    if (source != "generated") refuse(keyPath(where, "source"), "a p-y curve is generated");
    c.group = pileNumber(o, where);
    c.depth = value(o, where, "depth");
  } else if (source == "input") {
    c.inputCurve = integer(o, where, "curve");
    if (c.inputCurve < 1) refuse(keyPath(where, "curve"), "is not a curve number (1 or more)");
  } else {
    c.property = integer(o, where, "property");
  }
  const json& points = arrayOf(o, where, "points");
  c.points.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::string w = itemPath(keyPath(where, "points"), i);
    const json& p = points[i];
    // Each point must be an array of exactly two entries, each a number or null (null reads as
    // NaN).
    if (!p.is_array() || p.size() != 2) wrongType(w, p, "a pair [x, y]");
    c.points.push_back({valueOf(p[0], itemPath(w, 0)), valueOf(p[1], itemPath(w, 1))});
  }
  return c;
}

std::array<double, 3> tripleOf(const json& o, const std::string& where, const char* key) {
  const std::string w = keyPath(where, key);
  const json& v = member(o, where, key);
  // Three values in X, Y, Z order, each a number or null.
  if (!v.is_array() || v.size() != 3) wrongType(w, v, "three values [X, Y, Z]");
  return {valueOf(v[0], itemPath(w, 0)), valueOf(v[1], itemPath(w, 1)),
          valueOf(v[2], itemPath(w, 2))};
}

CollectedGeometry geometryOf(const json& o, const std::string& where) {
  objectAt(o, where);
  CollectedGeometry g;
  const std::string capWhere = keyPath(where, "cap");
  const json& cap = objectAt(member(o, where, "cap"), capWhere);
  g.capLength = value(cap, capWhere, "length");
  g.capWidth = value(cap, capWhere, "width");
  g.capThickness = value(cap, capWhere, "thickness");
  const json& piles = arrayOf(o, where, "piles");
  for (std::size_t i = 0; i < piles.size(); ++i) {
    const std::string w = itemPath(keyPath(where, "piles"), i);
    const json& p = objectAt(piles[i], w);
    // Each pile's number must equal its position plus one, so `g.piles[i]` always describes pile i
    // + 1.
    if (integer(p, w, "pile") != static_cast<int>(i) + 1) {
      refuse(keyPath(w, "pile"), "is not " + std::to_string(i + 1) + ": piles go in order");
    }
    CollectedPileGeometry& out = g.piles.emplace_back();
    out.head = tripleOf(p, w, "head");
    out.axis = tripleOf(p, w, "axis");
    out.length = value(p, w, "length");
    out.ground = value(p, w, "ground");
    out.count = integer(p, w, "count");
  }
  return g;
}

/// The facts of the run at the top of the document, once its analyses are out of it.
void runFactsOf(const json& root, CollectedRun& run) {
  // An empty `where` means the paths below are bare keys, such as "title" and "the document
  // lacks".
  const std::string where;
  run.input = text(root, where, "input");
  run.title = text(root, where, "title");
  run.version = text(root, where, "version");
  run.analysisType = word(root, where, "analysisType", kAnalysisTypeWords);
  const json& units = objectAt(member(root, where, "units"), "units");
  run.unitsCode = word(units, "units", "system", kUnitSystemWords);
  run.forceUnit = text(units, "units", "force");
  run.lengthUnit = text(units, "units", "length");
  run.resultCode = integer(root, where, "resultCode");
  const json& lines = arrayOf(root, where, "finalMessage");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    run.finalMessage.push_back(textOf(lines[i], itemPath("finalMessage", i)));
  }
  const json& completed = member(root, where, "everyAnalysisCompleted");
  // Only the type is checked; the value is not stored, because the header says it is derived again
  // from the analyses.
  if (!completed.is_boolean()) wrongType("everyAnalysisCompleted", completed, "true or false");
  run.runWarnings = warningsOf(root, where, "warnings");
  const json& curves = arrayOf(root, where, "curves");
  for (std::size_t i = 0; i < curves.size(); ++i) {
    run.curves.push_back(curveOf(curves[i], itemPath("curves", i)));
  }
  // Geometry is required and must be an object.
  run.geometry = geometryOf(member(root, where, "geometry"), "geometry");
  // As with "alongPile", the elements were dropped during the parse, so only the key and its array
  // type remain to be checked.
  arrayOf(root, where, "analyses");  // taken out of the document while it was parsed
}

void checkFormatVersion(const json& v) {
  // A newer version is refused with its own message before the lower bound is checked. For
  // example, 2 gives "newer than this tavro reads (1)", and 0 gives "0 is no format version".
  const int version = integerOf(v, "formatVersion");
  if (version > kResultsJsonFormat) {
    refuse("", "written in format version " + std::to_string(version) +
                   ", newer than this tavro reads (" + std::to_string(kResultsJsonFormat) +
                   "): read it with a newer tavro");
  }
  if (version < 1) refuse("formatVersion", std::to_string(version) + " is no format version");
}

/// Where the parse is: per open object or array, whether it is an array, the key last met
/// and the number of its elements that have ended.
struct Frame {
  bool array;
  std::string key;
  // Counts the elements of this container that have ended. Before it is incremented, it is
  // therefore the index of the element that is ending.
  std::size_t items = 0;
};

/// Takes the analyses, and each pile's values along it, out of the document as they end.
class Reader {
 public:
  explicit Reader(CollectedRun& run) : run_(run) {}

  /// False for a value taken out of the document.
  bool event(json::parse_event_t e, const json& parsed) {
    using E = json::parse_event_t;
    switch (e) {
      case E::object_start:
      case E::array_start:
        // Each open container pushes a frame with no key and no finished elements yet.
        frames_.push_back({e == E::array_start, "", 0});
        return true;
      case E::key:
        // Inside an object, the last key names the value that ends next.
        frames_.back().key = parsed.get<std::string>();
        return true;
      case E::object_end:
      case E::array_end:
        // The container's own frame is popped first, so `ends` sees it as an element of its
        // parent.
        frames_.pop_back();
        // Returning false tells the parser to leave this value out of the tree.
        return ends(parsed);
      case E::value:
        return ends(parsed);
    }
    return true;
  }

 private:
  /// `v` has ended inside the open frames.
  bool ends(const json& v) {
    // Nothing is open, so this is the root itself, which is kept.
    if (frames_.empty()) return true;  // the document
    const std::size_t index = frames_.back().items++;
    // A direct member of the root named "formatVersion" is checked as soon as it ends. This
    // refuses a newer file before the analyses that follow the key are converted.
    if (frames_.size() == 1 && frames_[0].key == "formatVersion") checkFormatVersion(v);
    // True only when the root is an object whose current key is "analyses" and whose second frame
    // is an array, that is, inside its elements.
    const bool inAnalyses = frames_.size() >= 2 && !frames_[0].array &&
                            frames_[0].key == "analyses" && frames_[1].array;
    if (!inAnalyses) return true;
    if (frames_.size() == 2) {
      const std::string where = itemPath("analyses", index);
      // `along_` holds exactly this analysis's along-pile entries, which ended inside it. It is
      // cleared after the move so the next analysis starts empty.
      run_.analyses.push_back(analysisOf(v, where, std::move(along_)));
      along_.clear();
      return false;
    }
    // Depth 4 is an element of an "alongPile" array, one level inside an analysis object. That
    // analysis has not ended yet, so `frames_[1].items` is still its index.
    if (frames_.size() == 4 && !frames_[2].array && frames_[2].key == "alongPile" &&
        frames_[3].array) {
      const std::string analysis = itemPath("analyses", frames_[1].items);
      along_.push_back(alongPileOf(v, itemPath(keyPath(analysis, "alongPile"), index), run_));
      return false;
    }
    return true;
  }

  CollectedRun& run_;
  std::vector<Frame> frames_;
  std::vector<CollectedPile> along_;
};

/// A message of the JSON library without its "[json.exception.parse_error.101] " tag.
std::string untagged(const std::string& what) {
  // A message such as "[json.exception.parse_error.101] parse error at ..." becomes "parse error
  // at ...". Messages without the tag are returned unchanged.
  const std::size_t end = what.find("] ");
  return what.rfind("[json.exception.", 0) == 0 && end != std::string::npos
             ? what.substr(end + 2)
             : what;
}

}  // namespace

bool readResultsJson(std::istream& in, CollectedRun& run, std::string& message) {
  // The run is reset first because the reader fills `run` during the parse itself.
  run = CollectedRun{};
  message.clear();
  try {
    Reader reader(run);
    // The callback receives the nesting depth as its first argument; it is ignored here because
    // `Reader` keeps its own frames.
    const json root = json::parse(in, [&](int, json::parse_event_t e, json& parsed) {
      return reader.event(e, parsed);
    });
    if (!root.is_object()) {
      refuse("", "not a results file: the document is " + kindOf(root) + ", not an object");
    }
    // This second check catches a missing "formatVersion" as well as one that did not end as a
    // direct member of an object root during the parse.
    checkFormatVersion(member(root, "", "formatVersion"));
    runFactsOf(root, run);
    return true;
  } catch (const Refusal& r) {
    message = r.message;
  } catch (const json::parse_error& e) {
    // Syntax errors, truncation and trailing text are reported as "not JSON". Other library
    // exceptions keep their own message, without the tag.
    message = "not JSON: " + untagged(e.what());
  } catch (const std::exception& e) {
    message = untagged(e.what());
  }
  // A failure leaves the run empty, whatever the reader had already put into it.
  run = CollectedRun{};
  return false;
}

bool readResultsJsonFile(const std::string& path, CollectedRun& run, std::string& message) {
  // Binary mode hands the bytes to the parser without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    run = CollectedRun{};
    message = path + ": cannot be opened";
    return false;
  }
  if (readResultsJson(in, run, message)) return true;
  // The path goes in front of any reader message, after a colon.
  message = path + ": " + message;
  return false;
}

}  // namespace tavro::results
