#pragma once

// A pane's id is its slot in the pane table, and slots are reused: everything the agent dock
// keeps per pane is cleared together whenever a slot is freed or filled, so a later pane never
// shows what an earlier one left.

#include "agent_state/state.h"
#include "runtime/panes_state.h"

namespace velbrin::panes {

// Removes the pane from every per-pane map of the agent dock's state; maps without it stay as
// they are.
void forget_pane_state(agent_state::AgentsState& agents, dock::PaneId pane);

// Stores the session in the first free slot (or a new one), starts that slot clean and numbers
// the pane among the panes of its place.
dock::PaneId register_pane(runtime::PanesState& panes, agent_state::AgentsState& agents,
                           pane_table::PaneSession session);

}  // namespace velbrin::panes
