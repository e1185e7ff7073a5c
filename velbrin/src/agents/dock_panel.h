#pragma once

// The Agent Dock side panel: the launcher buttons, then one card per live agent session, or a
// short note when none runs.

#include <cstdint>

#include "agent_state/state.h"
#include "runtime/look_state.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"
#include "schedule_state/state.h"

namespace velbrin::agents {

// `now_ms`: the current time in Unix milliseconds (running times, resets, scheduled inputs).
runtime::AppElement agent_dock_panel(const agent_state::AgentsState& agents, const runtime::LookState& look,
                                     const schedule_state::ScheduledInputState& scheduled_input,
                                     runtime::WindowId id, const runtime::WindowState& window, float width,
                                     std::int64_t now_ms);

}  // namespace velbrin::agents
