#include "agents/status/local_status_results.h"

#include <chrono>

#include "agents/codex/binding.h"
#include "agents/status/agent_status_stream.h"
#include "agents/status/local_status_poll.h"
#include "agents/status/messages.h"
#include "agents/status/poll_acceptance.h"
#include "agents/status/poll_results.h"
#include "agents/status/polled_prompt.h"
#include "agents/status/status_merge.h"
#include "agents/status/watch_targets.h"
#include "app_paths/app_paths.h"
#include "panes/session_refresh.h"
#include "panes/session_rows.h"

namespace velbrin::handlers {
namespace {

std::optional<app::AgentKind> pane_agent(const app::PanesState& panes, dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  return session ? session->agent : std::nullopt;
}

std::shared_ptr<project_view::CodexRolloutRegistry> rollout_registry(app::AgentsState& agents) {
  if (!agents.codex_rollouts) agents.codex_rollouts = std::make_shared<project_view::CodexRolloutRegistry>();
  return agents.codex_rollouts;
}

}  // namespace

app::AppMessage run_local_status_poll(const std::vector<app_streams::LocalStatusTarget>& targets,
                                      bool isolated, project_view::CodexRolloutRegistry& registry,
                                      app_streams::UsageCache& cache) {
  const app_streams::UsageRefreshPlan plan = cache.plan_usage_refresh(targets, app_streams::Clock::now());
  app_streams::LocalStatusBatch<app::AgentLiveStatus> batch = app_streams::poll_local_session_status(
      targets, plan, app_streams::LocalStatusFolders::current(isolated), registry);
  cache.store_refreshed_usage(batch.fresh_claude_usage, batch.fresh_codex_usage);
  return app::LocalAgentStatusLoaded{std::move(batch.statuses), std::move(batch.claude_effort), targets,
                                     app_streams::next_remote_status_sequence()};
}

app::Task poll_local_agent_status(app::AgentsState& agents, const app::PanesState& panes,
                                  const app::WorkspaceState& workspace, bool isolated) {
  ensure_app_paths();
  if (isolated) return {};
  std::vector<app_streams::LocalStatusTarget> targets =
      relevant_local_targets(panes, agent_watch_targets(agents, panes), agent_dock_shown(workspace), {});
  if (targets.empty()) return {};
  return app::job_task(
      [targets = std::move(targets), registry = rollout_registry(agents)] {
        return run_local_status_poll(targets, false, *registry, app_streams::usage_cache());
      },
      [](const app::JoinFailure&) {
        return app::AppMessage(
            app::LocalAgentStatusLoaded{{}, std::nullopt, {}, app_streams::next_remote_status_sequence()});
      });
}

app::AgentLiveStatus merge_local_reading(app::AgentLiveStatus fresh, const app::AgentLiveStatus* previous,
                                         std::optional<app::AgentKind> kind,
                                         const std::optional<app::UsageWindows>& account_usage) {
  if (previous != nullptr && kind == app::AgentKind::OpenCode) {
    // These facts of an OpenCode session come from OpenCode's own poll.
    fresh.tokens = previous->tokens;
    fresh.git = previous->git;
    fresh.session_ref = previous->session_ref;
    fresh.model = previous->model;
    fresh.effort = previous->effort;
    fresh.stamp = previous->stamp;
  }
  if (previous != nullptr) {
    if (!fresh.model) fresh.model = previous->model;
    if (!fresh.effort) fresh.effort = previous->effort;
    if (!fresh.tokens.present) fresh.tokens = previous->tokens;
  }
  if (kind == app::AgentKind::ClaudeCode || kind == app::AgentKind::Codex) fresh.usage = account_usage;
  if (!fresh.usage && previous != nullptr) fresh.usage = previous->usage;
  return fresh;
}

app::Task apply_local_agent_statuses(app::AgentsState& agents, const app::PanesState& panes,
                                     const app::WorkspaceState& workspace,
                                     const app::ScheduledInputState& schedule,
                                     const app::ProjectCatalogState& catalog,
                                     const app::ModelProvidersState& model_providers,
                                     const app::LocalAgentStatusLoaded& loaded,
                                     app_streams::UsageCache& cache) {
  bool changed = false;
  std::vector<app::PaneLiveStatus> readings = loaded.statuses;
  // Only a result that answers the Codex panes as they are watched now may bind them.
  if (accept_codex_poll(agents.codex_poll_generation, loaded.generation, codex_targets(loaded.targets),
                        codex_targets(watched_local_targets(agents, panes, workspace, schedule))))
    changed = apply_codex_bindings(agents, panes, readings, file_time_of(std::chrono::system_clock::now()));
  if (agents.claude_effort_level != loaded.claude_effort) {
    agents.claude_effort_level = loaded.claude_effort;
    changed = true;
  }
  for (const auto& [index, reading] : readings) {
    const dock::PaneId pane{index};
    changed = settle_polled_prompt(agents, pane, reading.activity, loaded.generation) || changed;
    const std::optional<app::AgentKind> kind = pane_agent(panes, pane);
    std::optional<app::UsageWindows> account_usage;
    if (kind) {
      if (const auto usage = cache.cached(*kind)) account_usage = app_streams::usage_windows(*usage);
    }
    const auto previous = agents.pane_status.find(pane);
    app::AgentLiveStatus merged = merge_local_reading(
        reading, previous == agents.pane_status.end() ? nullptr : &previous->second, kind, account_usage);
    changed = upsert_status_if_changed(agents.pane_status, pane, std::move(merged)) || changed;
  }
  const bool removed = std::erase_if(agents.pane_status, [&](const auto& entry) {
                         return panes.panes.find(entry.first) == nullptr;
                       }) > 0;
  if (!changed && !removed) return {};
  show_status_changes(agents, panes, workspace, catalog, model_providers);
  return {};
}

}  // namespace velbrin::handlers
