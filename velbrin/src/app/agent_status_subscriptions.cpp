/*
 * Builds up to three subscriptions that bring agent status into the application: local agents,
 * OpenCode sessions and agents on SSH hosts. Each row function first works out its targets from
 * the App and yields no subscription when the session is isolated or nothing is left to watch.
 * Otherwise it joins the targets to a job that reads their status and a function that wraps the
 * result in an AppMessage.
 */
#include "app/agent_status_subscriptions.h"

#include "app_streams/local_agent_status_stream.h"
#include "app_streams/local_status_poll.h"
#include "app_streams/opencode_status_reader.h"
#include "handlers/agent_watch_targets.h"
#include "handlers/remote_dock_stats.h"
#include "handlers/session_refresh.h"
#include "remote_hosts/dock_stats_job.h"
#include "remote_hosts/helper_wiring.h"

namespace velbrin::app {

std::vector<app_streams::LocalStatusTarget> local_status_watch(const App& app, bool isolated) {
  if (isolated) return {};
  const bool dock_shown = handlers::agent_dock_shown(app);
  const bool wanted = dock_shown || handlers::any_pane_shared(app);
  const std::set<PaneId> awaited = handlers::panes_awaited_by_scheduled_inputs(app);
  // A waiting scheduled input is enough to keep the poll going: with the dock hidden, nothing
  // shared and one pane awaited, wanted is false but awaited is not empty, so the targets are
  // still built.
  if (!wanted && awaited.empty()) return {};
  // Passes dock_shown rather than wanted, because a share alone must narrow the list to the panes
  // concerned instead of polling every target.
  return handlers::relevant_local_targets(app, handlers::agent_watch_targets(app), dock_shown, awaited);
}

AppMessage opencode_status_message(app_streams::OpenCodeStatuses<OpenCodeSessionStatus> statuses) {
  OpenCodeStatusLoaded loaded;
  loaded.statuses.reserve(statuses.size());
  // A pane without a matching session is reported with an empty session id.
  for (auto& [index, status] : statuses)
    loaded.statuses.emplace_back(index, std::move(status).value_or(OpenCodeSessionStatus{}));
  return loaded;
}

std::optional<Subscription> local_agent_status_row(const App& app, bool isolated) {
  std::vector<app_streams::LocalStatusTarget> targets = local_status_watch(app, isolated);
  if (targets.empty()) return std::nullopt;
  // One rollout registry for the life of the stream when the app has none yet.
  auto registry =
      app.codex_rollouts ? app.codex_rollouts : std::make_shared<project_view::CodexRolloutRegistry>();
  // The job holds the registry by shared pointer, so it stays alive as long as the job does and
  // successive polls work on the same one.
  app_streams::LocalStatusJob<AgentLiveStatus> job =
      [registry](std::vector<app_streams::LocalStatusTarget> watched, app_streams::UsageRefreshPlan plan) {
        // The folders are looked up inside the job, so each poll uses those current at that
        // moment, not those from when the row was built.
        return app_streams::poll_local_session_status(
            watched, plan, app_streams::LocalStatusFolders::current(false), *registry);
      };
  return app_streams::local_agent_status_stream_subscription<AgentLiveStatus>(
      std::move(targets), std::move(job), [](app_streams::LocalAgentStatusReport<AgentLiveStatus> report) {
        return AppMessage(LocalAgentStatusLoaded{std::move(report.statuses), std::move(report.effort_level)});
      });
}

std::optional<Subscription> opencode_status_row(const App& app, bool isolated) {
  if (isolated) return std::nullopt;
  std::vector<app_streams::OpenCodeTarget> records = handlers::opencode_discovery_records(app);
  if (records.empty()) return std::nullopt;
  return app_streams::opencode_sessions_stream_subscription<OpenCodeSessionStatus>(
      std::move(records), app_streams::read_opencode_statuses, opencode_status_message);
}

std::optional<Subscription> remote_agent_status_row(const App& app, bool isolated) {
  const bool dock_shown = handlers::agent_dock_shown(app);
  // Unlike the local row, a scheduled input that waits on an agent does not start this poll.
  if (isolated || !(dock_shown || handlers::any_pane_shared(app))) return std::nullopt;
  app_streams::RemoteAgentWatch watch = handlers::remote_agent_watch(app, dock_shown);
  if (watch.targets.empty()) return std::nullopt;
  return app_streams::agent_status_stream_subscription<remote::RemoteLiveStatus>(
      std::move(watch),
      [](std::vector<app_streams::RemoteStatusTarget> targets) {
        return remote_hosts::remote_dock_stats_job(targets, remote_hosts::process_helper_access());
      },
      handlers::remote_dock_stats_message);
}

}  // namespace velbrin::app
