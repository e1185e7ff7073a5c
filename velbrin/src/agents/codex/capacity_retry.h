#pragma once

// Codex stops when its model is at capacity; with the setting on, every 30 seconds each Codex
// pane showing that notice is sent "continue" and Enter.

#include <string_view>
#include <vector>

#include "agent_state/state.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"

namespace velbrin::agents {

inline constexpr std::string_view kCapacityNotice = "selected model is at capacity";

// Codex panes running their own child whose session has not ended and whose screen shows the
// notice, in table order.
std::vector<dock::PaneId> capacity_blocked_sessions(const runtime::PanesState& panes);

runtime::Task handle_capacity_retry_tick(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                                         runtime::StatusNoticeState& notice);

}  // namespace velbrin::agents
