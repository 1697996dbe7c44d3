#include "io/warning_note.h"

#include <string>

#include "io/thread_capture.h"

namespace tavro {
namespace {
WarningTap theTap{nullptr, nullptr};
}  // namespace

void setWarningTap(const WarningTap& tap) { theTap = tap; }

bool warningTapOn() { return theTap.note != nullptr; }

void noteWarning(WarningKind kind, int group, std::string_view text) {
  if (theTap.note == nullptr) return;
  if (ThreadCapture* capture = threadCapture()) {
    // The kind travels as the first byte of the text, the group in the channel field.
    std::string data(1, static_cast<char>(kind));
    data.append(text);
    capture->add(ThreadCapture::Kind::Warning, group, data);
    return;
  }
  deliverWarning(kind, group, text);
}

void deliverWarning(WarningKind kind, int group, std::string_view text) {
  if (theTap.note != nullptr) theTap.note(theTap.context, kind, group, text);
}

}  // namespace tavro
