/*
 * Keeps one state slot per channel number, 0 to kMaxChannel, in a static table that every call
 * shares. Opening fills a slot, appends gather text or encoded records in its buffer, and flushes
 * hand the buffer to the file at the threshold, at record ends when asked, at commit and at close.
 * On a thread with a capture set, each append goes to the capture instead. replayCapture later
 * feeds those entries back through the same appends, so replayed bytes match direct writes. A
 * failed write, flush, sync or close marks the slot and fills a shared first-failure record.
 */
#include "io/channels.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "io/error_code.h"
#include "io/unformatted.h"
#include "io/warning_note.h"

namespace tavro {
namespace {

// Output is gathered per channel and written in blocks of this size, or at commit and close.
constexpr std::size_t kFlushThreshold = 1 << 16;

// An output slot holds file, an input slot holds input, and isOpen counts either. lineOpen is true
// while text after the last '\n' is still unended.
struct ChannelState {
  std::FILE* file = nullptr;
  OpenMode mode = OpenMode::TextOutput;
  std::string path;
  std::string buffer;
  std::unique_ptr<FreeFormatInput> input;
  bool lineOpen = false;
  bool writeFailed = false;
  bool flushEveryRecord = false;
};

std::array<ChannelState, kMaxChannel + 1>& channels() {
  static std::array<ChannelState, kMaxChannel + 1> table;
  return table;
}

WriteFailure& writeFailureRecord() {
  static WriteFailure failure;
  return failure;
}

// Notes that the text of a channel did not reach its file; the first failure is kept.
void noteWriteFailure(ChannelState& c) {
  c.writeFailed = true;
  WriteFailure& first = writeFailureRecord();
  if (first.channel != 0) return;
  // The channel number is the slot's index in the table, found by pointer difference; the slot at
  // index 16 gives 16.
  first.channel = static_cast<int>(&c - channels().data());
  first.path = c.path;
}

ChannelState* stateOf(int channel) {
  if (channel < 0 || channel > kMaxChannel) return nullptr;
  return &channels()[static_cast<std::size_t>(channel)];
}

void flushBuffer(ChannelState& c) {
  if (c.file == nullptr || c.buffer.empty()) return;
  // A short write is only noted: the buffer is cleared either way, so the unwritten bytes are
  // dropped and never retried.
  if (std::fwrite(c.buffer.data(), 1, c.buffer.size(), c.file) != c.buffer.size()) {
    noteWriteFailure(c);
  }
  c.buffer.clear();
}

// Our buffer and the system library's, handed to the operating system.
void flushToSystem(ChannelState& c) {
  flushBuffer(c);
  if (c.file != nullptr && std::fflush(c.file) != 0) noteWriteFailure(c);
}

// An unformatted record already encoded, appended as channelAppendUnformatted would.
void appendEncoded(int channel, std::string_view record) {
  if (ThreadCapture* capture = threadCapture()) {
    capture->add(ThreadCapture::Kind::Unformatted, channel, record);
    return;
  }
  ChannelState* c = stateOf(channel);
  if (c == nullptr || c->file == nullptr || c->mode != OpenMode::UnformattedOutput) return;
  c->buffer.append(record);
  if (c->buffer.size() >= kFlushThreshold) flushBuffer(*c);
}

}  // namespace

bool openChannel(int channel, const std::string& path, OpenMode mode) {
  ChannelState* c = stateOf(channel);
  if (c == nullptr) return false;
  // Closing first flushes and releases whatever the slot held, so a failed open below leaves the
  // channel closed rather than still holding the old file.
  closeChannel(channel);
  if (path.empty()) return false;
  if (mode == OpenMode::TextInput) {
    auto input = std::make_unique<FreeFormatInput>();
    if (!input->load(path)) return false;
    c->input = std::move(input);
  } else {
    // Both output modes open in binary, so '\n' and encoded record bytes reach the file unchanged.
    c->file = std::fopen(path.c_str(), "wb");
    if (c->file == nullptr) return false;
  }
  // Mode and path are set only after a successful open, so a failed open leaves them as
  // closeChannel cleared them.
  c->mode = mode;
  c->path = path;
  c->lineOpen = false;
  c->writeFailed = false;
  c->flushEveryRecord = false;
  return true;
}

bool closeChannel(int channel) {
  ChannelState* c = stateOf(channel);
  if (c == nullptr) return false;
  bool ok = true;
  if (c->file != nullptr) {
    flushToSystem(*c);
    if (std::fclose(c->file) != 0) noteWriteFailure(*c);
    // The result covers every failure since the open, including buffer flushes that failed during
    // earlier appends.
    ok = !c->writeFailed;
    c->file = nullptr;
  }
  c->input.reset();
  c->path.clear();
  c->buffer.clear();
  c->lineOpen = false;
  c->writeFailed = false;
  c->flushEveryRecord = false;
  return ok;
}

void closeAllChannels() {
  // Slots that were never opened are closed too; closeChannel on them only resets fields and
  // returns true.
  for (int channel = 0; channel <= kMaxChannel; ++channel) closeChannel(channel);
}

bool isOpen(int channel) {
  const ChannelState* c = stateOf(channel);
  return c != nullptr && (c->file != nullptr || c->input != nullptr);
}

void commitChannel(int channel) {
  ChannelState* c = stateOf(channel);
  if (c == nullptr || c->file == nullptr) return;
  flushToSystem(*c);
  // A device or a pipe cannot be forced (EINVAL): only a disk that lost the text is a failure.
  if (::fsync(::fileno(c->file)) != 0 && (errno == EIO || errno == ENOSPC || errno == EDQUOT)) {
    noteWriteFailure(*c);
  }
}

void setFlushEveryRecord(int channel, bool on) {
  ChannelState* c = stateOf(channel);
  if (c != nullptr) c->flushEveryRecord = on;
}

const WriteFailure& firstWriteFailure() { return writeFailureRecord(); }
void clearWriteFailure() { writeFailureRecord() = WriteFailure{}; }

const std::string& channelPath(int channel) {
  static const std::string none;
  const ChannelState* c = stateOf(channel);
  return c == nullptr ? none : c->path;
}

void channelAppend(int channel, std::string_view text) {
  if (ThreadCapture* capture = threadCapture()) {
    if (!text.empty()) capture->add(ThreadCapture::Kind::Text, channel, text);
    return;
  }
  ChannelState* c = stateOf(channel);
  // Empty text returns here, which keeps text.back() below from reading an empty view.
  if (c == nullptr || c->file == nullptr || c->mode != OpenMode::TextOutput || text.empty()) {
    return;
  }
  c->buffer.append(text);
  // Appending "open " sets lineOpen; a following "  1.5000E+00\n" ends the line and clears it.
  c->lineOpen = text.back() != '\n';
  // With flushEveryRecord on, an ended line goes through fflush at once, while an open line waits
  // in the buffer until it ends or the threshold is reached.
  if (c->flushEveryRecord && !c->lineOpen) {
    flushToSystem(*c);
  } else if (c->buffer.size() >= kFlushThreshold) {
    flushBuffer(*c);
  }
}

bool hasOpenLine(int channel) {
  const ChannelState* c = stateOf(channel);
  return c != nullptr && c->lineOpen;
}

FreeFormatInput* channelInput(int channel) {
  ChannelState* c = stateOf(channel);
  return c == nullptr ? nullptr : c->input.get();
}

void channelAppendUnformatted(int channel, std::span<const LayoutValue> values) {
  if (ThreadCapture* capture = threadCapture()) {
    // The record is encoded into a per-thread scratch string, in the same framing as a direct
    // write, so that replay can append its bytes unchanged through appendEncoded.
    thread_local std::string record;
    record.clear();
    encodeUnformattedRecord(record, values);
    capture->add(ThreadCapture::Kind::Unformatted, channel, record);
    return;
  }
  ChannelState* c = stateOf(channel);
  if (c == nullptr || c->file == nullptr || c->mode != OpenMode::UnformattedOutput) return;
  encodeUnformattedRecord(c->buffer, values);
  if (c->buffer.size() >= kFlushThreshold) flushBuffer(*c);
}

// Each replayed entry goes through channelAppend, appendEncoded or setErrorDetail, which check
// threadCapture themselves; that is how entries join a capture on a capturing thread.
void replayCapture(const ThreadCapture& capture) {
  for (const ThreadCapture::Entry& e : capture.entries) {
    const std::string_view data = capture.textOf(e);
    switch (e.kind) {
      case ThreadCapture::Kind::Text:
        channelAppend(e.channel, data);
        break;
      case ThreadCapture::Kind::Unformatted:
        appendEncoded(e.channel, data);
        break;
      case ThreadCapture::Kind::ErrorDetail:
        setErrorDetail(data);
        break;
      case ThreadCapture::Kind::Warning:
        // A warning entry carries its kind in the first byte and its message after it.
        deliverWarning(static_cast<WarningKind>(data[0]), e.channel, data.substr(1));
        break;
    }
  }
}

void formatFree(std::string& out, std::span<const LayoutValue> values) {
  // Only the record's leading blank is written here. Numbers get one more blank each and texts
  // none, so 3 and "ab" give "  3ab\n".
  out.push_back(' ');
  for (const LayoutValue& v : values) {
    switch (v.kind) {
      case LayoutValue::Kind::Text:
        out.append(v.text);
        break;
      case LayoutValue::Kind::Integer:
        out.push_back(' ');
        appendInteger(out, 0, 0, v.integer);
        break;
      case LayoutValue::Kind::Real:
        out.push_back(' ');
        appendExponent(out, 22, 15, 1, v.real);
        break;
    }
  }
  out.push_back('\n');
}

}  // namespace tavro
