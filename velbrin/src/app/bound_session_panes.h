#pragma once

// The pane table's side of the dock's actions bound to the application's slices and the root's
// session closer: each update's own, and the tests' with a shell of their choosing.

#include "app/app_state.h"
#include "panes/session_panes.h"
#include "session/pty_command.h"

namespace velbrin::app {

// Starting the user's shell for the current theme.
panes::SessionPanes bound_session_panes(app::App& app);

panes::SessionPanes bound_session_panes(app::App& app, session::PtyCommand shell);

}  // namespace velbrin::app
