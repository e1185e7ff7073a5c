#pragma once

// The native terminal surface on X11: a child window of the top-level window, laid over the pane,
// that takes no input (an empty input shape, so clicks reach the pane below), drawn with its own
// EGL context (OpenGL 3.3 core) by the surface's worker thread through the cell renderer.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "native_pane/surface_device.h"

namespace velbrin::app_qt {

// Frames the cell renderer drew on the worker thread; a kept picture brought back is not one.
using DrawnFrames = std::shared_ptr<std::atomic<std::uint64_t>>;

// `parent` is the top-level window's X id; `display` the X display's name (empty: $DISPLAY).
// Nothing touches the display before the worker's `init`. `drawn`, when given, counts the draws.
// `gl_display`, when given, is the Xlib display the window's GL draws through: the surface's EGL
// display is then that one's, shared and left for its owner to end.
std::unique_ptr<native_pane::NativeSurfaceDevice> make_x11_surface_device(std::uint32_t parent,
                                                                          std::string display,
                                                                          DrawnFrames drawn = nullptr,
                                                                          void* gl_display = nullptr);

}  // namespace velbrin::app_qt
