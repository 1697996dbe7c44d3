/*
 * Converts any byte string to a JSON value and back, and reads a whole file into memory. isUtf8
 * picks the form jsonOfBytes writes: the text as a JSON string when its bytes are UTF-8, otherwise
 * an array of byte values from 0 to 255. bytesOfJson accepts either form, so any name or path
 * survives a write and a read.
 */
#include "batch/batch_json.h"

#include <fstream>
#include <sstream>

namespace tavro::batch {

// Checks each lead byte first. 0xC0, 0xC1 and 0xF5 or above are refused at once, because they can
// only begin overlong or out-of-range sequences.
bool isUtf8(const std::string& text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int follow = 0;
    unsigned int code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      follow = 1;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      follow = 2;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      follow = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    for (int k = 1; k <= follow; ++k) {
      // A lead byte whose continuation bytes would run past the end fails here, as with E2 82 at
      // the end of the text.
      if (i + static_cast<std::size_t>(k) >= n) return false;
      const unsigned char d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((d & 0xC0) != 0x80) return false;
      // Adds six bits for each continuation byte. For example, C3 A9 gives (0x03 << 6) | 0x29 =
      // 0xE9.
      code = (code << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points above U+10FFFF are not UTF-8.
    if ((follow == 2 && code < 0x800) || (follow == 3 && code < 0x10000) ||
        (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
      return false;
    }
    i += static_cast<std::size_t>(follow) + 1;
  }
  return true;
}

nlohmann::ordered_json jsonOfBytes(const std::string& text) {
  if (isUtf8(text)) return text;
  nlohmann::ordered_json bytes = nlohmann::ordered_json::array();
  for (char c : text) bytes.push_back(static_cast<int>(static_cast<unsigned char>(c)));
  return bytes;
}

bool bytesOfJson(const nlohmann::json& value, std::string& text) {
  if (value.is_string()) {
    text = value.get<std::string>();
    return true;
  }
  if (!value.is_array()) return false;
  std::string bytes;
  for (const nlohmann::json& b : value) {
    if (!b.is_number_integer()) return false;
    const int v = b.get<int>();
    if (v < 0 || v > 255) return false;
    bytes.push_back(static_cast<char>(v));
  }
  text = bytes;
  return true;
}

bool readWholeFile(const std::filesystem::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) return false;
  text = all.str();
  return true;
}

}  // namespace tavro::batch
