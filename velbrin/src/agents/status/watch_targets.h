#pragma once

// Which agent panes the status polls watch, and what each poll is told about each pane. The
// lists are read both by the subscriptions (a changed list restarts its poll) and by the
// handlers that start one poll at once.

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "agent_state/state.h"
#include "agents/status/local_status_target.h"
#include "agents/status/opencode_sessions_stream.h"
#include "runtime/panes_state.h"
#include "runtime/workspace_state.h"
#include "schedule_state/state.h"

namespace velbrin::agents {

// The pane's own session runs on this machine: joined panes show another machine's session, and
// WSL and SSH panes are polled elsewhere.
bool runs_here(const pane_table::PaneSession& session);

// The SSH host the pane's own session runs on: none for a pane on this machine or in WSL, and
// none for a joined pane, which shows another machine's session.
const pane_table::launch_target::Ssh* ssh_place(const pane_table::PaneSession& session);

// The model the pane's launch profile names; none without a profile, or when it names none.
std::optional<std::string> profile_model(const runtime::PanesState& panes,
                                         const pane_table::PaneSession& session);

// Unix milliseconds, 0 before 1970.
std::uint64_t unix_ms(std::chrono::system_clock::time_point when);

// The terminal title the pane's program set (empty when none).
std::string screen_title(const pane_table::PaneSession& session);

// The pane is being shared: its share is starting, or its room has not ended.
bool pane_shared(const pane_table::PaneSession& session);
bool any_pane_shared(const runtime::PanesState& panes);

// Panes that a scheduled input waits on until their agent is ready.
std::set<dock::PaneId> panes_awaited_by_scheduled_inputs(const schedule_state::ScheduledInputState& schedule,
                                                         const runtime::PanesState& panes,
                                                         const runtime::WorkspaceState& workspace);

// One target per pane that runs on this machine (not in WSL, not on an SSH host), in slot order.
std::vector<LocalStatusTarget> agent_watch_targets(const agent_state::AgentsState& agents,
                                                   const runtime::PanesState& panes);

// The targets the local status subscription polls: while the Agent Dock shows every one, else
// those of shared panes and of panes a scheduled input waits on; empty when none is wanted.
std::vector<LocalStatusTarget> watched_local_targets(const agent_state::AgentsState& agents,
                                                     const runtime::PanesState& panes,
                                                     const runtime::WorkspaceState& workspace,
                                                     const schedule_state::ScheduledInputState& schedule);

// While the Agent Dock shows, every target; otherwise only those of shared panes and of `also`.
std::vector<LocalStatusTarget> relevant_local_targets(const runtime::PanesState& panes,
                                                      std::vector<LocalStatusTarget> targets, bool dock_shown,
                                                      const std::set<dock::PaneId>& also);

// In slot order, one record per live OpenCode pane whose OpenCode session is not known yet: its
// project folder (else its own folder), the resumed session id, the terminal title and the launch
// time, for the OpenCode status poll.
std::vector<OpenCodeTarget> opencode_discovery_records(const agent_state::AgentsState& agents,
                                                       const runtime::PanesState& panes);

}  // namespace velbrin::agents
