/*
 * Holds each thread's capture pointer; a CaptureScope sets it and restores the previous one, so
 * scopes can nest.
 */
#include "io/thread_capture.h"

namespace tavro {
namespace {
thread_local ThreadCapture* current = nullptr;
}  // namespace

void ThreadCapture::add(Kind kind, int channel, std::string_view data) {
  // The offset is taken before the append, so it marks where this text starts.
  entries.push_back({kind, channel, bytes.size(), data.size()});
  bytes.append(data);
}

ThreadCapture* threadCapture() { return current; }

CaptureScope::CaptureScope(ThreadCapture* capture) : previous_(current) { current = capture; }
CaptureScope::~CaptureScope() { current = previous_; }

}  // namespace tavro
