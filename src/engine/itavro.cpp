#include "engine/itavro.h"

#include <exception>
#include <string>

#include "driver/driver.h"
#include "engine/case_summary.h"
#include "input/input_reader.h"
#include "io/channels.h"
#include "model/analysis_model.h"
#include "model/pile_table.h"
#include "prepare/model_preparation.h"
#include "protocol/banner.h"
#include "protocol/run_files.h"
#include "protocol/status.h"
#include "report/result_collector.h"
#include "soil/soil_profile.h"

namespace tavro {
namespace {

// Every file of the run is closed at its end, and at an early return: what was written stays.
void closeRunChannels() { closeAllChannels(); }

// A run that ends before its file set is open: the message goes to the runtime status file
// when the control file names it, and the outputs of an earlier run are emptied.
ErrorCode endBeforeTheFileSet(const RunFileSet& files, ErrorCode rc) {
  if (!files.fileOf(kStatusFile).empty() && !isOpen(kStatusFile)) {
    openChannel(kStatusFile, files.fileOf(kStatusFile), OpenMode::TextOutput);
  }
  emptyUnopenedOutputs(files);
  writeFinalStatus(rc);
  closeRunChannels();
  return rc;
}

// Closes every file but the runtime status file; a text that did not reach its file turns a
// run that completed or was stopped into 109, naming the first such file.
ErrorCode closeOutputs(const RunFileSet& files, ErrorCode rc) {
  for (int channel = 0; channel <= kMaxChannel; ++channel) {
    if (channel != kStatusFile) closeChannel(channel);
  }
  const WriteFailure& failure = firstWriteFailure();
  if (failure.channel == 0 || (rc != kOk && rc != kStoppedByUser)) return rc;
  clearErrorDetail();
  const int line = namesLineOfChannel(failure.channel);
  std::string detail = std::string("CANNOT WRITE THE ") + roleOfChannel(failure.channel) + " '" +
                       failure.path + "'";
  if (line != 0 && files.fileOf(failure.channel) == failure.path) {
    detail += " (LINE " + std::to_string(line) + " OF Names.dat)";
  }
  setErrorDetail(detail);
  return kWriteError;
}

// Everything from the opening of the files to the return of the result code.
ErrorCode runSequence() {
  AnalysisModel& m = model();
  setFixedSettings(m);
  RunFileSet& files = runFiles();
  ErrorCode rc = readNamesFile(kNamesFileName, files);
  if (rc == kOk) rc = openRunFileSet(files);
  if (rc != kOk) return endBeforeTheFileSet(files, rc);

  if (stopRequested()) {
    closeRunChannels();
    return kStoppedByUser;
  }

  writeBanner(kReport, files.version);
  writeBanner(kSummaryFile, files.version);
  writeShortBanner(kStatusFile, files.version);
  collectVersion(files.version);
  commitStatus();
  writeFileNames(kReport, files);
  writeDateTime();

  resetRunConstants(m);
  rc = readInputFile(*channelInput(kInputFile), m, files.fileOf(kCurveDataFile));
  // The input echo goes with the model preparation, table by table.
  if (rc == kOk) rc = prepareModel(m, {pileTable(), sectionProperties(), soilProfile()});
  if (rc == kOk) rc = runAnalyses(handOverToDriver(m));

  // An input that cannot be read, or asks for a piece this version lacks, ends where the echo
  // got to: the report and the summary say why after it, as the runtime status file does.
  if (rc == kInputReadError || rc == kCapacityError || rc == kRangeError || rc == kNotAvailable) {
    for (int channel : {kReport, kSummaryFile}) {
      writeRecord(channel, "(4X)");
      writeStatusMessage(channel, rc);
    }
  }
  if (rc == kStoppedByUser) {
    for (int channel : {kReport, kSummaryFile}) {
      writeRecord(channel, "(5X)");
      writeRecord(channel, "(A)", "     *** ANALYSIS STOPPED BY USER ***");
    }
  }
  copyCaseSummary(files.fileOf(kCaseSummaryWork));
  // The final message comes last, once every other file is written and closed, so that it
  // can tell whether they were.
  rc = closeOutputs(files, rc);
  writeFinalStatus(rc);
  if (!closeChannel(kStatusFile) && (rc == kOk || rc == kStoppedByUser)) rc = kWriteError;
  closeRunChannels();
  return rc;
}

}  // namespace

std::int32_t runItavro() {
  clearErrorDetail();
  clearWriteFailure();
  try {
    return runSequence();
  } catch (const std::exception& e) {
    setErrorDetail(std::string("UNEXPECTED FAILURE: ") + e.what());
  } catch (...) {
    setErrorDetail("UNEXPECTED FAILURE");
  }
  // Whatever was written so far stays: the message is added and every file is closed.
  if (isOpen(kStatusFile)) writeFinalStatus(kInternalError);
  closeRunChannels();
  return kInternalError;
}

}  // namespace tavro
