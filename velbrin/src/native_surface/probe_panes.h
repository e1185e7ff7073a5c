#pragma once

// Where the native surface's diagnostic start-up puts its panes in the dock.

#include <optional>

#include "dock/tree.h"

namespace velbrin::native_surface {

// The first pane as the front, active tab of a root tab group (a split root places nothing);
// then the second pane in a new group right of the focused one, and the third as the last,
// active tab of the group focused by then. A tombstone root is a broken invariant.
void arrange_probe_panes(dock::DockTree& tree, dock::PaneId first, std::optional<dock::PaneId> second,
                         std::optional<dock::PaneId> third);

}  // namespace velbrin::native_surface
