#include "app_qt/free_memory_release.h"

#include <QApplication>
#include <utility>

#include "app_qt/pane_surface.h"
#include "os/free_memory.h"

namespace velbrin::app_qt {
namespace {

void release_idle_memory() {
  // The surface declares no meta-object of its own: a cast by Qt's would take any widget for one.
  for (QWidget* window : QApplication::topLevelWidgets())
    for (QWidget* child : window->findChildren<QWidget*>())
      if (auto* pane = dynamic_cast<PaneSurface*>(child)) pane->release_idle_band();
  os::release_free_memory();
}

}  // namespace

FreeMemoryRelease::FreeMemoryRelease(std::function<void()> release, std::chrono::milliseconds wait) {
  if (!release) release = release_idle_memory;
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
