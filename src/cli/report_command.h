// `tavro report RESULT.json [--output PAGE]`: the page for people rebuilt from the results file
// of a run, without running the analysis again.
#pragma once

#include <string>

namespace tavro::cli {

/// Reads the results file `json` and writes its page to `page`, or beside it with the
/// extension .html when `page` is empty. The outcome on stdout, a problem on stderr. Returns
/// the exit status: 0 written, 9 the file cannot be read, is no results file of this tavro, or
/// the page cannot be written.
int reportCommand(const std::string& json, const std::string& page);

}  // namespace tavro::cli
