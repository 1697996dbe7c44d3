// Writes held back on one thread: while a capture is set on a thread, every record it writes to
// a channel, every error detail it sets and every warning it notes are kept, in order, instead
// of going out; the thread that owns the channel table writes them later with replayCapture
// (channels.h). The channel table itself is never touched by a capturing thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavro {

struct ThreadCapture {
  enum class Kind : unsigned char { Text, Unformatted, ErrorDetail, Warning };
  struct Entry {
    Kind kind;
    int channel;  // 0 for an error detail, the pile group of a warning
    std::size_t begin;
    std::size_t size;
  };
  std::string bytes;  // the texts of the entries, one after the other
  std::vector<Entry> entries;

  /// Empties the capture and keeps its storage, so that a reused capture allocates nothing.
  void clear() {
    bytes.clear();
    entries.clear();
  }
  /// Empties the capture and gives its storage back.
  void release() {
    std::string().swap(bytes);
    std::vector<Entry>().swap(entries);
  }
  bool empty() const { return entries.empty(); }
  void add(Kind kind, int channel, std::string_view data);
  std::string_view textOf(const Entry& e) const { return {bytes.data() + e.begin, e.size}; }
};

/// The capture set on the calling thread, or nullptr when its writes go straight out.
ThreadCapture* threadCapture();

/// Sets `capture` on the calling thread for the life of the scope, then restores the one before.
class CaptureScope {
 public:
  explicit CaptureScope(ThreadCapture* capture);
  ~CaptureScope();
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;

 private:
  ThreadCapture* previous_;
};

}  // namespace tavro
