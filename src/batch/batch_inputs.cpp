/*
 * Turns the inputs given to a batch into a plan of numbered runs: a file stands as one run, and a
 * folder gives one run per .inp file directly inside it. planInputs checks every input before
 * naming any run, and it writes into `plan` only when all checks pass; otherwise it returns the
 * reason as text. Each run's name comes from its input's stem, and usableRunName turns away stems
 * that would collide with the batch's own files.
 */
#include "batch/batch_inputs.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "batch/batch_plan.h"

namespace tavro::batch {
namespace fs = std::filesystem;

bool usableRunName(const std::string& name) {
  // A run writes to DIR/NAME, so a run named after one of these files would clash with that file
  // in the batch folder.
  static const char* const kTaken[] = {kPlanFileName, "batch.csv", "batch.json"};
  if (name.empty() || name == "." || name == "..") return false;
  for (const char* taken : kTaken) {
    if (name == taken) return false;
  }
  return true;
}

std::string planInputs(const std::vector<std::string>& inputs, const fs::path& dir,
                       BatchPlan& plan) {
  if (inputs.empty()) return "no input data file given";
  std::vector<fs::path> files;
  for (const std::string& given : inputs) {
    std::error_code ec;
    const fs::path path = fs::absolute(given, ec).lexically_normal();
    if (ec) return "cannot resolve the path of '" + given + "'";
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return "the input '" + given + "' does not exist";
    if (!fs::is_directory(status)) {
      files.push_back(path);
      continue;
    }
    std::vector<fs::path> found;
    // directory_iterator does not descend into subfolders. is_regular_file skips a folder such as
    // dir.inp. Any error ends the loop and is reported just below.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().extension() == kInputExtension && it->is_regular_file(ec)) {
        found.push_back(it->path().lexically_normal());
      }
    }
    if (ec) return "cannot read the folder '" + given + "': " + ec.message();
    if (found.empty()) return "the folder '" + given + "' holds no " + kInputExtension + " file";
    // Byte order, so that the order of the runs does not depend on the locale.
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    files.insert(files.end(), found.begin(), found.end());
  }
  // The runs are built in a local plan, so on any error the caller's plan, including its
  // parameterNames, stays as it was.
  BatchPlan planned;
  std::map<std::string, fs::path> byName;
  const fs::path outdir = fs::absolute(dir).lexically_normal();
  for (const fs::path& file : files) {
    const std::string name = file.stem().string();
    if (!usableRunName(name)) {
      return "the input '" + file.string() + "' cannot name a run: its stem '" + name +
             "' is a file of the batch folder";
    }
    // The map catches the same stem coming from two folders or from a file and a folder, e.g.
    // f/p.inp and g/p.inp, which would both write to DIR/p.
    const auto [at, added] = byName.emplace(name, file);
    if (!added) {
      return "the inputs '" + at->second.string() + "' and '" + file.string() +
             "' have the same stem '" + name + "', so their files would share DIR/" + name +
             ": rename one or run them in two batches";
    }
    BatchRun run;
    run.index = static_cast<int>(planned.runs.size()) + 1;
    run.name = name;
    run.input = file;
    run.outdir = outdir / name;
    planned.runs.push_back(run);
  }
  plan = planned;
  return {};
}

}  // namespace tavro::batch
