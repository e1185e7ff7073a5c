#include "agents/status/poll_results.h"

#include "agent_state/attention_detection.h"
#include "agents/launcher/closing_launch.h"
#include "agents/launcher/launches.h"
#include "agents/status/messages.h"
#include "agents/status/poll_acceptance.h"
#include "agents/status/polled_prompt.h"
#include "agents/status/session_activity_of.h"
#include "agents/status/status_merge.h"
#include "agents/status/watch_targets.h"
#include "panes/session_refresh.h"
#include "panes/session_rows.h"
#include "panes/share_metadata.h"

namespace velbrin::agents {
namespace {

void refresh_attention_and_rows(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                const runtime::WorkspaceState& workspace,
                                const model_providers::ModelProvidersState& model_providers) {
  agent_state::detect_agent_attention(agents, panes);
  if (panes::agent_dock_shown(workspace))
    agents.session_rows = panes::build_session_rows(panes, agents, model_providers);
}

bool live_opencode_pane(const runtime::PanesState& panes, dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  return session && session->kind == pane_table::SessionKind::OpenCode;
}

template <class Map, class Value>
void store_or_erase(Map& map, dock::PaneId pane, std::optional<Value> value) {
  if (value) {
    map.insert_or_assign(pane, std::move(*value));
  } else {
    map.erase(pane);
  }
}

}  // namespace

void show_status_changes(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                         const runtime::WorkspaceState& workspace,
                         const catalog_state::ProjectCatalogState& catalog,
                         const model_providers::ModelProvidersState& model_providers) {
  record_recent_launches(agents, panes, catalog, claude_folders_from_environment());
  if (panes::agent_dock_shown(workspace)) {
    panes::refresh_session_views(panes, agents, model_providers);
  } else {
    panes::publish_share_metadata(panes, agents);
    // The status bar and the question before closing a tab count the states without the dock.
    agent_state::detect_agent_attention(agents, panes);
  }
}

IdentityMerge merge_session_identity(const std::optional<agent_state::TrackedSessionIdentity>& tracked,
                                     const std::optional<std::string>& session_id,
                                     const std::optional<std::string>& title) {
  if (!session_id) return {std::nullopt, tracked};
  if (!tracked) return {title, agent_state::TrackedSessionIdentity{*session_id, std::nullopt}};
  if (tracked->session_id != *session_id)
    return {std::nullopt, agent_state::TrackedSessionIdentity{*session_id, title}};
  if (!title) return {std::nullopt, agent_state::TrackedSessionIdentity{*session_id, tracked->title}};
  if (title == tracked->title) return {std::nullopt, tracked};
  return {title, agent_state::TrackedSessionIdentity{*session_id, std::nullopt}};
}

runtime::Task apply_opencode_statuses(
    agent_state::AgentsState& agents, const runtime::PanesState& panes,
    const runtime::WorkspaceState& workspace, const model_providers::ModelProvidersState& model_providers,
    const std::vector<std::pair<std::uint64_t, project_view::OpenCodeSessionStatus>>& statuses,
    std::uint64_t sequence) {
  bool changed = false;
  for (const auto& [index, status] : statuses) {
    const dock::PaneId pane{index};
    // An empty session id: the poll found nothing for the pane.
    if (status.session_id.empty() || !live_opencode_pane(panes, pane)) continue;
    const std::optional<agent_state::SessionActivity> activity =
        status.activity ? std::optional(session_activity_of(*status.activity)) : std::nullopt;
    changed = settle_polled_prompt(agents, pane, activity, sequence) || changed;
    changed =
        merge_opencode_status(agents.opencode_session_ids, agents.pane_status, pane, status, activity) ||
        changed;
  }
  if (changed) refresh_attention_and_rows(agents, panes, workspace, model_providers);
  return {};
}

runtime::Task handle_opencode_status_loaded(agent_state::AgentsState& agents,
                                            const runtime::PanesState& panes,
                                            const runtime::WorkspaceState& workspace,
                                            const model_providers::ModelProvidersState& model_providers,
                                            const OpenCodeStatusLoaded& loaded) {
  if (!accept_opencode_poll(agents.opencode_poll_generation, loaded.generation, loaded.targets,
                            opencode_discovery_records(agents, panes)))
    return {};
  return apply_opencode_statuses(agents, panes, workspace, model_providers, loaded.statuses,
                                 loaded.generation);
}

runtime::Task apply_claude_session_signals(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                           const runtime::WorkspaceState& workspace,
                                           const model_providers::ModelProvidersState& model_providers,
                                           const std::vector<agent_state::ClaudeSessionSignal>& signals) {
  const std::int64_t now_ms = unix_time_ms();
  for (const agent_state::ClaudeSessionSignal& signal : signals) {
    const dock::PaneId pane{signal.pane};
    if (signal.state && *signal.state <= static_cast<std::uint8_t>(agent_state::ClaudeActivity::Quiet)) {
      const auto activity = static_cast<agent_state::ClaudeActivity>(*signal.state);
      const auto before = agents.claude_activity.find(pane);
      const bool was_quiet =
          before == agents.claude_activity.end() || before->second == agent_state::ClaudeActivity::Quiet;
      if (activity != agent_state::ClaudeActivity::Quiet && was_quiet)
        agents.claude_turn_started_ms.insert_or_assign(pane, now_ms);
      agents.claude_activity.insert_or_assign(pane, activity);
    } else {
      agents.claude_activity.erase(pane);
    }
    const auto baseline = agents.claude_session_identities.find(pane);
    IdentityMerge update = merge_session_identity(
        baseline == agents.claude_session_identities.end() ? std::nullopt : std::optional(baseline->second),
        signal.session_id, signal.name);
    store_or_erase(agents.claude_session_names, pane, std::move(update.title_change));
    store_or_erase(agents.claude_session_identities, pane, std::move(update.identity));
  }
  const auto gone = [&](const auto& entry) { return panes.panes.find(entry.first) == nullptr; };
  std::erase_if(agents.claude_activity, gone);
  std::erase_if(agents.claude_turn_started_ms, gone);
  std::erase_if(agents.claude_session_names, gone);
  std::erase_if(agents.claude_session_identities, gone);
  refresh_attention_and_rows(agents, panes, workspace, model_providers);
  return {};
}

}  // namespace velbrin::agents
