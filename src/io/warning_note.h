// Warnings noted for the outputs for people, with the pile they name: a tap that a front end
// installs before a run, like the channel table. Without a tap a note costs a null check and
// nothing else. On a thread with a capture set (thread_capture.h) a note is kept in the capture
// and reaches the tap when the capture is replayed, in the order of the records around it.
#pragma once

#include <string_view>

namespace tavro {

enum class WarningKind : int { Bearing, PullOut, Torsion, NonClosure, PlasticHinge, Other };

struct WarningTap {
  void (*note)(void* context, WarningKind kind, int group, std::string_view text);
  void* context;
};

/// Installs `tap` for the process; a tap whose function is null removes it.
void setWarningTap(const WarningTap& tap);
/// Whether a tap is installed.
bool warningTapOn();

/// Notes a warning of `kind` naming pile `group` (0 for none) with a short text.
void noteWarning(WarningKind kind, int group, std::string_view text);

/// Hands a noted warning to the tap at once: what replaying a capture calls.
void deliverWarning(WarningKind kind, int group, std::string_view text);

}  // namespace tavro
