#include "cli/count_option.h"

namespace tavro::cli {

bool parseCount(std::string_view text, int lowest, int highest, int& value) {
  if (text.empty()) return false;
  long long number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
    if (number > highest) return false;  // also keeps a long run of digits from overflowing
  }
  if (number < lowest) return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace tavro::cli
