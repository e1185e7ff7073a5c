#include "app_qt/toolkit_hooks.h"

#include <QGuiApplication>
#include <QThread>
#include <QWindow>

#include "gpu/toolkit_hooks.h"
#include "native_frame/frame_worker.h"
#include "os/window_occlusion.h"

namespace velbrin::app_qt {

bool root_window_flag(std::uint64_t native_handle) {
  // Qt's window list belongs to the GUI thread; the renderer asks from there, and a caller on
  // any other thread is told the window is visible.
  auto* application = QGuiApplication::instance();
  if (application == nullptr || QThread::currentThread() != application->thread()) return false;
  for (QWindow* window : QGuiApplication::allWindows()) {
    // Only windows that already have a native window: asking others would create one.
    if (window->handle() == nullptr || static_cast<std::uint64_t>(window->winId()) != native_handle) continue;
    QWindow* top = window;
    while (top->parent() != nullptr && top->parent()->handle() != nullptr) top = top->parent();
    return os::window_flag_lookup(static_cast<os::NativeWindowHandle>(top->winId()));
  }
  return false;
}

std::uint8_t window_occlusion_hook(std::uint64_t native_handle) {
  return root_window_flag(native_handle) ? 1 : 0;
}

void portable_fallback_hook(std::uint64_t key, std::uint64_t value, std::uint64_t generation) {
  // The report kind travels in `value`, the portable frame's serial in `generation`.
  native_frame::report_portable_frame(key, static_cast<std::uint8_t>(value), generation);
}

void register_toolkit_hooks() {
  gpu::window_occlusion_slot().fill(&window_occlusion_hook);
  gpu::portable_fallback_slot().fill(&portable_fallback_hook);
}

}  // namespace velbrin::app_qt
