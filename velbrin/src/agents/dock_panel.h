#pragma once

// The Agent Dock side panel: the launcher buttons, then one card per live agent session, or a
// short note when none runs.

#include <cstdint>

#include "agents/state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/view_element.h"
#include "scheduled_input/state.h"
#include "workspace/state.h"

namespace velbrin::view {

// `now_ms`: the current time in Unix milliseconds (running times, resets, scheduled inputs).
AppElement agent_dock_panel(const app::AgentsState& agents, const app::LookState& look,
                            const app::ScheduledInputState& scheduled_input, app::WindowId id,
                            const app::WindowState& window, float width, std::int64_t now_ms);

}  // namespace velbrin::view
