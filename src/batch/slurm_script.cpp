#include "batch/slurm_script.h"

namespace tavro::batch {

namespace fs = std::filesystem;

std::string shellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string slurmJobScript(const fs::path& tavro, const fs::path& dir) {
  // No name appears outside the quoted command, not even in a comment: a name holding a line
  // break would otherwise start a line of its own.
  std::string script =
      "#!/bin/sh\n"
      "# One run of a tavro batch per array task: the task's index names the run in the\n"
      "# batch's run list, and tavro batch-task runs it and writes its record.\n"
      "exec ";
  script += shellQuote(tavro.native());
  script += " batch-task ";
  script += shellQuote(dir.native());
  script += " \"$SLURM_ARRAY_TASK_ID\"\n";
  return script;
}

std::string slurmJobName(const fs::path& dir) {
  fs::path base = dir.filename();
  if (base.empty()) base = dir.parent_path().filename();
  std::string name = "tavro-";
  for (char c : base.native()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    name += plain ? c : '_';
    if (name.size() == 64) break;
  }
  return name;
}

std::string arrayField(const std::vector<int>& tasks, int maxParallel) {
  std::string field;
  for (std::size_t i = 0; i < tasks.size();) {
    std::size_t j = i;
    while (j + 1 < tasks.size() && tasks[j + 1] == tasks[j] + 1) ++j;
    if (!field.empty()) field += ',';
    field += std::to_string(tasks[i]);
    if (j > i) {
      field += '-';
      field += std::to_string(tasks[j]);
    }
    i = j + 1;
  }
  if (maxParallel > 0) {
    field += '%';
    field += std::to_string(maxParallel);
  }
  return field;
}

std::vector<std::string> sbatchArguments(const SlurmSubmission& submission) {
  std::vector<std::string> args = {
      "--parsable",
      "--array=" + arrayField(submission.tasks, submission.maxParallel),
      "--job-name=" + slurmJobName(submission.dir),
      "--chdir=" + submission.dir.native(),
      // Relative to --chdir, so that no character of the folder's name is read as one of
      // Slurm's file name patterns.
      std::string("--output=") + kSlurmLogFolder + "/%A_%a.out",
  };
  if (!submission.partition.empty()) args.push_back("--partition=" + submission.partition);
  if (submission.timeLimitMinutes > 0) {
    args.push_back("--time=" + std::to_string(submission.timeLimitMinutes));
  }
  args.push_back((submission.dir / kSlurmScriptName).native());
  return args;
}

bool parseSbatchJobId(std::string_view printed, std::string& jobId) {
  std::size_t end = 0;
  while (end < printed.size() && printed[end] >= '0' && printed[end] <= '9') ++end;
  if (end == 0) return false;
  // After the digits: nothing but the cluster's name after ';' and the line's end.
  if (end < printed.size() && printed[end] != ';' && printed[end] != '\n' &&
      printed[end] != '\r') {
    return false;
  }
  jobId.assign(printed.substr(0, end));
  return true;
}

}  // namespace tavro::batch
