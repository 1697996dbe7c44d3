/*
 * Answers the front end's stop request, rewrites the progress file and writes the final status
 * message for a result code. The stop-request and progress paths both come from the current run
 * file set, so runFiles() must be filled before stopRequested or writeProgressText can find a
 * file. writeStatusMessage tries completion, "not available" and "stopped by user" first. It then
 * scans the table of analysis messages and the table of the engine's own codes, and falls back to
 * an unknown-code record when neither matched. writeFinalStatus frames that message on the runtime
 * status file and commits it.
 */
#include "protocol/status.h"

#include <cstdio>

#include "io/free_format_input.h"
#include "protocol/run_files.h"

namespace tavro {
namespace {

constexpr const char* kErrorInAnalysis = "    * ERROR IN ANALYSIS *";
constexpr const char* kBeyondExtent = "    CURRENT DEPTH IS BEYOND THE EXTENT";

// Up to three records per code; aggregate initialisation leaves the unlisted entries null, and
// writeStatusMessage skips them, so one- and two-record messages need no padding.
struct StatusMessage {
  ErrorCode code;
  const char* records[3];
};

// The records after "    * ERROR IN ANALYSIS *" for every code with a message of its own.
constexpr StatusMessage kAnalysisMessages[] = {
    {1, {"    1, UNKNOWN CODE"}},
    {2, {"    2, UNKNOWN CODE"}},
    {3, {"    PILE LENGTH EXTENDS BELOW THE BOTTOM", "    OF THE DEEPEST LAYER, NODE"}},
    {12, {"    12, UNKNOWN CODE"}},
    {13, {"    PILE LENGTH EXTENDS BELOW THE BOTTOM", "    OF THE DEEPEST LAYER, NODE2D"}},
    {14, {"    DETERMINANT OF STIFFNESS MATRIX IS ZERO"}},
    {21, {"    WEAK ROCK, THE COHESIVE STRENGTH IS ZERO"}},
    {22, {kBeyondExtent, "    OF INPUT CURVE FOR UNIT WEIGHT"}},
    {23, {kBeyondExtent, "    OF INPUT CURVE FOR COHESION"}},
    {24, {kBeyondExtent, "    OF INPUT CURVE FOR FRICTION ANGLE"}},
    {25, {kBeyondExtent, "    OF INPUT CURVE FOR SIDE FRICTION"}},
    {26, {kBeyondExtent, "    OF INPUT CURVE FOR SIDE RESISTANCE"}},
    {27, {kBeyondExtent, "    OF INPUT CURVE FOR FRICTION ANGLE"}},
    {28, {"    SILT, THE FRICTION ANGLE IS ZERO"}},
    {29, {"    SILT, SLOPE ANGLE GREATER THAN FRICTION ANGLE"}},
    {30, {"    SAND, THE FRICTION ANGLE IS ZERO"}},
    {31, {"    SAND, SLOPE ANGLE GREATER THAN FRICTION ANGLE"}},
    {32, {"     LS CURVE, E50 VALUE IS ZERO"}},
    {33, {"      LS CURVE, COHESION VALUE IS ZERO"}},
    {34, {"     TORQUE CURVE, E50 VALUE IS ZERO"}},
    {35, {"     TORQUE CURVE, COHESION VALUE IS ZERO"}},
};

// The engine's own checks of the control file, the file set and the input data.
struct OwnMessage {
  ErrorCode code;
  const char* heading;
};

// Each heading is followed by the error detail on its own record when a detail is set, so the
// front end sees both the kind of failure and its place.
constexpr OwnMessage kOwnMessages[] = {
    {kNamesFileError, "    * ERROR IN CONTROL FILE Names.dat *"},
    {kFileOpenError, "    * ERROR OPENING A FILE OF THE RUN *"},
    {kWriteError, "    * CANNOT WRITE FILE *"},
    {kInputReadError, "    * ERROR READING INPUT DATA *"},
    {kCapacityError, "    * ERROR IN INPUT DATA: COUNT ABOVE CAPACITY *"},
    {kRangeError, "    * ERROR IN INPUT DATA: VALUE OUT OF RANGE *"},
    {kLoadTransferUnsettled, "    * ERROR IN ANALYSIS: LOAD-TRANSFER ELEMENT DOES NOT SETTLE *"},
    {kZeroPileRigidity, "    * ERROR IN ANALYSIS: PILE RIGIDITY IS ZERO *"},
    {kFlexibleCapModelError, "    * FLEXIBLE CAP MODEL ERROR *"},
    {kInternalError, "    * INTERNAL ERROR *"},
};

// Null until setStopRequestProbe installs a function; while one is set, the stop-request file is
// never opened.
StopRequestProbe stopProbe = nullptr;

}  // namespace

void setStopRequestProbe(StopRequestProbe probe) { stopProbe = probe; }

// Only the first free-format value counts, and it must read as an integer equal to 1. Per the
// tests, "2", "0", "-1", "1.5", "yes", a blank line or a missing file all mean no request.
bool stopRequested() {
  if (stopProbe != nullptr) return stopProbe();
  const std::string& path = runFiles().fileOf(kStopRequestFile);
  FreeFormatInput in;
  if (path.empty() || !in.load(path)) return false;
  int value = 0;
  if (!in.read("the stop request", value)) return false;
  return value == 1;
}

// For "progress.dat" the temporary is "progress.dat.tmp". A folder that does not exist makes fopen
// fail, and the function then returns without creating anything.
void writeProgressText(const std::string& records) {
  const std::string& path = runFiles().fileOf(kProgressFile);
  if (path.empty()) return;
  // Written whole beside the progress file, then renamed over it: a reader polling the file
  // sees the previous record or this one, never an empty or half-written file.
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return;
  const bool written = std::fwrite(records.data(), 1, records.size(), file) == records.size();
  // Short-circuit order matters: the rename is tried only after the file closed cleanly and every
  // byte was written. Any failure removes the temporary and leaves the previous progress file
  // untouched.
  if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
  }
}

void commitStatus() { commitChannel(kStatusFile); }

void writeStatusMessage(int channel, ErrorCode code) {
  if (code == kOk) {
    writeFree(channel, "    ANALYSIS COMPLETED");
  } else if (code == kNotAvailable) {
    // The detail names the missing piece, e.g. "TWO-DIMENSIONAL ANALYSIS".
    writeFree(channel, "    * NOT AVAILABLE IN THIS VERSION: ", errorDetail());
  } else if (code == kStoppedByUser) {
    writeFree(channel, "     *** ANALYSIS STOPPED BY USER ***");
  } else {
    // Both tables are scanned in full; `written` only decides whether the unknown-code fallback is
    // needed.
    bool written = false;
    for (const StatusMessage& m : kAnalysisMessages) {
      if (m.code != code) continue;
      writeFree(channel, kErrorInAnalysis);
      for (const char* record : m.records) {
        if (record != nullptr) writeFree(channel, record);
      }
      written = true;
    }
    for (const OwnMessage& m : kOwnMessages) {
      if (m.code != code) continue;
      writeFree(channel, m.heading);
      if (!errorDetail().empty()) writeFree(channel, "    ", errorDetail());
      written = true;
    }
    if (!written) {
      writeFree(channel, kErrorInAnalysis);
      // Per the tests, code 99 gives the heading and then a record ending "99, UNKNOWN CODE";
      // negative codes take the same path.
      writeFree(channel, "    ", code, ", UNKNOWN CODE");
    }
  }
}

void writeFinalStatus(ErrorCode code) {
  // This record of four blanks is the "    \n" that opens every final status in the tests.
  writeRecord(kStatusFile, "(4X)");
  writeStatusMessage(kStatusFile, code);
  commitStatus();
}

}  // namespace tavro
