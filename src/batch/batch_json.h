// JSON helpers shared by the files of a batch (the plan, the records, the result tables).
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace tavro::batch {

/// A text for JSON: as it stands when its bytes are UTF-8, otherwise the array of its bytes,
/// so that any file name survives the round trip (nlohmann-json refuses strings that are not
/// UTF-8 when it writes them).
nlohmann::ordered_json jsonOfBytes(const std::string& text);

/// The text of a value written by jsonOfBytes. False when the value is neither a string nor an
/// array of bytes.
bool bytesOfJson(const nlohmann::json& value, std::string& text);

/// Whether the bytes of `text` are UTF-8.
bool isUtf8(const std::string& text);

/// The whole file, or false when it cannot be read.
bool readWholeFile(const std::filesystem::path& file, std::string& text);

}  // namespace tavro::batch
