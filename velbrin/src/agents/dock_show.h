#pragma once

// The Agent Dock coming into view shows current rows and asks for fresh agent statuses at once
// rather than at the next poll.

#include "agent_state/state.h"
#include "model_providers/state.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"

namespace velbrin::agents {

runtime::Task refresh_shown_agent_dock(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                                       const model_providers::ModelProvidersState& model_providers);

}  // namespace velbrin::agents
