#include "plate/plate_alone.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "io/channels.h"
#include "io/free_format_input.h"
#include "plate/plate_deck.h"

namespace tavro {
namespace {

// The channels of a plate solved alone: none of them is a channel of the run.
constexpr int kListingChannel = 41;
constexpr int kStepDataChannel = 42;
constexpr int kLogChannel = 43;

// A load factor this close to TEND (as a share of TEND - TINI) is TEND: increments that do not
// divide the range exactly must not leave a last step of a rounding error.
constexpr double kFactorRounding = 1.0e-9;
// The most steps a deck may ask for: beyond, DT is a slip (a listing per step would fill the
// disk long before the end).
constexpr double kMostSteps = 100000.0;

// The output files of a solution, closed whatever way it ends; the first that could not be
// written is kept.
class OutputFiles {
 public:
  ~OutputFiles() { closeAll(); }
  bool open(int channel, const std::string& path) {
    if (!openChannel(channel, path, OpenMode::TextOutput)) return false;
    opened_.push_back(channel);
    return true;
  }
  // Closes every file; false when one could not be written.
  bool closeAll() {
    bool ok = true;
    for (int channel : opened_) ok = closeChannel(channel) && ok;
    opened_.clear();
    return ok && firstWriteFailure().channel == 0;
  }

 private:
  std::vector<int> opened_;
};

}  // namespace

std::string plateTimeSteppingProblem(const PlateModel& m, const std::string& deckName) {
  const PlateTimeStepping& t = m.time;
  std::string what;
  if (!(t.DT > 0.0)) {
    what = "DT MUST BE ABOVE 0";
  } else if (!(t.TEND > t.TINI)) {
    what = "TEND MUST BE ABOVE TINI";
  } else if (!(t.DTMIN > 0.0)) {
    what = "DTMIN MUST BE ABOVE 0";
  } else if (!std::isfinite(t.TEND - t.TINI) || !std::isfinite(t.DT)) {
    what = "TINI, TEND AND DT MUST BE FINITE";
  } else if ((t.TEND - t.TINI) / t.DT > kMostSteps) {
    what = "DT GIVES MORE THAN 100000 STEPS FROM TINI TO TEND";
  }
  if (what.empty()) return {};
  return deckName + ", LINE " + std::to_string(m.timeLine) + ": " + what;
}

ErrorCode solvePlateDeck(const PlateModel& m, const PlateChannels& ch, PlateState& state,
                         PlateDeckOutcome& outcome) {
  const PlateTimeStepping& t = m.time;
  outcome = PlateDeckOutcome{};
  outcome.pilePoints = m.control.NCTSTI;
  outcome.reached = t.TINI;
  resetPlateState(m, state);
  FrontalWork work;
  PlateIterationNorms norms;
  const double range = t.TEND - t.TINI;
  double last = t.TINI;  // the load factor of the last converged increment
  double step = t.DT;
  // A first increment beyond TEND is the whole range in one.
  double TCUR = std::min(t.TINI + t.DT, t.TEND);
  if (std::fabs(TCUR - t.TEND) <= kFactorRounding * range) TCUR = t.TEND;
  while (TCUR <= t.TEND) {
    writePlateStepLine(ch, outcome.steps + 1, TCUR, step);
    std::fill(state.TSDIS.begin(), state.TSDIS.end(), 0.0);
    bool converged = false;
    for (int k = 1;; ++k) {
      const double lambda = (TCUR - t.TINI) / range;
      if (const ErrorCode rc = plateIteration(m, ch, lambda, {}, state, work, norms); rc != kOk) {
        return rc;
      }
      writePlateIterationLine(ch, k, norms);
      if (k == 1) continue;
      if (plateIterationConverged(norms)) {
        converged = true;
        break;
      }
      if (k > t.MAXITER) break;
    }
    if (converged) {
      for (std::size_t i = 0; i < state.ASDIS.size(); ++i) state.ASDIS[i] += state.TSDIS[i];
      std::fill(state.TSDIS.begin(), state.TSDIS.end(), 0.0);
      ++outcome.steps;
      outcome.reached = last = TCUR;
      if (const ErrorCode rc = writePlateResults(m, ch, outcome.steps, TCUR, outcome.steps == 1,
                                                 state);
          rc != kOk) {
        return rc;
      }
      TCUR += step;
      if (std::fabs(TCUR - t.TEND) <= kFactorRounding * range) TCUR = t.TEND;
      if (TCUR > t.TEND && last < t.TEND) TCUR = t.TEND;
      continue;
    }
    // Halved from the last converged state; a retry that would not come below the failed load
    // factor (after a last, shorter increment) halves again.
    std::fill(state.TSDIS.begin(), state.TSDIS.end(), 0.0);
    const double failed = TCUR;
    do {
      step *= 0.5;
      TCUR = std::min(last + step, t.TEND);
    } while (TCUR >= failed && step >= t.DTMIN);
    if (step < t.DTMIN) {
      writePlateBelowMinimum(ch);
      outcome.belowMinimum = true;
      break;
    }
  }
  if (ch.stepData != 0) writeRecord(ch.stepData, "('END_STEP_DATA')");
  return kOk;
}

ErrorCode runPlateDeck(const std::string& deckPath, const std::string& listingPath,
                       const std::string& stepDataPath, const std::string& logPath,
                       PlateDeckOutcome& outcome) {
  outcome = PlateDeckOutcome{};
  clearErrorDetail();
  clearWriteFailure();
  FreeFormatInput in;
  if (!in.load(deckPath)) {
    setErrorDetail("THE PLATE DECK " + deckPath + " CANNOT BE READ");
    return kFileOpenError;
  }
  OutputFiles files;
  const std::pair<int, const std::string*> outputs[] = {
      {kListingChannel, &listingPath}, {kStepDataChannel, &stepDataPath}, {kLogChannel, &logPath}};
  for (const auto& [channel, path] : outputs) {
    if (!files.open(channel, *path)) {
      setErrorDetail("THE FILE " + *path + " CANNOT BE OPENED FOR WRITING");
      return kFileOpenError;
    }
  }
  const PlateChannels ch{kListingChannel, kStepDataChannel, kLogChannel, 0, 0};
  PlateModel m;
  ErrorCode rc = readPlateDeck(in, ch, m);
  if (rc == kOk) {
    outcome.pilePoints = m.control.NCTSTI;
    if (const std::string problem = plateTimeSteppingProblem(m, in.name()); !problem.empty()) {
      writeRecord(ch.listing, "(/,/,' *** DIAGNOSIS BY DECK READER: ',A)", problem);
      writeRecord(ch.log, "(/,/,' *** DIAGNOSIS BY DECK READER: ',A)", problem);
      setErrorDetail("FLEXIBLE CAP DECK " + problem);
      rc = kFlexibleCapModelError;
    }
  }
  if (rc == kOk) {
    PlateState state;
    rc = solvePlateDeck(m, ch, state, outcome);
  }
  const WriteFailure failure = firstWriteFailure();
  if (!files.closeAll() && rc == kOk) {
    const WriteFailure& late = firstWriteFailure();
    const std::string& path = failure.channel != 0 ? failure.path : late.path;
    setErrorDetail("THE FILE " + path + " CANNOT BE WRITTEN");
    return kWriteError;
  }
  return rc;
}

}  // namespace tavro
