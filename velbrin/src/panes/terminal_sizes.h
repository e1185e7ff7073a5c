#pragma once

// Keeping a window's terminals at the size its dock gives them.

#include "panes/messages.h"
#include "panes/pane_grids.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

// Sizes every tab of every group of the window (shown or not) to the grid its group's terminal
// is laid out at, and remembers that grid for the group.
void relayout_window(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                     const WindowContentView& content, runtime::WindowId window);

// Resizes a pane's screen and its child's terminal; nothing when the size is unchanged.
void resize_pane_terminal(runtime::PanesState& panes, dock::PaneId pane, std::uint16_t columns,
                          std::uint16_t rows);

// The group's laid-out grid: remembered for the group and given to all of its tabs. A pane that
// is not (or no longer) a tab of that group changes nothing.
runtime::Task apply_group_grid_size(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                    const GroupGridResized& resized);

// Sizes the group's active tab to the group's remembered grid, if one is known.
void resize_tab_to_group_size(runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                              runtime::WindowId window, dock::NodeId group);

}  // namespace velbrin::panes
