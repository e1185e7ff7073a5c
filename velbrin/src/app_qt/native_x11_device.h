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

class ExposeWatch;

// What the surface did on its worker thread: frames the cell renderer drew (a kept picture
// brought back is not one) and GL contexts it made.
struct SurfaceTally {
  std::atomic<std::uint64_t> drawn{0};
  std::atomic<std::uint64_t> contexts{0};
};

// `parent` is the top-level window's X id; `display` the X display's name (empty: $DISPLAY).
// Nothing touches the display before the worker's `init`. `tally`, when given, counts.
// `gl_display`, when given, is the Xlib display the window's GL draws through: the surface's EGL
// display is then that one's, shared and left for its owner to end. Where the GL driver says it
// rasterizes on the processor, the surface's GL context is made only for a frame the processor's
// painter declines, if one comes. `exposes`, when given, has the toolkit's connection told of the
// surface window's exposes once the window is made.
std::unique_ptr<native_pane::NativeSurfaceDevice> make_x11_surface_device(
    std::uint32_t parent, std::string display, std::shared_ptr<SurfaceTally> tally = nullptr,
    void* gl_display = nullptr, std::shared_ptr<ExposeWatch> exposes = nullptr);

}  // namespace velbrin::app_qt
