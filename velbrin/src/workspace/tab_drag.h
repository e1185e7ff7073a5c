#pragma once

// Tab drags across the windows of the workspace: a press arms the drag, pointer moves track the
// place under the pointer in screen coordinates (the drop preview), and the release drops the
// tab on a tab strip or a group's edge, or tears it off into a new detached window. A release
// over no place that would change anything leaves the tab where it was.

#include <optional>

#include "agent_state/state.h"
#include "panes/pane_grids.h"
#include "runtime/app_message.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/window_on_top.h"
#include "runtime/workspace_state.h"
#include "workspace/dock_messages.h"

namespace velbrin::workspace {

inline constexpr float kDragStartDistance = 5;

// Arms a drag of one tab (or, without a tab, the group's active tab) from the pointer's last
// position in the window. A press while a drag is armed replaces it.
void arm_pane_drag(runtime::WorkspaceState& workspace, runtime::WindowId window, dock::NodeId group,
                   std::optional<std::size_t> tab);

// Drops the armed drag without moving anything; no window shows a drop highlight any more.
void cancel_pane_drag(runtime::WorkspaceState& workspace);

runtime::Task handle_tab_group_pressed(runtime::WorkspaceState& workspace,
                                       const panes::TabGroupPressed& pressed);

// A pointer move while a tab drag is armed: starts it past 5 units and updates its preview, over
// the window `on_top` says the user sees there.
void track_tab_drag(runtime::WorkspaceState& workspace, runtime::WindowId window, float x, float y,
                    const runtime::WindowOnTopQuery& on_top);

// What releasing the drag at this screen point would do. It lands in the window `on_top` names;
// over another program's window or the desktop it tears the tab off; where the window system
// cannot say, it lands in the first window that holds the point.
runtime::DragPreview drag_preview_at(const runtime::WorkspaceState& workspace, const runtime::PaneDrag& drag,
                                     element::Point screen, const runtime::WindowOnTop& on_top);

// Ends the drag: drops the tab where its preview says; a detached window left empty is closed.
// The windows that keep their panes are laid out again on `content`.
runtime::Task handle_drag_released(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                   agent_state::AgentsState& agents, const panes::WindowContentView& content);

// Takes the dragged tab out of its group and opens a detached window for it near the screen
// point; the window's opening brings the pane in (`place_opened_pane`).
runtime::Task finish_tab_drag(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                              const panes::WindowContentView& content, const runtime::PaneDrag& drag,
                              element::Point screen, bool native_surface_allowed);

// A window opened for a torn-off pane: the pane becomes the first tab of its root group and an
// agent session's placement follows it.
void place_opened_pane(runtime::WorkspaceState& workspace, const runtime::PanesState& panes,
                       agent_state::AgentsState& agents, runtime::WindowId window, dock::PaneId pane);

// Remembers where an agent session's pane now is; shells and sessions without a launch
// identifier have no placement.
void record_session_placement(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                              dock::PaneId pane, runtime::WindowId window, dock::NodeId group);

}  // namespace velbrin::workspace
