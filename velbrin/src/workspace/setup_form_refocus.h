#pragma once

// A dock shortcut run while a window shows the Orchestrator setup form moves the widget focus
// into the dock; the form gets it back so that typing goes on where it was.

#include <optional>

#include "runtime/task.h"
#include "runtime/workspace_state.h"
#include "shortcuts/shortcuts.h"

namespace velbrin::workspace {

// The window when its side panel shows the Orchestrators with the setup form open; else none.
std::optional<runtime::WindowId> setup_form_of_window(const runtime::WorkspaceState& workspace,
                                                      std::optional<runtime::WindowId> window);

// After a split, close, focus move or new tab in the form's window: the focus back to the form's
// container. Empty for the other actions and without a form.
runtime::Task setup_form_refocus_task(shortcuts::KeyAction action,
                                      std::optional<runtime::WindowId> form_window);

}  // namespace velbrin::workspace
