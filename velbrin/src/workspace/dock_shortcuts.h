#pragma once

// The dock's keyboard actions on the road of a key press: a key that matches the chord of new
// tab, split, close or a focus move changes the target window's dock instead of reaching the
// terminal. Starting and closing sessions belongs to the pane table, reached through
// `PaneLifecycle` (panes/pane_lifecycle.h).

#include <optional>

#include "agent_state/state.h"
#include "panes/pane_grids.h"
#include "panes/pane_lifecycle.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"
#include "shortcuts/shortcuts.h"

namespace velbrin::workspace {

// The "New tab" action: the first launch profile (the default shell when none is loaded) as the
// last tab of the focused group.
void open_new_tab(const runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                  const panes::WindowContentView& content, panes::PaneLifecycle& lifecycle);
// The terminal a new tab starts, in a new group right of (Right) or below (Down) the focused group.
void split_with_new_terminal(const runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                             const panes::WindowContentView& content, panes::PaneLifecycle& lifecycle,
                             dock::SplitDirection direction);
// Closes the focused group's active tab and its session.
void close_focused_tab(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                       runtime::WorkspaceState& workspace, panes::PaneLifecycle& lifecycle);

// Runs one of the dock's actions; none for the other actions, which are not the dock's.
// New tab answers with the OpenNewTab message, so it takes the same road as its button.
std::optional<runtime::Task> run_dock_action(const runtime::PanesState& panes,
                                             const agent_state::AgentsState& agents,
                                             runtime::WorkspaceState& workspace,
                                             const panes::WindowContentView& content,
                                             panes::PaneLifecycle& lifecycle, shortcuts::KeyAction action);

// A key press whose chord the bindings gave `action`: the target window's focus state is reset
// and the dock runs the action; none when it is not the dock's.
std::optional<runtime::Task> route_dock_shortcut(const runtime::PanesState& panes,
                                                 const agent_state::AgentsState& agents,
                                                 runtime::WorkspaceState& workspace,
                                                 const panes::WindowContentView& content,
                                                 panes::PaneLifecycle& lifecycle,
                                                 shortcuts::KeyAction action);

}  // namespace velbrin::workspace
