#pragma once

// Ending a pane's part in a room: a host stops sharing its session (the terminal keeps
// running), a joined pane leaves the room it follows.

#include "app/app_state.h"

namespace velbrin::handlers {

void stop_sharing(app::App& app, dock::PaneId pane);
void leave_relayed_session(app::App& app, dock::PaneId pane);

}  // namespace velbrin::handlers
