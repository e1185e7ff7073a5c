#pragma once

// Where the dock area lies in the window (logical units): below the title bar, above the status
// bar, right of the side panel and its handle while the panel is shown.

#include "dock/geometry.h"
#include "runtime/workspace_state.h"

namespace velbrin::workspace {

dock::IntRect dock_area_rect(const runtime::WindowState& window);

}  // namespace velbrin::workspace
