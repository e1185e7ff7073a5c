#pragma once

// Presses on the Agent Dock's session cards that change only what the cards show.

#include "agents/state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/task.h"

namespace velbrin::handlers {

// Opens or folds the card's sub-agent list; a pane that has gone is left out.
app::Task toggle_session_row(app::AgentsState& agents, const app::PanesState& panes, dock::PaneId pane);

}  // namespace velbrin::handlers
