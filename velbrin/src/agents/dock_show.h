#pragma once

// The Agent Dock coming into view shows current rows and asks for fresh agent statuses at once
// rather than at the next poll.

#include "app/app_state.h"
#include "app_runtime/task.h"

namespace velbrin::handlers {

app::Task refresh_shown_agent_dock(app::App& app);

}  // namespace velbrin::handlers
