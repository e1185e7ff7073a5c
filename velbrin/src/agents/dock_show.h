#pragma once

// The Agent Dock coming into view shows current rows and asks for fresh agent statuses at once
// rather than at the next poll.

#include "agents/state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/task.h"
#include "model_providers/state.h"

namespace velbrin::handlers {

app::Task refresh_shown_agent_dock(const app::PanesState& panes, app::AgentsState& agents,
                                   const app::ModelProvidersState& model_providers);

}  // namespace velbrin::handlers
