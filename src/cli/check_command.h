// `tavro check INPUT`: reads and validates an input data file without running an analysis.
#pragma once

#include "cli/progress.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/analysis_model.h"

namespace tavro::cli {

/// Reads `input` with the engine's reader and prints a short summary of the model on stdout,
/// or on stderr every error the reader finds, each with its file and line. Returns the exit status (exit_status.h).
int checkCommand(const std::string& input);

/// The load cases and combinations of `input`, read as `check` reads it, for the share of the
/// run that the progress line shows; zeros when the input does not read.
RunSize runSizeOf(const std::string& input);

/// The summary lines of a model that was read: title, analysis type, units, piles, soil
/// layers, load cases, combinations and the optional tables it holds.
std::string describeModel(const AnalysisModel& m);

/// The pieces of the analysis that the input asks for (group reduction factors, envelopes,
/// stiffness estimation, an embedded or flexible cap, printed curves, ...), or "plain analysis".
std::string analysisPieces(const AnalysisModel& m);

/// What the model does not keep of the input text.
struct InputTextFacts {
  std::size_t titleLength = 0;  // characters of the first line, trailing blanks not counted
  int firstUnreadLine = 0;      // first line after the last section read holding anything; 0 none
};

/// The facts of `text`, a whole input file that the reader left before line `nextLine`.
InputTextFacts inputTextFacts(std::string_view text, int nextLine);

/// What is legal in an input but very likely a mistake, one message per finding, in the order
/// of the file: a pile axis within 45 degrees of the horizontal, a head above the ground by more
/// than the cap thickness, a ground surface that is not the top of the soil layers, a tip below
/// the deepest layer, a title cut at 80 characters, an optional table switched on and empty (or
/// lines after the last section, which no switch turned on), a pile property with few elements
/// in clay at the ground surface.
std::vector<std::string> inputWarnings(const AnalysisModel& m, const InputTextFacts& facts);

}  // namespace tavro::cli
