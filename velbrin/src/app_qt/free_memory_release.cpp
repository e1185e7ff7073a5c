#include "app_qt/free_memory_release.h"

#include <utility>

#include "os/free_memory.h"

namespace velbrin::app_qt {

FreeMemoryRelease::FreeMemoryRelease(std::function<void()> release, std::chrono::milliseconds wait) {
  if (!release) release = os::release_free_memory;
  timer_.setSingleShot(true);
  timer_.setInterval(wait);
  QObject::connect(&timer_, &QTimer::timeout, std::move(release));
}

void FreeMemoryRelease::follow(PaneWork work) {
  if (work_ == work) return;
  work_ = std::move(work);
  timer_.start();
}

}  // namespace velbrin::app_qt
