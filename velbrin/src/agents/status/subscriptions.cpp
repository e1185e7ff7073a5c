#include "agents/status/subscriptions.h"

#include "agents/status/dock_stats_job.h"
#include "agents/status/local_agent_status_stream.h"
#include "agents/status/local_status_poll.h"
#include "agents/status/messages.h"
#include "agents/status/remote_dock_stats.h"
#include "agents/status/watch_targets.h"
#include "panes/session_refresh.h"
#include "remote_hosts/helper_wiring.h"

namespace velbrin::app {

std::vector<app_streams::LocalStatusTarget> local_status_watch(const AgentsState& agents,
                                                               const PanesState& panes,
                                                               const WorkspaceState& workspace,
                                                               const ScheduledInputState& schedule,
                                                               bool isolated) {
  if (isolated) return {};
  return handlers::watched_local_targets(agents, panes, workspace, schedule);
}

std::optional<Subscription> local_agent_status_row(const AgentsState& agents, const PanesState& panes,
                                                   const WorkspaceState& workspace,
                                                   const ScheduledInputState& schedule, bool isolated) {
  std::vector<app_streams::LocalStatusTarget> targets =
      local_status_watch(agents, panes, workspace, schedule, isolated);
  if (targets.empty()) return std::nullopt;
  // One rollout registry for the life of the stream when the app has none yet.
  auto registry =
      agents.codex_rollouts ? agents.codex_rollouts : std::make_shared<project_view::CodexRolloutRegistry>();
  app_streams::LocalStatusJob<AgentLiveStatus> job =
      [registry](std::vector<app_streams::LocalStatusTarget> watched, app_streams::UsageRefreshPlan plan) {
        return app_streams::poll_local_session_status(
            watched, plan, app_streams::LocalStatusFolders::current(false), *registry);
      };
  return app_streams::local_agent_status_stream_subscription<AgentLiveStatus>(
      targets, std::move(job), [targets](app_streams::LocalAgentStatusReport<AgentLiveStatus> report) {
        return AppMessage(LocalAgentStatusLoaded{std::move(report.statuses), std::move(report.effort_level),
                                                 targets, app_streams::next_remote_status_sequence()});
      });
}

std::optional<Subscription> remote_agent_status_row(const AgentsState& agents, const PanesState& panes,
                                                    const WorkspaceState& workspace, bool isolated) {
  const bool dock_shown = handlers::agent_dock_shown(workspace);
  if (isolated || !(dock_shown || handlers::any_pane_shared(panes))) return std::nullopt;
  app_streams::RemoteAgentWatch watch = handlers::remote_agent_watch(agents, panes, dock_shown);
  if (watch.targets.empty()) return std::nullopt;
  return app_streams::agent_status_stream_subscription<remote::RemoteLiveStatus>(
      std::move(watch),
      [](std::vector<app_streams::RemoteStatusTarget> targets) {
        return remote_hosts::remote_dock_stats_job(
            targets, remote_hosts::helper_dock_stats_query(remote_hosts::process_helper_access()),
            remote_hosts::process_usage_sharing());
      },
      handlers::remote_dock_stats_message);
}

}  // namespace velbrin::app
