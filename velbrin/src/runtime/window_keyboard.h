#pragma once

// Who owns a window's keyboard, the Orchestrators panel or the panes: kept in the window's state,
// so every piece that hands the keyboard to a pane (a tab chosen, a pane clicked) can take it
// back from the panel.

#include <string>

#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::runtime {

// The id of a window's root container; a field or focus looked up within it is that window's. The
// Orchestrators panel's container carries it too; a lookup finds the root first.
std::string window_root_id(WindowId window);

// The side panel shows the Orchestrators and nothing keeps the panel out of use.
bool shows_orchestrators(const WindowState& window);
// ... and the panel is active and owns the keyboard.
bool orchestrator_keyboard_active(const WorkspaceState& workspace, WindowId window);
// The side panel shows the Projects.
bool shows_projects(const WindowState& window);

// Moves the widget focus to the window's root, away from the setup form's text fields.
Task focus_setup_container(WindowId window);

// Raises the focus stamp by one, stopping at its largest value.
void advance_focus_stamp(WindowState& window);

// The keyboard goes back to the window's panes.
void clear_orchestrator_keyboard_mode(WindowState& window);

}  // namespace velbrin::runtime
