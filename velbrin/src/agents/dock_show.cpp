#include "agents/dock_show.h"

#include "agents/status/messages.h"
#include "panes/session_refresh.h"

namespace velbrin::handlers {

app::Task refresh_shown_agent_dock(const app::PanesState& panes, app::AgentsState& agents,
                                   const app::ModelProvidersState& model_providers) {
  refresh_session_views(panes, agents, model_providers);
  return app::batch_two_tasks(app::task_done(app::PollLocalAgentStatus{}),
                              app::task_done(app::RefreshRemoteDockStats{}));
}

}  // namespace velbrin::handlers
