#pragma once

// Keys while a dialog or overlay that has no key handling of its own is open: Escape closes it
// (Enter answers the close questions), Tab moves between a dialog's fields and buttons, and no
// other key reaches the terminal behind it.

#include <optional>

#include "agent_state/state.h"
#include "catalog_state/state.h"
#include "live_share/state.h"
#include "runtime/app_message.h"
#include "runtime/dialog_key.h"
#include "runtime/workspace_state.h"

namespace velbrin::app {

// The "Close Velbrin?" question takes every key before anything else does: Enter confirms,
// Escape cancels, Tab moves between its buttons (the one Tab marks takes Space and Enter).
runtime::PickerKey close_confirmation_key(const runtime::WorkspaceState& workspace,
                                          const runtime::KeyPressed& press);
// Enter closes the pane that the open question is about, Escape keeps it, Tab moves between its
// buttons; other keys wait.
runtime::PickerKey pane_close_question_key(const runtime::WorkspaceState& workspace,
                                           const runtime::KeyPressed& press);

// The window whose close question takes the keys of every window: the main window while it asks
// "Close Velbrin?", the pane's window while it asks "Close pane?"; none while neither asks.
std::optional<runtime::WindowId> window_asking_for_every_key(const runtime::WorkspaceState& workspace);

// What Escape sends while a project dialog is open: the first open one of the add-project
// chooser, the project editor, the SSH host editor and the session history dialog closes.
std::optional<runtime::AppMessage> project_dialog_close(const catalog_state::ProjectCatalogState& catalog,
                                                        const agent_state::AgentsState& agents);

// The share and join dialogs, the project dialogs, the keyboard shortcuts overlay and the
// launcher menu, in that order; then Escape alone for the session actions menu.
runtime::PickerKey overlay_key(const live_share::LiveShareState& live_share,
                               const catalog_state::ProjectCatalogState& catalog,
                               const agent_state::AgentsState& agents,
                               const runtime::WorkspaceState& workspace, const runtime::KeyPressed& press);

}  // namespace velbrin::app
