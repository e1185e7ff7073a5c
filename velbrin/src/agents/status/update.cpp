#include "agents/status/update.h"

#include "agents/status/local_status_results.h"
#include "agents/status/poll_results.h"
#include "agents/status/remote_dock_stats.h"
#include "agents/status/remote_session_status.h"
#include "agents/status/usage_cache.h"
#include "base/overloaded.h"

namespace velbrin::app {

Task update_agent_status(AgentsState& agents, const PanesState& panes, const WorkspaceState& workspace,
                         const ScheduledInputState& schedule, const ProjectCatalogState& catalog,
                         const ModelProvidersState& model_providers,
                         FamilyMessage<AgentStatusMessages>& message, bool isolated) {
  return message.visit(Overloaded{
      [&](PollLocalAgentStatus&) {
        return handlers::poll_local_agent_status(agents, panes, workspace, isolated);
      },
      [&](LocalAgentStatusLoaded& loaded) {
        return handlers::apply_local_agent_statuses(agents, panes, workspace, schedule, catalog,
                                                    model_providers, loaded, app_streams::usage_cache());
      },
      [&](RefreshRemoteDockStats&) {
        return handlers::refresh_remote_dock_stats(agents, panes, workspace, isolated);
      },
      [&](RemoteDockStatsLoaded& loaded) {
        return handlers::apply_remote_dock_stats_poll(agents, panes, workspace, catalog, model_providers,
                                                      loaded);
      },
      [&](PollCodexDockStats&) { return handlers::poll_codex_dock_stats(agents, panes); },
      [&](CodexDockStatsLoaded& loaded) {
        return handlers::apply_codex_dock_stats(agents, panes, workspace, catalog, model_providers, loaded);
      },
      [&](ClaudeSessionFilesLoaded& loaded) {
        return handlers::apply_claude_session_signals(agents, panes, workspace, model_providers,
                                                      loaded.signals);
      },
      [&](PollRemoteSessionStatus&) {
        return handlers::poll_remote_session_status_once(agents, panes, workspace, schedule, isolated);
      },
      [&](RemoteSessionStatusLoaded& loaded) {
        return handlers::apply_remote_session_status(agents, panes, workspace, schedule, catalog,
                                                     model_providers, loaded);
      },
      [&](OpenCodeStatusLoaded& loaded) {
        return handlers::handle_opencode_status_loaded(agents, panes, workspace, model_providers, loaded);
      },
  });
}

}  // namespace velbrin::app
