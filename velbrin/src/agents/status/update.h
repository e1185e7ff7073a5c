#pragma once

// The update of the agent status family: the local, remote and per-host status polls started on
// request and their results merged into what the Agent Dock and the session rows show.

#include "agent_state/state.h"
#include "agents/status/messages.h"
#include "catalog_state/state.h"
#include "model_providers/state.h"
#include "runtime/message_family.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"
#include "schedule_state/state.h"

namespace velbrin::agents {

runtime::Task update_agent_status(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                  const runtime::WorkspaceState& workspace,
                                  const schedule_state::ScheduledInputState& schedule,
                                  const catalog_state::ProjectCatalogState& catalog,
                                  const model_providers::ModelProvidersState& model_providers,
                                  runtime::FamilyMessage<AgentStatusMessages>& message, bool isolated);

}  // namespace velbrin::agents
