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

namespace velbrin::agents {
namespace {

std::optional<session::AgentKind> pane_agent(const runtime::PanesState& panes, dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  return session ? session->agent : std::nullopt;
}

std::shared_ptr<project_view::CodexRolloutRegistry> rollout_registry(agent_state::AgentsState& agents) {
  if (!agents.codex_rollouts) agents.codex_rollouts = std::make_shared<project_view::CodexRolloutRegistry>();
  return agents.codex_rollouts;
}

}  // namespace

runtime::AppMessage run_local_status_poll(const std::vector<LocalStatusTarget>& targets, bool isolated,
                                          project_view::CodexRolloutRegistry& registry, UsageCache& cache) {
  const UsageRefreshPlan plan = cache.plan_usage_refresh(targets, runtime::Clock::now());
  LocalStatusBatch<agent_state::AgentLiveStatus> batch =
      poll_local_session_status(targets, plan, LocalStatusFolders::current(isolated), registry);
  cache.store_refreshed_usage(batch.fresh_claude_usage, batch.fresh_codex_usage);
  return LocalAgentStatusLoaded{std::move(batch.statuses), std::move(batch.claude_effort), targets,
                                next_remote_status_sequence()};
}

runtime::Task poll_local_agent_status(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                      const runtime::WorkspaceState& workspace, bool isolated) {
  ensure_app_paths();
  if (isolated) return {};
  std::vector<LocalStatusTarget> targets = relevant_local_targets(panes, agent_watch_targets(agents, panes),
                                                                  panes::agent_dock_shown(workspace), {});
  if (targets.empty()) return {};
  return runtime::job_task(
      [targets = std::move(targets), registry = rollout_registry(agents)] {
        return run_local_status_poll(targets, false, *registry, usage_cache());
      },
      [](const runtime::JoinFailure&) {
        return runtime::AppMessage(
            LocalAgentStatusLoaded{{}, std::nullopt, {}, next_remote_status_sequence()});
      });
}

agent_state::AgentLiveStatus merge_local_reading(
    agent_state::AgentLiveStatus fresh, const agent_state::AgentLiveStatus* previous,
    std::optional<session::AgentKind> kind, const std::optional<agent_state::UsageWindows>& account_usage) {
  if (previous != nullptr && kind == session::AgentKind::OpenCode) {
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
  if (kind == session::AgentKind::ClaudeCode || kind == session::AgentKind::Codex)
    fresh.usage = account_usage;
  if (!fresh.usage && previous != nullptr) fresh.usage = previous->usage;
  return fresh;
}

runtime::Task apply_local_agent_statuses(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                         const runtime::WorkspaceState& workspace,
                                         const schedule_state::ScheduledInputState& schedule,
                                         const catalog_state::ProjectCatalogState& catalog,
                                         const model_providers::ModelProvidersState& model_providers,
                                         const LocalAgentStatusLoaded& loaded, UsageCache& cache) {
  bool changed = false;
  std::vector<agent_state::PaneLiveStatus> readings = loaded.statuses;
  // Only a result that answers the Codex panes as they are watched now may bind them.
  if (accept_codex_poll(agents.codex_poll_generation, loaded.generation, codex_targets(loaded.targets),
                        codex_targets(watched_local_targets(agents, panes, workspace, schedule))))
    changed =
        apply_codex_bindings(agents, panes, readings, panes::file_time_of(std::chrono::system_clock::now()));
  if (agents.claude_effort_level != loaded.claude_effort) {
    agents.claude_effort_level = loaded.claude_effort;
    changed = true;
  }
  for (const auto& [index, reading] : readings) {
    const dock::PaneId pane{index};
    changed = settle_polled_prompt(agents, pane, reading.activity, loaded.generation) || changed;
    const std::optional<session::AgentKind> kind = pane_agent(panes, pane);
    std::optional<agent_state::UsageWindows> account_usage;
    if (kind) {
      if (const auto usage = cache.cached(*kind)) account_usage = usage_windows(*usage);
    }
    const auto previous = agents.pane_status.find(pane);
    agent_state::AgentLiveStatus merged = merge_local_reading(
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

}  // namespace velbrin::agents
