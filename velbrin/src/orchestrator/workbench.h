#pragma once

// The Orchestrators view of a window's side panel and the workbench behind it: showing the view
// starts the loopback web server once (a running one is kept), its address (a one-time start code
// in the fragment) goes to the desktop's browser once it serves, and the server stops when the
// program exits.

#include <functional>
#include <optional>
#include <string>

#include "agent_state/state.h"
#include "desktop/desktop_opener.h"
#include "model_providers/state.h"
#include "orchestrator/messages.h"
#include "orchestrator/panel_records.h"
#include "orchestrator_state/state.h"
#include "panes/pane_grids.h"
#include "runtime/input_claims_state.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::orchestrator {

// Shows `view` in the window's side panel, or hides the panel when it already shows that view.
// Showing the Orchestrators gives the panel the keyboard, opens the default Orchestrator directory
// the first time and starts the workbench unless one is starting or running (a running one stays
// as it is); an isolated session has no server and no browser. Leaving them closes the setup form
// and voids its answers. Showing the Projects starts `projects_shown`. The window's terminals are
// sized again on `content`.
runtime::Task prepare_orchestrator_workbench(
    runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims, runtime::StatusNoticeState& notice,
    orchestrator_state::OrchestratorState& orchestrator, runtime::PanesState& panes,
    agent_state::AgentsState& agents, const model_providers::ModelProvidersState& model_providers,
    const panes::WindowContentView& content, std::optional<runtime::WindowId> window,
    runtime::SidePanelView view, bool isolated, const std::function<runtime::Task()>& projects_shown);

// Where the running workbench serves, without what opens it (shown as it is); none while no
// workbench runs.
std::optional<std::string> running_workbench_address(
    const orchestrator_state::OrchestratorState& orchestrator);

// The address row's buttons in a window that shows the Orchestrators: an address that opens the
// workbench once goes to the clipboard, or to the browser.
runtime::Task press_workbench_button(const runtime::WorkspaceState& workspace,
                                     const orchestrator_state::OrchestratorState& orchestrator,
                                     runtime::WindowId window, WorkbenchButton button,
                                     desktop::DesktopOpener* desktop);

// Keeps the started server and opens its address in the browser; a failed start leaves a notice.
runtime::Task handle_workbench_started(orchestrator_state::OrchestratorState& orchestrator,
                                       runtime::StatusNoticeState& notice,
                                       runtime::Outcome<WorkbenchHandle> outcome,
                                       desktop::DesktopOpener* desktop);

runtime::Task handle_shell_open_done(runtime::StatusNoticeState& notice, const ShellOpenDone& done);

// At quit: stops accepting, lets running commands finish and drops the server, waiting a few
// seconds at most, so that its threads are joined before the process ends. A command still
// running after that does not hold the quit: the host goes on stopping while the process ends.
void stop_orchestrator_workbench(orchestrator_state::OrchestratorState& orchestrator);

}  // namespace velbrin::orchestrator
