/*
 * Decides from the current state whether the local and the remote agent status polls are wanted
 * and builds a subscription for each one that is. No targets means no row. Each row pairs a job
 * that polls with a function that turns the report into a message. The callbacks own what they
 * capture, so they hold no reference to the state passed in.
 */
#include "agents/status/subscriptions.h"

#include "agents/status/dock_stats_job.h"
#include "agents/status/local_agent_status_stream.h"
#include "agents/status/local_status_poll.h"
#include "agents/status/messages.h"
#include "agents/status/remote_dock_stats.h"
#include "agents/status/watch_targets.h"
#include "panes/session_refresh.h"
#include "remote_hosts/helper_wiring.h"

namespace velbrin::agents {

std::vector<LocalStatusTarget> local_status_watch(const agent_state::AgentsState& agents,
                                                  const runtime::PanesState& panes,
                                                  const runtime::WorkspaceState& workspace,
                                                  const schedule_state::ScheduledInputState& schedule,
                                                  bool isolated) {
  // Isolation outweighs every reason to poll: the empty list makes local_agent_status_row return
  // no row.
  if (isolated) return {};
  return watched_local_targets(agents, panes, workspace, schedule);
}

std::optional<runtime::Subscription> local_agent_status_row(
    const agent_state::AgentsState& agents, const runtime::PanesState& panes,
    const runtime::WorkspaceState& workspace, const schedule_state::ScheduledInputState& schedule,
    bool isolated) {
  std::vector<LocalStatusTarget> targets = local_status_watch(agents, panes, workspace, schedule, isolated);
  if (targets.empty()) return std::nullopt;
  // One rollout registry for the life of the stream when the app has none yet.
  auto registry =
      agents.codex_rollouts ? agents.codex_rollouts : std::make_shared<project_view::CodexRolloutRegistry>();
  // The job shares ownership of the registry, so it outlives this call and stays the same from one
  // run of the job to the next. The fallback above means it is not null when dereferenced.
  LocalStatusJob<agent_state::AgentLiveStatus> job = [registry](std::vector<LocalStatusTarget> watched,
                                                                UsageRefreshPlan plan) {
    return poll_local_session_status(watched, plan, LocalStatusFolders::current(false), *registry);
  };
  // The targets are copied into the callback, so the message names the panes the poll was set up
  // for even if panes have come or gone since.
  return local_agent_status_stream_subscription<agent_state::AgentLiveStatus>(
      targets, std::move(job), [targets](LocalAgentStatusReport<agent_state::AgentLiveStatus> report) {
        return runtime::AppMessage(LocalAgentStatusLoaded{std::move(report.statuses),
                                                          std::move(report.effort_level), targets,
                                                          next_remote_status_sequence()});
      });
}

std::optional<runtime::Subscription> remote_agent_status_row(const agent_state::AgentsState& agents,
                                                             const runtime::PanesState& panes,
                                                             const runtime::WorkspaceState& workspace,
                                                             bool isolated) {
  const bool dock_shown = panes::agent_dock_shown(workspace);
  // Visibility is tested before the watch is built, so no targets are gathered when no one would
  // see them. A scheduled input is no reason to poll here, unlike in the local watch.
  if (isolated || !(dock_shown || any_pane_shared(panes))) return std::nullopt;
  RemoteAgentWatch watch = remote_agent_watch(agents, panes, dock_shown);
  if (watch.targets.empty()) return std::nullopt;
  return agent_status_stream_subscription<remote::RemoteLiveStatus>(
      std::move(watch),
      [](std::vector<RemoteStatusTarget> targets) {
        return remote_dock_stats_job(targets, helper_dock_stats_query(remote_hosts::process_helper_access()),
                                     process_usage_sharing());
      },
      remote_dock_stats_message);
}

}  // namespace velbrin::agents
