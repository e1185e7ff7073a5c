#include "app_qt/free_memory_release.h"

#include <chrono>

#include "os/free_memory.h"

namespace velbrin::app_qt {

using namespace std::chrono_literals;

FreeMemoryRelease::FreeMemoryRelease() {
  timer_.setSingleShot(true);
  timer_.setInterval(3s);
  QObject::connect(&timer_, &QTimer::timeout, [] { os::release_free_memory(); });
}

void FreeMemoryRelease::follow(std::size_t live_panes) {
  if (panes_ == live_panes) return;
  panes_ = live_panes;
  timer_.start();
}

}  // namespace velbrin::app_qt
