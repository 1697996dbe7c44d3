/*
 * Sorts the engine's result codes into the command's exit statuses. exitStatusOf handles its named
 * codes one by one and puts the other codes from 1 to kLastAnalysisCode into the analysis class.
 * The run and batch forms lay their own outcomes over it.
 */
#include "cli/exit_status.h"

namespace tavro::cli {
namespace {

// The highest code of the analysis proper; codes above it up to 100 are not used.
constexpr ErrorCode kLastAnalysisCode = 35;

}  // namespace

ExitStatus exitStatusOf(ErrorCode code) {
  switch (code) {
    case kOk: return kExitCompleted;
    case kStoppedByUser: return kExitStopped;
    case kNamesFileError:
    case kFileOpenError:
    case kWriteError: return kExitFiles;
    case kInputReadError:
    case kCapacityError:
    case kRangeError: return kExitInputError;
    case kLoadTransferUnsettled:
    case kZeroPileRigidity: return kExitAnalysisError;
    case kNotAvailable: return kExitNotAvailable;
    case kInternalError: return kExitInternal;
    default: break;
  }
  // Reached only by codes without a case of their own, so 36 and -1, which lie outside 1 to 35,
  // give kExitOtherCode.
  if (code >= 1 && code <= kLastAnalysisCode) return kExitAnalysisError;
  return kExitOtherCode;
}

ExitStatus exitStatusOfRun(ErrorCode code, bool someAnalysisIncomplete) {
  // An incomplete analysis changes only a kOk result; an error or a stop keeps its own class.
  if (code == kOk && someAnalysisIncomplete) return kExitIncomplete;
  return exitStatusOf(code);
}

ExitStatus exitStatusOfBatch(int incompleteRuns, int failedRuns, bool batchStopped) {
  // A stop outweighs a failed run, and a failed run outweighs an incomplete one.
  if (batchStopped) return kExitStopped;
  if (failedRuns > 0) return kExitAnalysisError;
  if (incompleteRuns > 0) return kExitIncomplete;
  return kExitCompleted;
}

const char* exitStatusName(ExitStatus status) {
  switch (status) {
    case kExitCompleted: return "analysis completed";
    case kExitAnalysisError: return "analysis error";
    case kExitUsage: return "command line error";
    case kExitIncomplete: return "some analyses did not complete";
    case kExitFiles: return "file error";
    case kExitStopped: return "stopped by the user";
    case kExitInputError: return "input data error";
    case kExitNotAvailable: return "not available in this version";
    case kExitInternal: return "internal error";
    case kExitOtherCode: return "error";
  }
  return "error";
}

}  // namespace tavro::cli
