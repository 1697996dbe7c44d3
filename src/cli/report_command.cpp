/*
 * Rebuilds the HTML page from a results JSON file. The page goes to `page`, or beside the input
 * with .html when `page` is empty; a page that would be the input itself is refused. The run is
 * read, then written as HTML, with kExitFiles on any failure.
 */
#include "cli/report_command.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "cli/exit_status.h"
#include "results/results_html.h"
#include "results/results_json_reader.h"

namespace tavro::cli {
namespace fs = std::filesystem;

int reportCommand(const std::string& json, const std::string& page) {
  std::error_code ec;
  if (!fs::is_regular_file(json, ec)) {
    std::fprintf(stderr, "tavro report: '%s' is not a file\n", json.c_str());
    return kExitFiles;
  }
  fs::path target = page.empty() ? fs::path(json).replace_extension(".html") : fs::path(page);
  // Called with an error code, equivalent returns false on error, so a target that does not exist
  // yet passes.
  if (fs::equivalent(target, json, ec)) {
    std::fprintf(stderr, "tavro report: the page would overwrite its results file '%s'\n",
                 json.c_str());
    return kExitFiles;
  }
  CollectedRun run;
  std::string message;
  if (!results::readResultsJsonFile(json, run, message)) {
    std::fprintf(stderr, "tavro report: cannot read '%s': %s\n", json.c_str(), message.c_str());
    return kExitFiles;
  }
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  results::writeResultsHtml(run, out);
  out.close();
  // close flushes first, so a write that fails during the flush also fails this check.
  if (!out) {
    std::fprintf(stderr, "tavro report: cannot write '%s'\n", target.c_str());
    return kExitFiles;
  }
  std::printf("page: %s\n", target.c_str());
  return kExitCompleted;
}

}  // namespace tavro::cli
