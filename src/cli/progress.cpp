/*
 * Follows a progress file that a running analysis rewrites. After start, a background thread reads
 * the whole file every 100 ms. parseProgress turns its text into one ProgressRecord, and poll
 * shows that record. On a terminal, one status line with the elapsed time and the share done is
 * redrawn in place on each poll. Otherwise a timestamped line is printed only when the stage
 * changes. shareDone estimates the share from the case or combination numbers and the run size,
 * and shareText adds a time-left estimate. finish stops and joins the thread, takes one last
 * reading and closes an open line; the thread's fields are touched by finish only after the join.
 */
#include "cli/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tavro::cli {
namespace {

// The period between readings; finish wakes the thread at once rather than waiting out the period.
constexpr auto kPollInterval = std::chrono::milliseconds(100);

// A cursor over the record text with the few scans the records need.
class Scanner {
 public:
  // text_ is only a view, so the text must outlive the Scanner.
  explicit Scanner(std::string_view text) : text_(text) {}

  /// Moves past `keyword` when the text holds it (from the start); false otherwise.
  bool find(std::string_view keyword) {
    const std::size_t at = text_.find(keyword);
    if (at == std::string_view::npos) return false;
    // The position moves just past the first match: "STEP:" in "X STEP: 3" leaves it on the blank
    // before the 3, ready for integer.
    pos_ = at + keyword.size();
    return true;
  }
  void skipPoint() {
    if (pos_ < text_.size() && text_[pos_] == '.') ++pos_;
  }
  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  bool integer(int& value) {
    skipBlanks();
    const std::size_t start = pos_;
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) ++pos_;
    const std::size_t digits = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    // A field with no digit or more than nine digits is refused; nine digits always fit an int, so
    // atoi gets a value it can hold.
    if (pos_ == digits || pos_ - digits > 9) return false;
    value = std::atoi(std::string(text_.substr(start, pos_ - start)).c_str());
    return true;
  }
  bool real(double& value) {
    skipBlanks();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\n') ++pos_;
    const std::string word(text_.substr(start, pos_ - start));
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    // Only a word that strtod reads to its end counts, so "0.5x" is refused even though value
    // already holds 0.5.
    return end == word.c_str() + word.size();
  }
  /// "i/n" with blanks allowed around the slash, as I3 fields leave them.
  bool fraction(int& number, int& count) {
    if (!integer(number)) return false;
    skipBlanks();
    if (pos_ >= text_.size() || text_[pos_] != '/') return false;
    ++pos_;
    return integer(count);
  }
  /// `keyword` followed by an integer; `value` is left alone when the keyword is absent.
  bool integerAfter(std::string_view keyword, int& value) {
    // A fresh scanner from the start leaves this one's position unmoved. A missing keyword is not
    // a failure.
    Scanner s(text_);
    if (!s.find(keyword)) return true;
    return s.integer(value);
  }
  bool fractionAfter(std::string_view keyword, int& number, int& count) {
    Scanner s(text_);
    if (!s.find(keyword)) return true;
    return s.fraction(number, count);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Collapses each run of blanks, tabs and newlines into one blank and drops the runs at both ends,
// so "  LOAD   CASE\n" becomes "LOAD CASE".
std::string wordsOf(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string word, words;
  while (in >> word) words += (words.empty() ? "" : " ") + word;
  return words;
}

std::string fractionText(int number, int count) {
  return std::to_string(number) + "/" + std::to_string(count);
}

// withIteration adds the load factor and the iteration. For example, a running load case 2/5 at
// dof 3/6, step 4, TCUR 0.5, iteration 7 reads "load case 2/5: dof 3/6, step 4, load factor
// 0.5000, iteration 7"; without withIteration the text stops after "step 4".
std::string describe(const ProgressRecord& r, bool withIteration) {
  using Kind = ProgressRecord::Kind;
  using Phase = ProgressRecord::Phase;
  switch (r.kind) {
    case Kind::kRunStarted: return "analysis started";
    case Kind::kOther: return r.text;
    case Kind::kLoadCase:
    case Kind::kCombination: break;
  }
  std::string line = (r.kind == Kind::kLoadCase ? "load case " : "combination ") +
                     fractionText(r.number, r.count);
  if (r.phase == Phase::kStarted) return line + " started";
  if (r.phase == Phase::kFinished) return line + " finished";
  std::string parts;
  auto add = [&parts](const std::string& part) { parts += (parts.empty() ? "" : ", ") + part; };
  if (r.dof >= 0) add("dof " + fractionText(r.dof, r.dofCount));
  if (r.point >= 0) add("point " + fractionText(r.point, r.pointCount));
  if (r.step >= 0) add("step " + std::to_string(r.step));
  if (withIteration && r.hasLoadFactor) {
    char factor[32];
    std::snprintf(factor, sizeof factor, "%.4f", r.loadFactor);
    add(std::string("load factor ") + factor);
  }
  if (withIteration && r.iteration >= 0) add("iteration " + std::to_string(r.iteration));
  return parts.empty() ? line : line + ": " + parts;
}

int terminalColumns(std::FILE* out) {
  winsize size{};
  // 80 when the stream is not a terminal or reports no width.
  if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace

bool parseProgress(std::string_view text, ProgressRecord& record) {
  // Text without its final newline is refused, so a record still being written is not taken half
  // read; the follower keeps its last display.
  if (text.empty() || text.back() != '\n') return false;
  if (wordsOf(text).empty()) return false;
  using Kind = ProgressRecord::Kind;
  using Phase = ProgressRecord::Phase;
  ProgressRecord r;
  // LOAD CASE is tried before LOAD COMB. A record with neither keyword becomes kRunStarted on the
  // exact start line, or kOther keeping its words.
  if (Scanner(text).find("LOAD CASE")) {
    r.kind = Kind::kLoadCase;
  } else if (Scanner(text).find("LOAD COMB")) {
    r.kind = Kind::kCombination;
  } else {
    const std::string words = wordsOf(text);
    if (words == "- ANALYSIS STARTED") {
      r.kind = Kind::kRunStarted;
    } else {
      r.text = words;
    }
    record = r;
    return true;
  }
  // The case or combination number: after "LOAD CASE" or "LOAD COMB." and its blanks.
  Scanner numbers(text);
  numbers.find(r.kind == Kind::kLoadCase ? "LOAD CASE" : "LOAD COMB");
  // "LOAD COMB." in the driver's records; the solver's records have no point.
  if (r.kind == Kind::kCombination) {
    numbers.skipBlanks();
    numbers.skipPoint();
  }
  if (!numbers.fraction(r.number, r.count)) {
    // A field too narrow for its number is written as asterisks: keep the words.
    r.kind = Kind::kOther;
    r.text = wordsOf(text);
    record = r;
    return true;
  }
  // STARTED is looked for anywhere in the text and before FINISHED, so a text holding both counts
  // as started.
  if (Scanner(text).find("STARTED")) {
    r.phase = Phase::kStarted;
  } else if (Scanner(text).find("FINISHED")) {
    r.phase = Phase::kFinished;
  } else {
    r.phase = Phase::kRunning;
    Scanner all(text);
    // A keyword that is present without a readable number refuses the whole record; a missing
    // keyword leaves its field as it was.
    if (!all.integerAfter("STEP:", r.step) || !all.integerAfter("ITERATION:", r.iteration) ||
        !all.fractionAfter("DOF:", r.dof, r.dofCount) ||
        !all.fractionAfter("POINT:", r.point, r.pointCount)) {
      return false;
    }
    Scanner factor(text);
    if (factor.find("TCUR:")) {
      if (!factor.real(r.loadFactor)) return false;
      r.hasLoadFactor = true;
    }
    // A case line alone is the first half of an iteration record.
    if (r.step < 0 && r.dof < 0 && r.point < 0) return false;
  }
  record = r;
  return true;
}

std::string describeProgress(const ProgressRecord& record) { return describe(record, true); }

std::string describeStage(const ProgressRecord& record) { return describe(record, false); }

double shareDone(const ProgressRecord& r, RunSize size) {
  using Kind = ProgressRecord::Kind;
  using Phase = ProgressRecord::Phase;
  // Records without a case or combination number get -1, which shareText turns into no text.
  if (r.kind != Kind::kLoadCase && r.kind != Kind::kCombination) return -1.0;
  if (r.number < 1 || r.count < 1) return -1.0;
  const bool isCase = r.kind == Kind::kLoadCase;
  // A count in the record larger than the size given replaces it. For example, with 3 cases and 2
  // combinations, combination 2/2 running at load factor 0.5 gives done 3 + 2 - 1 + 0.5 = 4.5 and
  // a share of 0.9.
  const int cases = isCase ? std::max(size.loadCases, r.count) : std::max(size.loadCases, 0);
  const int combinations = isCase ? std::max(size.combinations, 0)
                                  : std::max(size.combinations, r.count);
  // min stops a number above its count from counting past its own item.
  double done = (isCase ? 0 : cases) + std::min(r.number, r.count) - 1;
  if (r.phase == Phase::kFinished) done += 1.0;
  // Within a stiffness estimation the load factor restarts for each dof or point: only whole
  // analyses count there.
  if (r.phase == Phase::kRunning && r.hasLoadFactor && r.dof < 0 && r.point < 0) {
    done += std::clamp(r.loadFactor, 0.0, 1.0);
  }
  // r.count is at least 1, so the total is at least 1 and the division is never by zero.
  return std::clamp(done / (cases + combinations), 0.0, 1.0);
}

std::string shareText(double share, double elapsedSeconds) {
  if (share < 0) return {};
  const std::string percent = std::to_string(static_cast<int>(std::floor(share * 100))) + " %";
  // Too early to tell: the first hundredth of the run, or the first second.
  if (share < 0.01 || share >= 1.0 || elapsedSeconds < 1.0) return percent;
  // Elapsed time scaled by what is left over what is done: 25 % after 30 s gives 30 × 0.75 / 0.25
  // = 90 s, shown as "about 1:30 left".
  return percent + ", about " + formatElapsed(elapsedSeconds * (1.0 - share) / share) + " left";
}

std::string formatElapsed(double seconds) {
  char text[32];
  // Rounds to tenths first, so the form follows the shown value: 42.37 s is "42.4 s", 75.3 s is
  // "1:15", 3725 s is "1:02:05", and zero or a negative time is "0.0 s".
  const long long tenths = std::llround(seconds > 0 ? seconds * 10 : 0.0);
  if (tenths < 600) {
    std::snprintf(text, sizeof text, "%lld.%lld s", tenths / 10, tenths % 10);
    return text;
  }
  const long long whole = tenths / 10;
  if (whole < 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
  }
  return text;
}

// Nothing is read or shown until start is called.
ProgressFollower::ProgressFollower(std::filesystem::path file, std::FILE* out, bool terminal,
                                   RunSize size)
    : file_(std::move(file)), out_(out), terminal_(terminal), size_(size) {}

ProgressFollower::~ProgressFollower() {
  // Stops and joins a thread that was started but never finished.
  if (thread_.joinable()) finish();
}

void ProgressFollower::start() {
  // Set before the thread exists, so elapsed times count from start.
  started_ = std::chrono::steady_clock::now();
  thread_ = std::thread([this] { follow(); });
}

void ProgressFollower::finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex before the notify, so the thread cannot miss the flag between its check
    // and its wait.
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  // One last reading after the thread has ended, so the final record is shown; the thread and
  // finish never run poll at once.
  poll();
  if (lineOpen_) {
    // Ends the redrawn status line so that later output starts on a line of its own.
    std::fputc('\n', out_);
    lineOpen_ = false;
  }
  std::fflush(out_);
}

double ProgressFollower::elapsedSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

void ProgressFollower::follow() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    // The lock is dropped while polling so that finish can set stopping_ meanwhile; the predicate
    // wait then ends early.
    lock.unlock();
    poll();
    lock.lock();
    wake_.wait_for(lock, kPollInterval, [this] { return stopping_; });
  }
}

void ProgressFollower::poll() {
  // The whole file is read again each time. A missing file changes nothing, but the terminal line
  // is still redrawn with a fresh elapsed time.
  std::ifstream in(file_, std::ios::binary);
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    ProgressRecord record;
    // Unchanged text is skipped before parsing. Text that fails to parse is not remembered, so it
    // is tried again on the next poll.
    if (text.str() != lastText_ && parseProgress(text.str(), record)) {
      lastText_ = text.str();
      shown_ = describeProgress(record);
      share_ = shareDone(record, size_);
      // Without a terminal, a new line appears only when the stage text changes, so iterations and
      // load factors alone add no lines.
      if (!terminal_ && describeStage(record) != lastStage_) {
        lastStage_ = describeStage(record);
        const std::string share = shareText(share_, elapsedSeconds());
        std::fprintf(out_, "[%s] %s%s%s\n", formatElapsed(elapsedSeconds()).c_str(),
                     shown_.c_str(), share.empty() ? "" : "  -- ", share.c_str());
        std::fflush(out_);
      }
    }
  }
  // Nothing is drawn on a terminal before the first record has been read.
  if (!terminal_ || shown_.empty()) return;
  // One line rewritten in place; cut to the terminal's width so that it never wraps.
  const std::string share = shareText(share_, elapsedSeconds());
  std::string line = shown_ + "  (" + formatElapsed(elapsedSeconds()) +
                     (share.empty() ? "" : "; " + share) + ")";
  const std::size_t columns = static_cast<std::size_t>(terminalColumns(out_));
  // Cut one column short of the width so that the cursor does not wrap to a new line.
  if (line.size() >= columns) line.resize(columns - 1);
  // The carriage return goes back to the start of the line, and the erase-to-end-of-line sequence
  // clears what is left of the longer old text.
  std::fprintf(out_, "\r\033[K%s", line.c_str());
  std::fflush(out_);
  // Tells finish that a newline is owed.
  lineOpen_ = true;
}

}  // namespace tavro::cli
