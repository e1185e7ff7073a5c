#pragma once

// The sidebar's session rows, rebuilt from the session table and the per-pane status maps, and
// the agent session id a row (and a shared session's metadata) names.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "agent_state/state.h"
#include "model_providers/state.h"
#include "runtime/panes_state.h"

namespace velbrin::panes {

std::vector<agent_state::SessionRow> build_session_rows(
    const runtime::PanesState& panes, const agent_state::AgentsState& agents,
    const model_providers::ModelProvidersState& model_providers);

// Codex and OpenCode: the live status's session id, else the one the status script reported;
// any other session on an SSH host: the status script's id; none here.
std::optional<std::string> session_agent_id_for_row(const agent_state::AgentsState& agents, dock::PaneId pane,
                                                    bool on_ssh, pane_table::SessionKind kind,
                                                    const agent_state::AgentLiveStatus& live_status);

// Unix milliseconds as 100 ns units since 1601; none when that does not fit.
std::optional<std::int64_t> unix_ms_to_file_time(std::int64_t unix_ms);
// The same for a moment, 0 when it does not fit.
std::int64_t file_time_of(std::chrono::system_clock::time_point when);

}  // namespace velbrin::panes
