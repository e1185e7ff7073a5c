#include "app/family_updates.h"

#include "agents/status/local_status_results.h"
#include "agents/status/poll_results.h"
#include "agents/status/remote_dock_stats.h"
#include "agents/status/remote_session_status.h"
#include "agents/status/usage_cache.h"
#include "base/overloaded.h"

namespace velbrin::app {

Task update_family(UpdateScope& scope, FamilyMessage<AgentStatusMessages>& message) {
  App& app = scope.app;
  const UpdateContext& context = scope.context;
  return message.visit(Overloaded{
      [&](PollLocalAgentStatus&) {
        return handlers::poll_local_agent_status(app, app, app, context.isolated);
      },
      [&](LocalAgentStatusLoaded& loaded) {
        return handlers::apply_local_agent_statuses(app, loaded, app_streams::usage_cache());
      },
      [&](RefreshRemoteDockStats&) {
        return handlers::refresh_remote_dock_stats(app, app, app, context.isolated);
      },
      [&](RemoteDockStatsLoaded& loaded) { return handlers::apply_remote_dock_stats_poll(app, loaded); },
      [&](PollCodexDockStats&) { return handlers::poll_codex_dock_stats(app, app); },
      [&](CodexDockStatsLoaded& loaded) { return handlers::apply_codex_dock_stats(app, loaded); },
      [&](ClaudeSessionFilesLoaded& loaded) {
        return handlers::apply_claude_session_signals(app, loaded.signals);
      },
      [&](PollRemoteSessionStatus&) {
        return handlers::poll_remote_session_status_once(app, context.isolated);
      },
      [&](RemoteSessionStatusLoaded& loaded) { return handlers::apply_remote_session_status(app, loaded); },
      [&](OpenCodeStatusLoaded& loaded) { return handlers::handle_opencode_status_loaded(app, loaded); },
  });
}

}  // namespace velbrin::app
