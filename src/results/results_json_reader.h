// Reads a run's STEM.json back into the results the run collected, so that the outputs for
// people (the HTML page) can be made again from the file alone.
#pragma once

#include <istream>
#include <string>

#include "report/result_collector.h"

namespace tavro::results {

/// Reads the JSON text of `in` into `run`, replaced whole: everything the writer writes, so
/// that writing what was read gives the same text. The values the writer derives (the extremes
/// along the piles, the units of moment and stress, whether every analysis completed) are
/// formed again from the rest. False when the text is not a results file this version reads
/// (not JSON, a key missing or of the wrong type, a word it does not know, a newer format
/// version): `message` then says what and where, and `run` is left empty.
/// Each analysis is taken out of the parsed text as soon as it ends, and each pile's values
/// along it as soon as they end, so that the parsed text of a large run is never held whole.
bool readResultsJson(std::istream& in, CollectedRun& run, std::string& message);

/// The same from the file at `path`; the message then starts with the path.
bool readResultsJsonFile(const std::string& path, CollectedRun& run, std::string& message);

}  // namespace tavro::results
