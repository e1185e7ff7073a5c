#pragma once

// Which pane of a window has the keyboard: the active tab of its focused group.

#include <optional>

#include "dock/tree.h"
#include "runtime/workspace_state.h"

namespace velbrin::runtime {

// The active pane of the window's focused group, none without one.
std::optional<dock::PaneId> window_focused_pane(const WindowState& window);

}  // namespace velbrin::runtime
