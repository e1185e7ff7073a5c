#pragma once

// Where the application's one native terminal surface stands: nothing attached, a surface being
// created for a window, attached to it, or being stopped. Every attach and every stop of a
// surface outside the lifecycle runs under a generation of its own, so that a late result can be
// told from the current one.

#include <cstdint>
#include <memory>
#include <variant>

#include "runtime/ids.h"

namespace velbrin::native_pane {
class NativeTerminalSurface;
}

namespace velbrin::native_surface {

struct LifecycleIdle {
  friend bool operator==(const LifecycleIdle&, const LifecycleIdle&) = default;
};
struct LifecycleAttaching {
  runtime::WindowId window;
  std::uint64_t generation = 0;
  friend bool operator==(const LifecycleAttaching&, const LifecycleAttaching&) = default;
};
// The surface itself is held by the window's state.
struct LifecycleActive {
  runtime::WindowId window;
  std::uint64_t generation = 0;
  friend bool operator==(const LifecycleActive&, const LifecycleActive&) = default;
};
// Holds one reference to the surface until the stop result arrives.
struct LifecycleStopping {
  runtime::WindowId window;
  std::uint64_t generation = 0;
  std::shared_ptr<native_pane::NativeTerminalSurface> surface;
  friend bool operator==(const LifecycleStopping&, const LifecycleStopping&) = default;
};

using NativeSurfaceLifecycle =
    std::variant<LifecycleIdle, LifecycleAttaching, LifecycleActive, LifecycleStopping>;

}  // namespace velbrin::native_surface
