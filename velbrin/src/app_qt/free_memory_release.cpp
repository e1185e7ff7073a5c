#include "app_qt/free_memory_release.h"

#include <utility>

#include "os/free_memory.h"

namespace velbrin::app_qt {

FreeMemoryRelease::FreeMemoryRelease(std::function<void()> release, std::chrono::milliseconds wait)
    : release_(release ? std::move(release) : os::release_free_memory), wait_(wait) {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] { waited(); });
}

void FreeMemoryRelease::follow(PaneWork work) {
  if (work_ == work) return;
  work_ = std::move(work);
  changed_at_ = Clock::now();
  // Each typed key's echo is a change: the timer runs on instead of being started anew at each,
  // and looks at the last change when it fires.
  if (!timer_.isActive()) timer_.start(wait_);
}

void FreeMemoryRelease::waited() {
  const auto since = Clock::now() - changed_at_;
  if (since < wait_) {
    timer_.start(std::chrono::ceil<std::chrono::milliseconds>(wait_ - since));
    return;
  }
  release_();
}

}  // namespace velbrin::app_qt
