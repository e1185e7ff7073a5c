#pragma once

// Presses on the Agent Dock's session cards that change only what the cards show.

#include "app/app_state.h"
#include "app_runtime/task.h"

namespace velbrin::handlers {

// Opens or folds the card's sub-agent list; a pane that has gone is left out.
app::Task toggle_session_row(app::App& app, dock::PaneId pane);

}  // namespace velbrin::handlers
