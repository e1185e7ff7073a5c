#pragma once

// A window that just opened, and a request to close one: the window family's two messages that the
// native surface reads and sends without reaching into the workspace.

#include <cstdint>
#include <optional>

#include "dock/ids.h"
#include "runtime/ids.h"

namespace velbrin::runtime {

struct WindowOpened {
  static constexpr std::uint16_t kNumber = 281;
  std::optional<dock::PaneId> pane;
  WindowId window;
  WindowKind kind = WindowKind::Main;
  bool native_surface_allowed = false;
  friend bool operator==(const WindowOpened&, const WindowOpened&) = default;
};
struct WindowCloseRequested {
  static constexpr std::uint16_t kNumber = 298;
  WindowId window;
  friend bool operator==(const WindowCloseRequested&, const WindowCloseRequested&) = default;
};

}  // namespace velbrin::runtime
