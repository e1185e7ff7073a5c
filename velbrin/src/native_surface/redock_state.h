#pragma once

// Where the probe's redock transition stands. Each phase but the first names the windows, the
// generation of the attach it waits on and the session it carries over.

#include <cstdint>
#include <variant>

#include "runtime/ids.h"

namespace velbrin::native_surface {

struct AwaitDetachedVisible {
  runtime::WindowId window;
  std::uint64_t generation = 0;
  dock::PaneId session;
  friend bool operator==(const AwaitDetachedVisible&, const AwaitDetachedVisible&) = default;
};
struct Redocking {
  runtime::WindowId detached;
  runtime::WindowId main;
  dock::PaneId session;
  friend bool operator==(const Redocking&, const Redocking&) = default;
};
struct Reattaching {
  runtime::WindowId main;
  std::uint64_t generation = 0;
  dock::PaneId session;
  friend bool operator==(const Reattaching&, const Reattaching&) = default;
};
struct AwaitMainVisible {
  runtime::WindowId main;
  std::uint64_t generation = 0;
  dock::PaneId session;
  friend bool operator==(const AwaitMainVisible&, const AwaitMainVisible&) = default;
};
using RedockPhase =
    std::variant<std::monostate, AwaitDetachedVisible, Redocking, Reattaching, AwaitMainVisible>;

}  // namespace velbrin::native_surface
