#pragma once

// The agent status rows of the subscriptions: the local status poll (while the Agent Dock shows,
// a pane is shared or a scheduled input waits on an agent) and the remote dock statistics poll of
// panes on SSH hosts (while the dock shows or a pane is shared).

#include <optional>
#include <vector>

#include "agents/state.h"
#include "agents/status/local_status_target.h"
#include "app_runtime/app_message.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/subscription.h"
#include "scheduled_input/state.h"
#include "workspace/state.h"

namespace velbrin::app {

// The local targets the subscription polls; empty when none is wanted now.
std::vector<app_streams::LocalStatusTarget> local_status_watch(const AgentsState& agents,
                                                               const PanesState& panes,
                                                               const WorkspaceState& workspace,
                                                               const ScheduledInputState& schedule,
                                                               bool isolated);

std::optional<Subscription> local_agent_status_row(const AgentsState& agents, const PanesState& panes,
                                                   const WorkspaceState& workspace,
                                                   const ScheduledInputState& schedule, bool isolated);
std::optional<Subscription> remote_agent_status_row(const AgentsState& agents, const PanesState& panes,
                                                    const WorkspaceState& workspace, bool isolated);

}  // namespace velbrin::app
