/*
 * Saves and loads a batch plan as JSON, and provides the atomic write that the record and table
 * writers also use. writeBatchPlan turns each run into an object whose texts pass through
 * jsonOfBytes, then hands the whole text to writeFileAtomically. That function writes a sibling
 * partial file and renames it over the target. readBatchPlan parses into a local plan and assigns
 * it to the caller only after every field checks out, so a failed read leaves the caller's plan
 * untouched.
 */
#include "batch/batch_plan.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

#include "batch/batch_json.h"

namespace tavro::batch {
namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

std::string writeFileAtomically(const fs::path& file, const std::string& text) {
  // The process id keeps two writers of the same folder apart.
  fs::path partial = file;
  partial += ".partial-" + std::to_string(::getpid());
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // The stream is checked after close so that a failure to flush the last buffered bytes is
    // caught too. The partial file is then removed, so no stray file is left beside the target.
    if (!out) {
      std::error_code ignored;
      fs::remove(partial, ignored);
      return "cannot write '" + file.string() + "'";
    }
  }
  std::error_code ec;
  // A rename within one folder replaces the target in one step, so a reader sees either the old
  // file or the whole new one.
  fs::rename(partial, file, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    return "cannot write '" + file.string() + "': " + ec.message();
  }
  return {};
}

std::string writeBatchPlan(const BatchPlan& plan, const fs::path& file) {
  ordered_json runs = ordered_json::array();
  for (const BatchRun& r : plan.runs) {
    ordered_json parameters = ordered_json::object();
    // Parameters are written in the order of parameterNames, not in the map's sorted order. A
    // column that a run lacks is left out of its object, and keys that are not in parameterNames
    // are never written.
    for (const std::string& name : plan.parameterNames) {
      const auto at = r.parameters.find(name);
      if (at != r.parameters.end()) parameters[name] = jsonOfBytes(at->second);
    }
    runs.push_back({{"index", r.index},
                    {"name", jsonOfBytes(r.name)},
                    {"input", jsonOfBytes(r.input.string())},
                    {"outdir", jsonOfBytes(r.outdir.string())},
                    {"parameters", parameters}});
  }
  ordered_json names = ordered_json::array();
  for (const std::string& n : plan.parameterNames) names.push_back(jsonOfBytes(n));
  const ordered_json whole = {
      {"format", kBatchFormat}, {"runs", runs}, {"parameter_names", names}};
  return writeFileAtomically(file, whole.dump(2) + "\n");
}

bool readBatchPlan(const fs::path& file, BatchPlan& plan, std::string& problem) {
  std::string text;
  if (!readWholeFile(file, text)) {
    problem = "cannot read the plan '" + file.string() + "'";
    return false;
  }
  // The non-throwing parse gives a discarded value on malformed text instead of throwing an
  // exception.
  const json whole = json::parse(text, nullptr, false);
  const std::string where = "the plan '" + file.string() + "'";
  if (whole.is_discarded() || !whole.is_object()) {
    problem = where + " is not JSON";
    return false;
  }
  if (!whole.contains("format") || whole["format"] != kBatchFormat) {
    problem = where + " is not of format " + std::to_string(kBatchFormat);
    return false;
  }
  BatchPlan read;
  if (whole.contains("parameter_names")) {
    const json& names = whole["parameter_names"];
    if (!names.is_array()) {
      problem = where + ": parameter_names is not a list";
      return false;
    }
    for (const json& n : names) {
      std::string name;
      if (!bytesOfJson(n, name)) {
        problem = where + ": a parameter name is not a text";
        return false;
      }
      read.parameterNames.push_back(name);
    }
  }
  if (!whole.contains("runs") || !whole["runs"].is_array()) {
    problem = where + " has no list of runs";
    return false;
  }
  for (const json& r : whole["runs"]) {
    BatchRun run;
    // The message numbers runs from 1, matching the index each run must carry.
    const std::string which = where + ", run " + std::to_string(read.runs.size() + 1);
    std::string input, outdir;
    if (!r.is_object() || !r.contains("index") || !r["index"].is_number_integer() ||
        !r.contains("name") || !bytesOfJson(r["name"], run.name) || !r.contains("input") ||
        !bytesOfJson(r["input"], input) || !r.contains("outdir") ||
        !bytesOfJson(r["outdir"], outdir)) {
      problem = which + ": index, name, input or outdir missing or not of their kind";
      return false;
    }
    run.index = r["index"].get<int>();
    // Indices must run 1, 2, 3 in file order, so the k-th run of the list always carries index k.
    if (run.index != static_cast<int>(read.runs.size()) + 1) {
      problem = which + ": index " + std::to_string(run.index) + " out of order";
      return false;
    }
    run.input = input;
    run.outdir = outdir;
    if (r.contains("parameters")) {
      const json& p = r["parameters"];
      if (!p.is_object()) {
        problem = which + ": parameters is not an object";
        return false;
      }
      for (auto it = p.begin(); it != p.end(); ++it) {
        std::string value;
        if (!bytesOfJson(it.value(), value)) {
          problem = which + ": the value of parameter '" + it.key() + "' is not a text";
          return false;
        }
        // Keys that are not listed in parameter_names are accepted and kept.
        run.parameters[it.key()] = value;
      }
    }
    read.runs.push_back(run);
  }
  plan = read;
  return true;
}

}  // namespace tavro::batch
