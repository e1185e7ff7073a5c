/*
 * Routes each message of the agent status family to the function that handles it and returns the
 * task that function gives back. Poll and refresh messages start work, and the loaded messages
 * bring results back to be applied. Of the application state, only agents is handed over as
 * mutable; the rest is there to be read.
 */
#include "agents/status/update.h"

#include "agents/status/local_status_results.h"
#include "agents/status/poll_results.h"
#include "agents/status/remote_dock_stats.h"
#include "agents/status/remote_session_status.h"
#include "agents/status/usage_cache.h"
#include "base/overloaded.h"

namespace velbrin::agents {

runtime::Task update_agent_status(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                  const runtime::WorkspaceState& workspace,
                                  const schedule_state::ScheduledInputState& schedule,
                                  const catalog_state::ProjectCatalogState& catalog,
                                  const model_providers::ModelProvidersState& model_providers,
                                  runtime::FamilyMessage<AgentStatusMessages>& message, bool isolated) {
  // Overload resolution on the message's type picks the lambda that runs. They capture by
  // reference, so none may be kept beyond this call, and they take the message by mutable
  // reference, which lets a handler move a payload out of it.
  return message.visit(Overloaded{
      [&](PollLocalAgentStatus&) { return poll_local_agent_status(agents, panes, workspace, isolated); },
      [&](LocalAgentStatusLoaded& loaded) {
        // This is the only case that passes on the schedule and the process's usage cache.
        return apply_local_agent_statuses(agents, panes, workspace, schedule, catalog, model_providers,
                                          loaded, usage_cache());
      },
      [&](RefreshRemoteDockStats&) { return refresh_remote_dock_stats(agents, panes, workspace, isolated); },
      [&](RemoteDockStatsLoaded& loaded) {
        return apply_remote_dock_stats_poll(agents, panes, workspace, catalog, model_providers, loaded);
      },
      [&](PollCodexDockStats&) { return poll_codex_dock_stats(agents, panes); },
      [&](CodexDockStatsLoaded& loaded) {
        return apply_codex_dock_stats(agents, panes, workspace, catalog, model_providers, loaded);
      },
      [&](ClaudeSessionFilesLoaded& loaded) {
        return apply_claude_session_signals(agents, panes, workspace, model_providers, loaded.signals);
      },
      [&](PollRemoteSessionStatus&) { return poll_remote_session_status_once(agents, panes, isolated); },
      [&](RemoteSessionStatusLoaded& loaded) {
        // The per-host subscriptions deliver their batches through this case, each wrapped in
        // RemoteSessionStatusLoaded.
        return apply_remote_session_status(agents, panes, workspace, catalog, model_providers, loaded);
      },
      [&](OpenCodeStatusLoaded& loaded) {
        return handle_opencode_status_loaded(agents, panes, workspace, model_providers, loaded);
      },
  });
}

}  // namespace velbrin::agents
