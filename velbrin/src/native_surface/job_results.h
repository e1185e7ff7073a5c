#pragma once

// The results of the native terminal surface tasks and the window occlusion poll.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/ids.h"
#include "native_pane/wait_results.h"

namespace velbrin::native_pane {
class NativeTerminalSurface;
}

namespace velbrin::app {

// A native surface created on a window's handle; the last reference joins its worker.
struct NativeSurface {
  std::shared_ptr<native_pane::NativeTerminalSurface> surface;
  std::uint64_t native_handle = 0;
  bool uses_frame_worker = false;  // terminal content is handed over by a pane frame worker
  friend bool operator==(const NativeSurface&, const NativeSurface&) = default;
};

// Which bookkeeping a stop result belongs to: the lifecycle (window and generation) or a stale
// surface stopped on its own (its stale-stop id).
enum class NativeStopKind : std::uint8_t { Lifecycle, Stale };

struct WindowOcclusion {
  WindowId window;
  std::uint64_t native_handle = 0;
  bool covered = false;
  friend bool operator==(const WindowOcclusion&, const WindowOcclusion&) = default;
};

}  // namespace velbrin::app
