#pragma once

// Dock helpers of the native surface: where the diagnostic start-up puts its panes, and a
// pane's tab position within a group.

#include <cstddef>
#include <optional>

#include "dock/tree.h"

namespace velbrin::native_surface {

// The first pane as the front, active tab of a root tab group (a split root places nothing);
// then the second pane in a new group right of the focused one, and the third as the last,
// active tab of the group focused by then. A tombstone root is a broken invariant.
void arrange_probe_panes(dock::DockTree& tree, dock::PaneId first, std::optional<dock::PaneId> second,
                         std::optional<dock::PaneId> third);

// The pane's position among the group's tabs; none for a split or a pane the group lacks.
// A tombstone node is a broken invariant.
std::optional<std::size_t> group_tab_index(const dock::DockTree& tree, dock::NodeId node, dock::PaneId pane);

}  // namespace velbrin::native_surface
