#pragma once

// The update of the agent status family: the local, remote and per-host status polls started on
// request and their results merged into what the Agent Dock and the session rows show.

#include "agents/state.h"
#include "agents/status/messages.h"
#include "app_runtime/message_family.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/task.h"
#include "model_providers/state.h"
#include "project_catalog/state.h"
#include "scheduled_input/state.h"
#include "workspace/state.h"

namespace velbrin::app {

Task update_agent_status(AgentsState& agents, const PanesState& panes, const WorkspaceState& workspace,
                         const ScheduledInputState& schedule, const ProjectCatalogState& catalog,
                         const ModelProvidersState& model_providers,
                         FamilyMessage<AgentStatusMessages>& message, bool isolated);

}  // namespace velbrin::app
