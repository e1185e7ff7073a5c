/*
 * Keeps a window's minimised flag in step with its size, so 800 by 150 minimises it while exactly
 * 200 by 200 does not.
 */
#include "runtime/drawn_window.h"

#include "native_pane/surface_signal.h"

namespace velbrin::runtime {

void release_window_native_frame(WindowState& window) {
  if (window.native_surface) native_pane::release_native_surface_frame(*window.native_surface);
}

void take_window_size(WindowState& window, element::Size size) {
  window.window_size = size;
  window.minimized = too_small_to_show(size);
  if (window.minimized) release_window_native_frame(window);
}

}  // namespace velbrin::runtime
