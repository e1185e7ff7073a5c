#pragma once

// The actions that change a window's dock in answer to the user: focus moves, closing tabs,
// selecting a tab, and docking a started pane as a new tab or in a new split. The tree
// operations are the dock tree's; these decide which window and group they apply to.

#include <cstddef>
#include <optional>
#include <unordered_set>
#include <vector>

#include "dock/drop_target.h"
#include "dock/tree.h"
#include "runtime/workspace_state.h"

namespace velbrin::runtime {

// The target window's state (last focused, else main, else any window); none without a window.
WindowState* target_window_state(WorkspaceState& workspace);

// The focus moves to the neighbouring group along the axis; it never wraps around. False when
// there is no neighbour and the focus stays.
bool move_focus(WorkspaceState& workspace, dock::SplitAxis axis, bool forward);

// Removes the tab; the removed pane is returned for its session to be closed. Windows, groups
// and indexes that no longer exist do nothing.
std::optional<dock::PaneId> close_pane(WorkspaceState& workspace, WindowId window, dock::NodeId group,
                                       std::size_t index);
// Where a tab is: its window, its group and its index there.
struct TabAddress {
  WindowId window;
  dock::NodeId group;
  std::size_t index = 0;
};
// The active tab of the target window's focused group.
std::optional<TabAddress> focused_tab(const WorkspaceState& workspace);
std::optional<dock::PaneId> close_focused_pane(WorkspaceState& workspace);

// Makes the tab active and its group focused; its terminal takes the keyboard, also from the
// Orchestrators panel.
void select_tab(WorkspaceState& workspace, WindowId window, dock::NodeId group, std::size_t index);

// A new tab goes after the last tab of the target window's focused group and becomes active.
bool dock_as_new_tab(WorkspaceState& workspace, dock::PaneId pane);
// A new group holding the pane beside the focused group (an empty root group takes it itself).
bool dock_in_split(WorkspaceState& workspace, dock::PaneId pane, dock::SplitDirection direction);

// What a tab drag carries: one tab, or (no index) the active tab of the group.
struct DragSource {
  WindowId window;
  dock::NodeId group;
  std::optional<std::size_t> tab;
};

// Where a dragged tab is dropped, as `drop_target` (or the tab strip) answered for that group.
struct DropPlace {
  WindowId window;
  dock::NodeId group;
  dock::DropTarget target;
};

struct MovedPane {
  dock::PaneId pane;
  dock::NodeId group;           // where it went
  bool source_emptied = false;  // a detached source window lost its last tab and should close
  friend bool operator==(const MovedPane&, const MovedPane&) = default;
};

// Takes the dragged pane out of its group and inserts it into the target's tab list or a new
// group beside the target. Dropping a group's active tab on its own group, or the only tab of a
// group on that group, does nothing; so do sources and targets that no longer exist.
std::optional<MovedPane> drop_dragged_tab(WorkspaceState& workspace, const DragSource& source,
                                          const DropPlace& place);

// The pane at the active index of the target window's focused group.
std::optional<dock::PaneId> focused_pane_id(const WorkspaceState& workspace);

// The panes of a tree, group by group in depth-first order, each group's in tab order.
std::vector<dock::PaneId> dock_pane_ids(const dock::DockTree& tree);

struct PaneLocation {
  WindowId window;
  dock::NodeId group;
  std::size_t index = 0;
  friend bool operator==(const PaneLocation&, const PaneLocation&) = default;
};
// The first tab holding the pane, windows in map order and groups in slot order.
std::optional<PaneLocation> locate_pane(const WorkspaceState& workspace, dock::PaneId pane);

// The active panes of every window that is neither minimized nor covered.
std::unordered_set<dock::PaneId> visible_panes(const WorkspaceState& workspace);

}  // namespace velbrin::runtime
