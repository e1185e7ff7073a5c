#pragma once

// The Orchestrators panel's records browser in a window: shown and hidden with the side panel
// view, driven by the panel's buttons and rows, fed by its background loads and the folder picker.
// Messages of an older browser epoch, or for a window that is gone or hides the panel, change
// nothing.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "catalog_state/state.h"
#include "desktop/desktop_opener.h"
#include "manager_browser/browser_state.h"
#include "orchestrator/messages.h"
#include "orchestrator_state/state.h"
#include "runtime/input_claims_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/window_keyboard.h"
#include "runtime/workspace_state.h"

namespace velbrin::orchestrator {

// The side panel now shows the Orchestrators: a browser shown for the first time opens
// `default_registry` (none when it cannot be resolved) and lists it; the panel takes the keyboard.
runtime::Task activate_records_browser(runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                                       runtime::WindowId window,
                                       const std::optional<std::filesystem::path>& default_registry);

// The side panel shows something else: pending loads are dropped and the keyboard is given back.
void deactivate_records_browser(runtime::WorkspaceState& workspace, runtime::WindowId window);

// The workbench row's buttons go to the workbench, through `desktop` for the browser; the rows
// name projects as `catalog` does.
runtime::Task handle_orchestrator_browser_event(runtime::WorkspaceState& workspace,
                                                runtime::InputClaimsState& claims,
                                                runtime::StatusNoticeState& notice,
                                                const catalog_state::ProjectCatalogState& catalog,
                                                const orchestrator_state::OrchestratorState& orchestrator,
                                                const OrchestratorBrowserEvent& event,
                                                desktop::DesktopOpener* desktop);
runtime::Task handle_orchestrator_directory_opened(runtime::WorkspaceState& workspace,
                                                   const OrchestratorDirectoryOpened& opened);

// A panel action clicked or chosen from the keyboard, with the generation it was drawn with.
runtime::Task handle_browser_action_message(runtime::WorkspaceState& workspace,
                                            runtime::InputClaimsState& claims,
                                            runtime::StatusNoticeState& notice,
                                            const catalog_state::ProjectCatalogState& catalog,
                                            runtime::WindowId window, std::uint64_t generation,
                                            const manager_browser::BrowserAction& action);

// The focus stays on an action the panel still offers, else moves to its first one; none while
// the panel does not own the keyboard.
void sync_browser_focus(runtime::WindowState& window);

// The panel of the open window owns the keyboard from now on.
void enter_orchestrator_keyboard_mode(runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                                      runtime::WindowId window);

// The load or folder picker a browser rule asked for.
runtime::Task browser_outcome_task(runtime::WindowId window, manager_browser::BrowserOutcome outcome);

}  // namespace velbrin::orchestrator
