// `tavro plate DECK [--outdir DIR]`: the plate solver alone on a plate deck, its listing, step
// data and solution log named after the deck's stem.
#pragma once

#include <filesystem>
#include <string>

#include "cli/exit_status.h"
#include "io/error_code.h"

namespace tavro::cli {

/// The files of one plate solution: the deck and the listing (.lst), step data (.step) and
/// solution log (.log) named after the deck's stem, beside it or in the output directory.
struct PlateFiles {
  std::filesystem::path deck;  // absolute
  std::filesystem::path outputDir;
  std::filesystem::path listing, stepData, log;
};

/// Plans the files of `deck` with the outputs in `outputDir`, or beside the deck when it is
/// empty (paths made absolute against the current directory). Returns an empty text, or why
/// the deck cannot be solved there: it is missing or not a file, or an output would be the deck.
std::string planPlateFiles(const std::string& deck, const std::string& outputDir,
                           PlateFiles& files);

/// The exit status of a plate solution: 0 solved, 3 the increments ended below DTMIN, 5 a deck
/// that fails its reading or checks or a model that cannot be solved (result code 108), and
/// the classes of `tavro run` for the others (9 for the files).
ExitStatus exitStatusOfPlate(ErrorCode code, bool belowMinimum);

/// Solves `deck` alone, writing its files to `outputDir` (created when missing) or beside it;
/// the outcome on stdout, an error on stderr. Returns the exit status.
int plateCommand(const std::string& deck, const std::string& outputDir);

}  // namespace tavro::cli
