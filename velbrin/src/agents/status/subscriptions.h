#pragma once

// The agent status rows of the subscriptions: the local status poll (while the Agent Dock shows,
// a pane is shared or a scheduled input waits on an agent) and the remote dock statistics poll of
// panes on SSH hosts (while the dock shows or a pane is shared).

#include <optional>
#include <vector>

#include "agent_state/state.h"
#include "agents/status/local_status_target.h"
#include "runtime/app_message.h"
#include "runtime/panes_state.h"
#include "runtime/subscription.h"
#include "runtime/workspace_state.h"
#include "schedule_state/state.h"

namespace velbrin::agents {

// The local targets the subscription polls; empty when none is wanted now.
std::vector<LocalStatusTarget> local_status_watch(const agent_state::AgentsState& agents,
                                                  const runtime::PanesState& panes,
                                                  const runtime::WorkspaceState& workspace,
                                                  const schedule_state::ScheduledInputState& schedule,
                                                  bool isolated);

std::optional<runtime::Subscription> local_agent_status_row(
    const agent_state::AgentsState& agents, const runtime::PanesState& panes,
    const runtime::WorkspaceState& workspace, const schedule_state::ScheduledInputState& schedule,
    bool isolated);
std::optional<runtime::Subscription> remote_agent_status_row(const agent_state::AgentsState& agents,
                                                             const runtime::PanesState& panes,
                                                             const runtime::WorkspaceState& workspace,
                                                             bool isolated);

}  // namespace velbrin::agents
