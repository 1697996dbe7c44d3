// The final status message of a run, as the runtime status file ends with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavro::cli {

/// The lines of the final status message at the end of the runtime status file's text: the
/// lines after its last record of four blanks, which the run writes just before the message,
/// each without its surrounding blanks. Empty when the text holds no such record (a run stopped
/// before it wrote anything, or one still going or killed: the file shows every record as it
/// is written) or ends with it.
std::vector<std::string> finalStatusMessage(std::string_view statusText);

}  // namespace tavro::cli
