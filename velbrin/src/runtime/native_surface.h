#pragma once

// A native terminal surface created on a window's handle: what the window work replies with.

#include <cstdint>
#include <memory>

namespace velbrin::native_pane {
class NativeTerminalSurface;
}

namespace velbrin::runtime {

// The last reference joins the surface's worker.
struct NativeSurface {
  std::shared_ptr<native_pane::NativeTerminalSurface> surface;
  std::uint64_t native_handle = 0;
  bool uses_frame_worker = false;  // terminal content is handed over by a pane frame worker
  friend bool operator==(const NativeSurface&, const NativeSurface&) = default;
};

}  // namespace velbrin::runtime
