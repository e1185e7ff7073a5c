#pragma once

// The Orchestrators view of a window's side panel and the workbench behind it: showing the view
// starts the loopback web server once (a running one is kept), its address (the access key in
// the fragment) goes to the desktop's browser, and the server stops when the program exits.

#include <optional>

#include "app/app_state.h"
#include "app/task.h"
#include "desktop/desktop_opener.h"

namespace velbrin::handlers {

// Shows `view` in the window's side panel, or hides the panel when it already shows that view.
// Showing the Orchestrators gives the panel the keyboard, opens the default Orchestrator directory
// the first time and starts the workbench unless one runs or is starting, or the session is
// isolated (no server, no browser). Leaving them closes the setup form and voids its answers.
app::Task prepare_orchestrator_workbench(app::App& app, std::optional<app::WindowId> window,
                                         app::SidePanelView view, bool isolated);

// Keeps the started server and opens its address in the browser; a failed start leaves a notice.
app::Task handle_workbench_started(app::App& app, app::Outcome<app::WorkbenchHandle> outcome,
                                   desktop::DesktopOpener* desktop);

app::Task handle_shell_open_done(app::App& app, const app::ShellOpenDone& done);

// Stops accepting, lets running commands finish and drops the server.
void stop_orchestrator_workbench(app::App& app);

}  // namespace velbrin::handlers
