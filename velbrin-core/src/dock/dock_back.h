#pragma once

// Moving every pane of one dock into a group of another in one step (a detached window's panes
// going back to the main window).

#include <optional>
#include <vector>

#include "dock/tree.h"

namespace velbrin::dock {

// The group of a dock that takes panes brought back to it: its focused group, else its first
// group depth first; none when it has no group.
std::optional<NodeId> dock_back_group(const DockTree& tree);

// Moves every pane of `source` to the end of `group` in `target`: group after group depth first,
// each group's tabs in order. The last moved pane ends active and `group` focused; `source` is
// left with its empty root group. Returns the moved panes in that order.
std::vector<PaneId> move_all_panes(DockTree& source, DockTree& target, NodeId group);

}  // namespace velbrin::dock
