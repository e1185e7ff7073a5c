#pragma once

// The native terminal surface on X11: a child window of the top-level window, laid over the pane,
// that takes no input (an empty input shape, so clicks reach the pane below), drawn with its own
// EGL context (OpenGL 3.3 core) by the surface's worker thread through the cell renderer.

#include <cstdint>
#include <memory>
#include <string>

#include "native_pane/surface_device.h"

namespace velbrin::app_qt {

// `parent` is the top-level window's X id; `display` the X display's name (empty: $DISPLAY).
// Nothing touches the display before the worker's `init`.
std::unique_ptr<native_pane::NativeSurfaceDevice> make_x11_surface_device(std::uint32_t parent,
                                                                          std::string display);

}  // namespace velbrin::app_qt
