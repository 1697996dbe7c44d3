/*
 * Keeps one process-wide detail string in which the first detail set stays. On a capturing thread
 * the detail goes to the capture instead, and replay applies the first-wins rule later.
 */
#include "io/error_code.h"

#include "io/thread_capture.h"

namespace tavro {
namespace {
std::string& detailStore() {
  static std::string detail;
  return detail;
}
}  // namespace

void setErrorDetail(std::string_view detail) {
  if (ThreadCapture* capture = threadCapture()) {
    capture->add(ThreadCapture::Kind::ErrorDetail, 0, detail);
    return;
  }
  // An empty detail leaves the store empty, so the next detail still counts as the first.
  if (detailStore().empty()) detailStore().assign(detail);
}
const std::string& errorDetail() { return detailStore(); }
void clearErrorDetail() { detailStore().clear(); }

}  // namespace tavro
