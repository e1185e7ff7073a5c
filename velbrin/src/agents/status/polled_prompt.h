#pragma once

// Every agent status a poll brings settles the pane's task title before it is merged: the task
// the status names is the prompt the agent recorded in its own files.

#include <cstdint>
#include <optional>

#include "agent_state/state.h"
#include "agent_state/status_records.h"

namespace velbrin::agents {

// `sequence`: the poll's place among all polls (later polls are greater). The prompt settles the
// title at once when it is the very line typed with Enter. A prompt that the last Enter replaced
// counts as none: the agent has not taken the new line yet. Whether the shown title changed.
bool settle_polled_prompt(agent_state::AgentsState& agents, dock::PaneId pane,
                          const std::optional<agent_state::SessionActivity>& activity,
                          std::uint64_t sequence);

}  // namespace velbrin::agents
