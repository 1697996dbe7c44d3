// The value of an option that counts something (--threads, --jobs, --max-parallel).
#pragma once

#include <string_view>

namespace tavro::cli {

/// Reads a whole number from `lowest` to `highest` written in digits only: no sign, no blank,
/// no fraction. False, with `value` untouched, for anything else.
bool parseCount(std::string_view text, int lowest, int highest, int& value);

}  // namespace tavro::cli
