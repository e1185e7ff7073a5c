#pragma once

// The results of the native terminal surface tasks and the window occlusion poll.

#include <cstdint>
#include <optional>
#include <string>

#include "app/ids.h"

namespace velbrin::app {

// A native surface created on a window's handle.
struct NativeSurface {
  std::uint64_t id = 0;
  std::uint64_t native_handle = 0;
  bool uses_frame_worker = false;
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
