#pragma once

// Presses on the Agent Dock's session cards that change only what the cards show.

#include "agent_state/state.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"

namespace velbrin::agent_state {

// Opens or folds the card's sub-agent list; a pane that has gone is left out.
runtime::Task toggle_session_row(AgentsState& agents, const runtime::PanesState& panes, dock::PaneId pane);

}  // namespace velbrin::agent_state
