#pragma once

// An agent pane kept on screen after its agent ended starts the agent again in place: the new
// session takes the same slot, so the pane keeps its id, its tab and its place in the layout.

#include <optional>
#include <string>

#include "agent_launch/host_lookup.h"
#include "agent_state/state.h"
#include "agents/launcher/agent_session_launch.h"
#include "model_providers/state.h"
#include "panes/pane_grids.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::agents {

// Only a pane whose session has ended and that has a launch spec is started again; any other
// changes nothing. The agent resumes the session the pane was resumed with, else the one the pane
// was last known by, else starts fresh with the pane's extra arguments. When the start fails the
// pane stays as it is and its end state tells why.
runtime::Task relaunch_agent_pane(
    runtime::PanesState& panes, agent_state::AgentsState& agents, const runtime::LookState& look,
    runtime::WorkspaceState& workspace, const model_providers::ModelProvidersState& model_providers,
    const panes::WindowContentView& content, dock::PaneId pane,
    const agent_launch::HostEnvironment& host = agent_launch::HostEnvironment::current());

}  // namespace velbrin::agents
