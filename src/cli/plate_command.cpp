/*
 * Runs the plate solver on one deck for `tavro plate`. planPlateFiles first makes the paths
 * absolute and names the listing, step data and log after the deck's stem in the output directory.
 * It refuses a plan where an output would replace the deck or a run's case status log.
 * plateCommand then creates the directory, calls runPlateDeck, maps its result code through
 * exitStatusOfPlate, and prints the outcome and the three paths, shown relative to the current
 * directory where it can.
 */
#include "cli/plate_command.h"

#include <cstdio>
#include <system_error>

#include "plate/plate_alone.h"

namespace tavro::cli {
namespace fs = std::filesystem;
namespace {

// A path as the user would type it from where the command was started.
std::string shown(const fs::path& file, const fs::path& from) {
  // A path on another root, outside the starting directory, or against an empty `from`
  // (current_path failed) stays absolute. From /home/u/w, /home/u/w/out/a.lst shows as out/a.lst,
  // but /tmp/a.lst shows whole.
  const fs::path relative = file.lexically_relative(from);
  if (relative.empty() || *relative.begin() == "..") return file.string();
  return relative.string();
}

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // fs::equivalent needs both paths to exist, so an output not yet written is compared by its
  // normalised path instead.
  if (fs::exists(b, ec) && fs::equivalent(a, b, ec)) return true;
  return a.lexically_normal() == b.lexically_normal();
}

}  // namespace

std::string planPlateFiles(const std::string& deck, const std::string& outputDir,
                           PlateFiles& files) {
  // Starts from an empty plan so that no path from an earlier call survives a refusal.
  files = PlateFiles{};
  std::error_code ec;
  files.deck = fs::absolute(fs::path(deck), ec).lexically_normal();
  if (ec || !fs::exists(files.deck, ec)) return "the deck '" + deck + "' does not exist";
  if (!fs::is_regular_file(files.deck, ec)) return "'" + deck + "' is not a file";
  if (outputDir.empty()) {
    // With no --outdir the outputs go beside the deck.
    files.outputDir = files.deck.parent_path();
  } else {
    files.outputDir = fs::absolute(fs::path(outputDir), ec).lexically_normal();
    if (ec) return "the output directory '" + outputDir + "' cannot be used";
  }
  const std::string stem = files.deck.stem().string();
  files.listing = files.outputDir / (stem + ".lst");
  files.stepData = files.outputDir / (stem + ".step");
  files.log = files.outputDir / (stem + ".log");
  for (const fs::path* out : {&files.listing, &files.stepData, &files.log}) {
    // A deck named plate.log has the stem plate, so its own log would be the deck; such a plan is
    // refused before anything is written.
    if (sameFile(files.deck, *out)) {
      return "the deck '" + deck + "' would be overwritten by its own " +
             out->extension().string() +
             " file: give the deck another extension (.deck) or another --outdir";
    }
  }
  // The deck a run with a flexible cap wrote lies among that run's files: its solution log
  // must not take the place of the run's case status log, which a front end reads.
  if (fs::exists(files.outputDir / (stem + ".out"), ec) && fs::exists(files.log, ec)) {
    return "the log would overwrite the case status log '" + files.log.string() +
           "' of the run beside the deck: solve it with --outdir";
  }
  return {};
}

ExitStatus exitStatusOfPlate(ErrorCode code, bool belowMinimum) {
  // Tested before exitStatusOf, which lists no case for this code and would give it a different
  // class.
  if (code == kFlexibleCapModelError) return kExitInputError;
  // Falling below the minimum counts only when the result is kOk; an error keeps its own class.
  if (code == kOk && belowMinimum) return kExitIncomplete;
  return exitStatusOf(code);
}

int plateCommand(const std::string& deck, const std::string& outputDir) {
  PlateFiles files;
  if (const std::string problem = planPlateFiles(deck, outputDir, files); !problem.empty()) {
    std::fprintf(stderr, "tavro plate: %s\n", problem.c_str());
    // A plan that cannot be made is reported as a file problem, whatever its reason.
    return kExitFiles;
  }
  std::error_code ec;
  fs::create_directories(files.outputDir, ec);
  // create_directories reports no error for a directory that is already there; the is_directory
  // check catches a path that exists as a file.
  if (ec || !fs::is_directory(files.outputDir, ec)) {
    std::fprintf(stderr, "tavro plate: cannot create the output directory '%s'\n",
                 outputDir.c_str());
    return kExitFiles;
  }
  PlateDeckOutcome outcome;
  const ErrorCode code = runPlateDeck(deck, files.listing.string(),
                                      files.stepData.string(), files.log.string(), outcome);
  const ExitStatus status = exitStatusOfPlate(code, outcome.belowMinimum);
  const fs::path from = fs::current_path(ec);
  // Pile points in the deck are only counted here; the note appears after a successful solution
  // only.
  if (code == kOk && outcome.pilePoints > 0) {
    std::fprintf(stderr,
                 "tavro plate: note: the deck's %d pile point%s take%s no part: the plate is "
                 "solved without piles\n",
                 outcome.pilePoints, outcome.pilePoints == 1 ? "" : "s",
                 outcome.pilePoints == 1 ? "s" : "");
  }
  if (code == kOk) {
    // When no step converged there is no load factor to report.
    if (outcome.belowMinimum && outcome.steps == 0) {
      std::printf("no step converged: the increment fell below DTMIN\n");
    } else if (outcome.belowMinimum) {
      std::printf("the increment fell below DTMIN after %d step%s, at load factor %.4f\n",
                  outcome.steps, outcome.steps == 1 ? "" : "s", outcome.reached);
    } else {
      std::printf("plate solved: %d step%s, load factor %.4f\n", outcome.steps,
                  outcome.steps == 1 ? "" : "s", outcome.reached);
    }
  } else {
    const char* what = code == kFlexibleCapModelError ? "plate deck error"
                                                      : exitStatusName(status);
    std::fprintf(stderr, "tavro plate: %s (result code %d)\n", what, code);
    if (!errorDetail().empty()) std::fprintf(stderr, "  %s\n", errorDetail().c_str());
    std::fflush(stderr);
    // A deck or file that could not be opened leaves no listing to read.
    if (code == kFileOpenError) return status;
  }
  // The three paths are printed after a solution and after any error except a file that could not
  // be opened.
  std::printf("listing:   %s\n", shown(files.listing, from).c_str());
  std::printf("step data: %s\n", shown(files.stepData, from).c_str());
  std::printf("log:       %s\n", shown(files.log, from).c_str());
  return status;
}

}  // namespace tavro::cli
