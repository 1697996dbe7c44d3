/*
 * Builds the summary of a batch. For each run in the plan it reads the run's record and its JSON
 * results, reduces the results to a few headline figures, and renders the rows as CSV, as JSON and
 * as a terminal table. gatherBatch fills BatchTables. batchCsv, batchJson and batchTerminalTable
 * only format what it gathered, and collectBatch chains the gathering with writing batch.csv and
 * then batch.json. figuresOf walks the load cases and combinations, and capOf, headForcesOf and
 * momentOf each fold one analysis into the running extremes held in RunFigures.
 */
#include "batch/batch_tables.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "batch/batch_json.h"
#include "results/run_results.h"
#include "results/terminal_summary.h"

namespace tavro::batch {
namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// A number of the JSON results; a value the run could not write as a number is null there.
bool numberOf(const json& object, const char* key, double& value) {
  // A value that is not an object, a missing key or a value that is not a number leaves value
  // unchanged and returns false.
  if (!object.is_object()) return false;
  const auto at = object.find(key);
  if (at == object.end() || !at->is_number()) return false;
  value = at->get<double>();
  return true;
}

std::string analysisName(const json& a) {
  const std::string kind = a.value("kind", "");
  const int number = a.value("number", 0);
  // Any kind other than combination is named as a load case. For example, kind "combination" with
  // number 4 gives "combination 4".
  return (kind == "combination" ? "combination " : "load case ") + std::to_string(number);
}

// Keeps `candidate` when it is larger in size than what `kept` holds; the first of equal ones
// stays.
void keepLarger(std::optional<RunExtreme>& kept, const RunExtreme& candidate) {
  // Compares absolute values, so -120 replaces a kept 80.
  if (!kept || std::fabs(candidate.value) > std::fabs(kept->value)) kept = candidate;
}

void capOf(const json& a, RunFigures& f) {
  const json& d = a.contains("cap") && a["cap"].is_object() ? a["cap"].value("displacement", json())
                                                            : json();
  static const char* const kKeys[6] = {"x", "y", "z", "rotationX", "rotationY", "rotationZ"};
  double v[6];
  for (int k = 0; k < 6; ++k) {
    // All six components must be numbers. If one is missing or null, this analysis does not count
    // toward the cap.
    if (!numberOf(d, kKeys[k], v[k])) return;
  }
  // The cap is ranked by the size of its translation only; for example, (3, 4, 0) gives 5. The
  // rotations are carried along but not compared.
  const double translation = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // Only a strictly larger translation replaces the kept one, so the earliest analysis wins a tie.
  if (f.cap && !(translation > f.cap->value)) return;
  // The cap has no pile or depth, so both are stored as 0.
  f.cap = RunExtreme{translation, analysisName(a), 0, 0.0};
  for (int k = 0; k < 6; ++k) f.capDisplacement[k] = v[k];
}

void headForcesOf(const json& a, RunFigures& f) {
  if (!a.contains("piles") || !a["piles"].is_array()) return;
  for (const json& p : a["piles"]) {
    const int pile = p.value("pile", 0);
    if (!p.contains("local") || !p["local"].is_object()) continue;
    const json& force = p["local"].value("force", json());
    double x = 0, y = 0, z = 0;
    // Axial force keeps its sign, so the largest tension or compression by size wins.
    if (numberOf(force, "x", x)) keepLarger(f.axial, RunExtreme{x, analysisName(a), pile, 0.0});
    // Shear is the resultant of the two transverse components; for example, y 3 and z 4 give 5.
    // Both must be numbers.
    if (numberOf(force, "y", y) && numberOf(force, "z", z)) {
      keepLarger(f.shear, RunExtreme{std::hypot(y, z), analysisName(a), pile, 0.0});
    }
  }
}

// The resultant moment along the piles; a row of a plane frame has its moment in the plane
// (momentZ) only.
void momentOf(const json& a, RunFigures& f) {
  if (!a.contains("extremesAlongPiles")) return;
  const json& x = a["extremesAlongPiles"];
  // momentYZ is searched first. momentZ is used only when this analysis has no momentYZ entry with
  // a numeric value.
  for (const char* quantity : {"momentYZ", "momentZ"}) {
    bool found = false;
    for (const char* side : {"maximum", "minimum"}) {
      if (!x.contains(side) || !x[side].is_array()) continue;
      for (const json& e : x[side]) {
        double value = 0, depth = 0;
        if (e.value("quantity", "") != quantity || !numberOf(e, "value", value)) continue;
        // A missing depth is stored as 0.
        numberOf(e, "depth", depth);
        found = true;
        keepLarger(f.moment, RunExtreme{value, analysisName(a), e.value("pile", 0), depth});
      }
    }
    // Stops after the first quantity that gave any entry, so the two are never mixed within one
    // analysis.
    if (found) return;
  }
}

std::string secondsText(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", s);
  return text;
}

std::string csvField(const std::string& text) {
  // Quotes a field only when needed and doubles any inner quotes, so a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

ordered_json extremeJson(const std::optional<RunExtreme>& e, bool withPile, bool withDepth) {
  // A missing extreme becomes JSON null, so its key is still present in every row.
  if (!e) return nullptr;
  ordered_json j = {{"value", e->value}};
  if (withPile) j["pile"] = e->pile;
  if (withDepth) j["depth"] = e->depth;
  j["analysis"] = e->analysis;
  return j;
}

}  // namespace

namespace {

// The values along the piles are most of a run's results and none of the figures: they are
// dropped while the text is parsed, which keeps the time and memory of a big group small.
bool dropAlongPile(int, json::parse_event_t event, json& parsed) {
  // Returning false on the alongPile key makes the parser discard that key and its value. Every
  // other event is kept.
  return !(event == json::parse_event_t::key && parsed == "alongPile");
}

bool figuresOf(const json& whole, RunFigures& figures);

}  // namespace

bool readRunFigures(const std::string& text, RunFigures& figures) {
  // A parse error gives a discarded value, which figuresOf refuses.
  return figuresOf(json::parse(text, dropAlongPile, false), figures);
}

bool readRunFiguresFile(const fs::path& file, RunFigures& figures) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  // Parses straight from the stream, without first reading the file into a string.
  return figuresOf(json::parse(in, dropAlongPile, false), figures);
}

namespace {

bool figuresOf(const json& whole, RunFigures& figures) {
  if (whole.is_discarded() || !whole.is_object()) return false;
  RunFigures f;
  if (whole.contains("units") && whole["units"].is_object()) {
    f.forceUnit = whole["units"].value("force", "");
    f.lengthUnit = whole["units"].value("length", "");
  }
  if (!whole.contains("analyses") || !whole["analyses"].is_array()) return false;
  for (const json& a : whole["analyses"]) {
    const std::string kind = a.value("kind", "");
    if (kind != "loadCase" && kind != "combination") continue;
    const std::string status =
        a.contains("outcome") && a["outcome"].is_object() ? a["outcome"].value("status", "") : "";
    // Skipped analyses count neither as analyses nor as incomplete ones. Any other status except
    // completed, including a missing one, counts as incomplete.
    if (status == "skipped") continue;
    ++f.analyses;
    if (status != "completed") ++f.incompleteAnalyses;
    // Extremes are still taken from incomplete analyses.
    capOf(a, f);
    headForcesOf(a, f);
    momentOf(a, f);
  }
  figures = f;
  return true;
}

}  // namespace

bool gatherBatch(const fs::path& dir, const std::map<int, std::string>& reasonsOfMissing,
                 BatchTables& tables, std::string& problem) {
  BatchPlan plan;
  // A plan that cannot be read fails the whole gathering, with the reason from readBatchPlan in
  // problem.
  if (!readBatchPlan(dir / kPlanFileName, plan, problem)) return false;
  BatchTables t;
  t.parameterNames = plan.parameterNames;
  for (const BatchRun& run : plan.runs) {
    BatchRow row;
    row.run = run;
    BatchRecord record;
    std::string why;
    if (readBatchRecord(run.outdir / kRecordFileName, record, why)) {
      row.outcome = record.outcome;
      row.reason = record.reason;
      row.exitStatus = record.exitStatus;
      row.seconds = record.seconds;
    } else {
      row.outcome = kOutcomeFailed;
      const auto given = reasonsOfMissing.find(run.index);
      row.reason = given != reasonsOfMissing.end() ? given->second
                   : why == "no record"           ? std::string(kNoRecordReason)
                                                  : why;
    }
    RunFigures figures;
    // The results are expected at outdir/STEM.json, where STEM is the input's file name without
    // its extension; for example, /d/wall.inp gives wall.json. Results are read even for failed
    // runs.
    const fs::path file = run.outdir / (run.input.stem().string() + ".json");
    if (readRunFiguresFile(file, figures)) row.figures = figures;
    // Each row lands in exactly one total, because readBatchRecord refuses other outcomes and the
    // fallback is failed.
    if (row.outcome == kOutcomeCompleted) ++t.completed;
    if (row.outcome == kOutcomeIncomplete) ++t.incomplete;
    if (row.outcome == kOutcomeFailed) ++t.failed;
    t.rows.push_back(row);
  }
  tables = t;
  return true;
}

std::string batchCsv(const BatchTables& tables) {
  std::string out = "index,name,input";
  // The parameter columns sit between input and outcome, in the order of parameterNames, so the
  // width of the header depends on the study.
  for (const std::string& p : tables.parameterNames) {
    out += ',';
    out += csvField(p);
  }
  out +=
      ",outcome,reason,exit_status,seconds,force_unit,length_unit,analyses,"
      "incomplete_analyses,cap_analysis,cap_x,cap_y,cap_z,cap_rotation_x,cap_rotation_y,"
      "cap_rotation_z,axial_force,axial_pile,axial_analysis,shear,shear_pile,shear_analysis,"
      "moment,moment_pile,moment_depth,moment_analysis\n";
  for (const BatchRow& r : tables.rows) {
    std::string line = std::to_string(r.run.index);
    auto cell = [&line](const std::string& text) {
      line += ',';
      line += csvField(text);
    };
    cell(r.run.name);
    cell(r.run.input.string());
    for (const std::string& p : tables.parameterNames) {
      const auto at = r.run.parameters.find(p);
      // A run with no value for a column gets an empty cell, which keeps the columns aligned.
      cell(at == r.run.parameters.end() ? std::string() : at->second);
    }
    cell(r.outcome);
    cell(r.reason);
    cell(r.exitStatus ? std::to_string(*r.exitStatus) : std::string());
    cell(r.seconds ? secondsText(*r.seconds) : std::string());
    const RunFigures none;
    const RunFigures& f = r.figures ? *r.figures : none;
    // The units and counts are left empty when no results were read, instead of showing the zeros
    // of the default figures.
    const bool any = r.figures.has_value();
    cell(f.forceUnit);
    cell(f.lengthUnit);
    cell(any ? std::to_string(f.analyses) : std::string());
    cell(any ? std::to_string(f.incompleteAnalyses) : std::string());
    cell(f.cap ? f.cap->analysis : std::string());
    // Six displacement cells, all empty when no cap was found.
    for (double v : f.capDisplacement) cell(f.cap ? results::shortestNumber(v) : std::string());
    for (const std::optional<RunExtreme>* e : {&f.axial, &f.shear}) {
      cell(*e ? results::shortestNumber((*e)->value) : std::string());
      cell(*e ? std::to_string((*e)->pile) : std::string());
      cell(*e ? (*e)->analysis : std::string());
    }
    cell(f.moment ? results::shortestNumber(f.moment->value) : std::string());
    cell(f.moment ? std::to_string(f.moment->pile) : std::string());
    cell(f.moment ? results::shortestNumber(f.moment->depth) : std::string());
    cell(f.moment ? f.moment->analysis : std::string());
    out += line + "\n";
  }
  return out;
}

std::string batchJson(const BatchTables& tables) {
  ordered_json runs = ordered_json::array();
  for (const BatchRow& r : tables.rows) {
    ordered_json parameters = ordered_json::object();
    for (const std::string& p : tables.parameterNames) {
      const auto at = r.run.parameters.find(p);
      if (at != r.run.parameters.end()) parameters[p] = jsonOfBytes(at->second);
    }
    ordered_json row = {{"index", r.run.index},
                        {"name", jsonOfBytes(r.run.name)},
                        {"input", jsonOfBytes(r.run.input.string())},
                        {"outdir", jsonOfBytes(r.run.outdir.string())},
                        {"parameters", parameters},
                        {"outcome", r.outcome},
                        {"reason", jsonOfBytes(r.reason)}};
    row["exit_status"] = r.exitStatus ? ordered_json(*r.exitStatus) : ordered_json();
    row["seconds"] = r.seconds ? ordered_json(*r.seconds) : ordered_json();
    // A run without results gets "results": null, not an empty object.
    if (!r.figures) {
      row["results"] = nullptr;
    } else {
      const RunFigures& f = *r.figures;
      ordered_json results = {{"units", {{"force", f.forceUnit}, {"length", f.lengthUnit}}},
                              {"analyses", f.analyses},
                              {"incomplete_analyses", f.incompleteAnalyses}};
      if (f.cap) {
        const double* d = f.capDisplacement;
        results["cap"] = {{"analysis", f.cap->analysis},
                          {"displacement",
                           {{"x", d[0]}, {"y", d[1]}, {"z", d[2]}, {"rotationX", d[3]},
                            {"rotationY", d[4]}, {"rotationZ", d[5]}}}};
      } else {
        results["cap"] = nullptr;
      }
      results["axial_force"] = extremeJson(f.axial, true, false);
      results["shear"] = extremeJson(f.shear, true, false);
      results["moment"] = extremeJson(f.moment, true, true);
      row["results"] = results;
    }
    runs.push_back(row);
  }
  ordered_json names = ordered_json::array();
  for (const std::string& n : tables.parameterNames) names.push_back(jsonOfBytes(n));
  const ordered_json whole = {{"format", kBatchFormat},
                              {"parameter_names", names},
                              {"counts",
                               {{"runs", tables.rows.size()},
                                {"completed", tables.completed},
                                {"incomplete", tables.incomplete},
                                {"failed", tables.failed}}},
                              {"runs", runs}};
  return whole.dump(2) + "\n";
}

std::string batchTerminalTable(const BatchTables& tables) {
  // Starts at 3, the width of the "run" header, and grows to the length of the longest name.
  std::size_t nameWidth = 3;
  for (const BatchRow& r : tables.rows) nameWidth = std::max(nameWidth, r.run.name.size());
  auto padded = [](const std::string& text, std::size_t width) {
    // Text that is already wider than width is kept whole, not cut.
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
  };
  std::string out = padded("run", nameWidth) + "  " + padded("outcome", 10) + "  " +
                    padded("time", 8) + "  results\n";
  for (const BatchRow& r : tables.rows) {
    char time[32] = "";
    if (r.seconds) std::snprintf(time, sizeof time, "%.1f s", *r.seconds);
    std::string tail;
    // A failed run shows no figures even when results were read, only its reason.
    if (r.figures && r.outcome != kOutcomeFailed) {
      const RunFigures& f = *r.figures;
      auto add = [&tail](const std::string& part) { tail += (tail.empty() ? "" : ", ") + part; };
      if (f.cap) {
        // Only the three translations are shown, in the length unit.
        add("cap " + results::summaryNumber(f.capDisplacement[0]) + " " + results::summaryNumber(f.capDisplacement[1]) + " " +
            results::summaryNumber(f.capDisplacement[2]) + " " + f.lengthUnit);
      }
      if (f.axial) {
        add("axial " + results::summaryNumber(f.axial->value) + " " + f.forceUnit + " (pile " +
            std::to_string(f.axial->pile) + ")");
      }
      if (f.shear) {
        add("shear " + results::summaryNumber(f.shear->value) + " " + f.forceUnit + " (pile " +
            std::to_string(f.shear->pile) + ")");
      }
      if (f.moment) {
        add("moment " + results::summaryNumber(f.moment->value) + " " + f.forceUnit + "-" + f.lengthUnit +
            " (pile " + std::to_string(f.moment->pile) + ")");
      }
      // A run that has results but no extremes still says so in words.
      if (tail.empty()) tail = "no results";
    }
    // The reason follows the figures after a semicolon, or stands alone.
    if (!r.reason.empty()) tail += (tail.empty() ? "" : "; ") + r.reason;
    out += padded(r.run.name, nameWidth) + "  " + padded(r.outcome, 10) + "  " +
           padded(time, 8) + "  " + tail + "\n";
  }
  out += std::to_string(tables.rows.size()) + " runs: " + std::to_string(tables.completed) +
         " completed, " + std::to_string(tables.incomplete) + " incomplete, " +
         std::to_string(tables.failed) + " failed\n";
  return out;
}

bool collectBatch(const fs::path& dir, const std::map<int, std::string>& reasonsOfMissing,
                  BatchTables& tables, std::string& problem) {
  if (!gatherBatch(dir, reasonsOfMissing, tables, problem)) return false;
  // The CSV is written first, and the JSON is tried only when that succeeded. problem ends up
  // empty only when both writes succeed.
  problem = writeFileAtomically(dir / "batch.csv", batchCsv(tables));
  if (problem.empty()) problem = writeFileAtomically(dir / "batch.json", batchJson(tables));
  return problem.empty();
}

}  // namespace tavro::batch
