#pragma once

// The Orchestrators panel's records browser in a window: shown and hidden with the side panel
// view, driven by the panel's buttons and rows, fed by its background loads and the folder picker.
// Messages of an older browser epoch, or for a window that is gone or hides the panel, change
// nothing.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "app_runtime/input_claims_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "desktop/desktop_opener.h"
#include "manager_browser/browser_state.h"
#include "orchestrator/messages.h"
#include "orchestrator/state.h"
#include "project_catalog/state.h"
#include "workspace/state.h"
#include "workspace/window_keyboard.h"

namespace velbrin::handlers {

// The side panel now shows the Orchestrators: a browser shown for the first time opens
// `default_registry` (none when it cannot be resolved) and lists it; the panel takes the keyboard.
app::Task activate_records_browser(app::WorkspaceState& workspace, app::InputClaimsState& claims,
                                   app::WindowId window,
                                   const std::optional<std::filesystem::path>& default_registry);

// The side panel shows something else: pending loads are dropped and the keyboard is given back.
void deactivate_records_browser(app::WorkspaceState& workspace, app::WindowId window);

// The workbench row's buttons go to the workbench, through `desktop` for the browser; the rows
// name projects as `catalog` does.
app::Task handle_orchestrator_browser_event(app::WorkspaceState& workspace, app::InputClaimsState& claims,
                                            app::StatusNoticeState& notice,
                                            const app::ProjectCatalogState& catalog,
                                            const app::OrchestratorState& orchestrator,
                                            const app::OrchestratorBrowserEvent& event,
                                            desktop::DesktopOpener* desktop);
app::Task handle_orchestrator_directory_opened(app::WorkspaceState& workspace,
                                               const app::OrchestratorDirectoryOpened& opened);

// A panel action clicked or chosen from the keyboard, with the generation it was drawn with.
app::Task handle_browser_action_message(app::WorkspaceState& workspace, app::InputClaimsState& claims,
                                        app::StatusNoticeState& notice,
                                        const app::ProjectCatalogState& catalog, app::WindowId window,
                                        std::uint64_t generation,
                                        const manager_browser::BrowserAction& action);

// The focus stays on an action the panel still offers, else moves to its first one; none while
// the panel does not own the keyboard.
void sync_browser_focus(app::WindowState& window);

// The panel of the open window owns the keyboard from now on.
void enter_orchestrator_keyboard_mode(app::WorkspaceState& workspace, app::InputClaimsState& claims,
                                      app::WindowId window);

// The load or folder picker a browser rule asked for.
app::Task browser_outcome_task(app::WindowId window, manager_browser::BrowserOutcome outcome);

}  // namespace velbrin::handlers
