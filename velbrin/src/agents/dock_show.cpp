#include "agents/dock_show.h"

#include "agents/status/messages.h"
#include "panes/session_refresh.h"

namespace velbrin::agents {

runtime::Task refresh_shown_agent_dock(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                                       const model_providers::ModelProvidersState& model_providers) {
  panes::refresh_session_views(panes, agents, model_providers);
  return runtime::batch_two_tasks(runtime::task_done(PollLocalAgentStatus{}),
                                  runtime::task_done(RefreshRemoteDockStats{}));
}

}  // namespace velbrin::agents
