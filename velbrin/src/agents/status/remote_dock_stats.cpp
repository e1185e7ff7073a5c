#include "agents/status/remote_dock_stats.h"

#include <algorithm>
#include <chrono>

#include "agents/codex/binding.h"
#include "agents/status/dock_stats_job.h"
#include "agents/status/messages.h"
#include "agents/status/poll_results.h"
#include "agents/status/polled_prompt.h"
#include "agents/status/status_merge.h"
#include "agents/status/watch_targets.h"
#include "app_paths/app_paths.h"
#include "panes/session_refresh.h"
#include "panes/session_rows.h"
#include "remote_hosts/dock_stats_params.h"
#include "remote_hosts/helper_wiring.h"

namespace velbrin::agents {
namespace {

using pane_table::PaneSession;

// Asks the helper for this one answer without starting its own watch of the session.
constexpr std::string_view kSkipSubscription = "skip_subscription";

std::string session_id_of(const agent_state::AgentsState& agents, dock::PaneId pane,
                          const PaneSession& session) {
  // After a conversation reset the Codex pane is looked for afresh.
  if (const auto binding = agents.codex_watch_table.find(pane);
      binding != agents.codex_watch_table.end() && binding->second.prefer_bound)
    return binding->second.bound_id.value_or("");
  if (const auto polled = agents.pane_live_session_id.find(pane); polled != agents.pane_live_session_id.end())
    return polled->second;
  if (session.launch_session_id && !session.launch_session_id->empty()) return *session.launch_session_id;
  return codex_bound_session_id(agents, pane).value_or("");
}

remote_hosts::DockStatsParams target_params(const agent_state::AgentsState& agents, dock::PaneId pane,
                                            const PaneSession& session,
                                            const std::optional<std::string>& title) {
  const auto record = agents.codex_watch_table.find(pane);
  remote_hosts::DockStatsParams params = remote_hosts::dock_stats_params(
      session.agent,
      record == agents.codex_watch_table.end() ? std::nullopt : std::optional(record->second.launch));
  if (session.agent != session::AgentKind::OpenCode) return params;
  params["opencode_not_before_ms"] = std::to_string(unix_ms(session.created_at));
  return remote_hosts::opencode_title_params(params, title);
}

// "user@host" as the SSH client takes it: the user part only when there is one.
projects::target::Ssh ssh_host(const std::string& destination, std::optional<std::uint16_t> port) {
  const std::size_t at = destination.find('@');
  if (at == std::string::npos) return {destination, "", port};
  return {destination.substr(at + 1), destination.substr(0, at), port};
}

std::optional<std::string> nonempty(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

bool merge_into(agent_state::AgentsState& agents, dock::PaneId pane, agent_state::AgentLiveStatus fresh) {
  if (const auto previous = agents.pane_status.find(pane); previous != agents.pane_status.end()) {
    const agent_state::AgentLiveStatus& old = previous->second;
    if (!fresh.tokens.present) fresh.tokens = old.tokens;
    if (!fresh.usage) fresh.usage = old.usage;
    if (!fresh.git) fresh.git = old.git;
    if (!fresh.model) fresh.model = old.model;
    if (!fresh.effort) fresh.effort = old.effort;
  }
  return upsert_status_if_changed(agents.pane_status, pane, std::move(fresh));
}

}  // namespace

std::vector<RemoteStatusTarget> remote_watch_targets(const agent_state::AgentsState& agents,
                                                     const runtime::PanesState& panes) {
  std::vector<RemoteStatusTarget> targets;
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    const PaneSession& session = *panes.panes.find(pane);
    const pane_table::launch_target::Ssh* ssh = ssh_place(session);
    if (ssh == nullptr) continue;
    RemoteStatusTarget target;
    target.session_index = pane.value;
    target.agent = session.agent;
    target.destination = ssh->destination;
    target.port = ssh->port;
    target.project_path = ssh->folder;
    target.session_id = session_id_of(agents, pane, session);
    target.model = profile_model(panes, session).value_or("");
    if (session.agent == session::AgentKind::OpenCode) {
      if (std::string title = screen_title(session); !title.empty()) target.opencode_title = std::move(title);
    }
    const remote_hosts::DockStatsParams params = target_params(agents, pane, session, target.opencode_title);
    target.parameters.assign(params.begin(), params.end());
    targets.push_back(std::move(target));
  }
  return targets;
}

RemoteAgentWatch remote_agent_watch(const agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                    bool dock_shown) {
  std::vector<RemoteStatusTarget> targets = remote_watch_targets(agents, panes);
  if (!dock_shown) {
    std::erase_if(targets, [&](const RemoteStatusTarget& target) {
      const PaneSession* session = panes.panes.find(dock::PaneId{target.session_index});
      return session == nullptr || !pane_shared(*session);
    });
  }
  return {std::move(targets), agents.dock_stats_generation};
}

agent_state::DockStatsWatchList dock_stats_watch_list(const RemoteAgentWatch& watch) {
  agent_state::DockStatsWatchList list{{}, watch.stamp};
  for (const RemoteStatusTarget& target : watch.targets) {
    list.targets.push_back(
        {target.session_index, target.agent.value_or(session::AgentKind::ClaudeCode),
         ssh_host(target.destination, target.port), target.project_path, nonempty(target.session_id),
         nonempty(target.model),
         std::map<std::string, std::string>(target.parameters.begin(), target.parameters.end())});
  }
  return list;
}

agent_state::GitFacts git_facts(const helper_wire::GitInfoWire& git) {
  agent_state::GitFacts facts{git.branch, git.changed, git.ahead, git.behind, git.worktree.has_value()};
  facts.insertions = git.insertions;
  facts.deletions = git.deletions;
  if (git.worktree) {
    facts.worktree_name = git.worktree->name;
    facts.worktree_repo = git.worktree->repo;
  }
  return facts;
}

agent_state::AgentLiveStatus app_live_status(const remote::RemoteLiveStatus& status) {
  agent_state::AgentLiveStatus live;
  if (status.tokens)
    live.tokens = agent_state::TokenFigures{true, status.tokens->first, status.tokens->second};
  if (status.usage) {
    const auto ms = [](const std::optional<std::int64_t>& seconds) -> std::optional<std::int64_t> {
      if (!seconds) return std::nullopt;
      return *seconds * 1000;
    };
    live.usage =
        agent_state::UsageWindows{status.usage->five_hour_pct.value_or(0), ms(status.usage->reset_5h),
                                  status.usage->week_pct.value_or(0), ms(status.usage->reset_week)};
  }
  if (status.git) live.git = git_facts(*status.git);
  if (status.activity)
    live.activity =
        agent_state::SessionActivity{status.activity->title, status.activity->task, status.activity->action};
  if (status.codex_rollout)
    live.session_ref = agent_state::SessionRef{status.codex_rollout->first, status.codex_rollout->second};
  if (status.opencode_session)
    live.session_ref =
        agent_state::SessionRef{status.opencode_session->first, status.opencode_session->second};
  live.model = status.model;
  live.effort = status.effort;
  if (status.last_activity_ms) live.stamp.value = *status.last_activity_ms;
  return live;
}

runtime::AppMessage remote_dock_stats_message(RemoteAgentStatusReport<remote::RemoteLiveStatus> report) {
  RemoteDockStatsLoaded loaded;
  loaded.watch_list = dock_stats_watch_list({report.targets, report.stamp});
  for (const auto& [index, status] : report.statuses)
    loaded.statuses.emplace_back(index, app_live_status(status));
  loaded.sequence = report.sequence;
  return loaded;
}

bool merge_remote_dock_answers(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                               const std::vector<agent_state::PaneLiveStatus>& answers,
                               const std::set<dock::PaneId>& polled, std::uint64_t sequence, bool force) {
  std::vector<agent_state::PaneLiveStatus> fresh;
  std::vector<agent_state::PaneLiveStatus> taken;
  for (const agent_state::PaneLiveStatus& answer : answers) {
    const dock::PaneId pane{answer.first};
    if (!polled.contains(pane) || panes.panes.find(pane) == nullptr) continue;
    if (claim_status_seq(agents.status_seq, pane, sequence)) {
      fresh.push_back(answer);
    } else if (force) {
      // A newer poll already spoke for the pane's session: keep what it found.
      agent_state::PaneLiveStatus kept = answer;
      const auto previous = agents.pane_status.find(pane);
      kept.second.session_ref =
          previous == agents.pane_status.end() ? std::nullopt : previous->second.session_ref;
      taken.push_back(std::move(kept));
    }
  }
  bool changed =
      apply_codex_bindings(agents, panes, fresh, panes::file_time_of(std::chrono::system_clock::now()));
  taken.insert(taken.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  for (auto& [index, status] : taken) {
    const dock::PaneId pane{index};
    changed = settle_polled_prompt(agents, pane, status.activity, sequence) || changed;
    changed = merge_into(agents, pane, std::move(status)) || changed;
  }
  return changed;
}

runtime::Task refresh_remote_dock_stats(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                        const runtime::WorkspaceState& workspace, bool isolated) {
  ensure_app_paths();
  if (isolated) return {};
  const bool dock_shown = panes::agent_dock_shown(workspace);
  const RemoteAgentWatch watch = remote_agent_watch(agents, panes, dock_shown);
  if (watch.targets.empty() || agents.dock_stats_pending == dock_stats_watch_list(watch)) return {};
  ++agents.dock_stats_generation;
  agents.dock_stats_pending = dock_stats_watch_list(remote_agent_watch(agents, panes, dock_shown));
  return {};
}

runtime::Task apply_remote_dock_stats_poll(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                           const runtime::WorkspaceState& workspace,
                                           const catalog_state::ProjectCatalogState& catalog,
                                           const model_providers::ModelProvidersState& model_providers,
                                           const RemoteDockStatsLoaded& loaded) {
  const bool dock_shown = panes::agent_dock_shown(workspace);
  const agent_state::DockStatsWatchList current =
      dock_stats_watch_list(remote_agent_watch(agents, panes, dock_shown));
  if (agents.dock_stats_pending == loaded.watch_list) agents.dock_stats_pending.reset();
  // A poll made before the watch changed, or one older than the last taken, is dropped whole.
  if (loaded.watch_list != current || agents.dock_stats_seq >= loaded.sequence) return {};
  agents.dock_stats_seq = loaded.sequence;
  std::set<dock::PaneId> polled;
  for (const agent_state::DockStatsTarget& target : loaded.watch_list.targets)
    polled.insert(dock::PaneId{target.pane});
  if (merge_remote_dock_answers(agents, panes, loaded.statuses, polled, loaded.sequence, true))
    show_status_changes(agents, panes, workspace, catalog, model_providers);
  return {};
}

std::vector<RemoteStatusTarget> codex_dock_stats_targets(const agent_state::AgentsState& agents,
                                                         const runtime::PanesState& panes) {
  std::vector<RemoteStatusTarget> targets = remote_watch_targets(agents, panes);
  std::erase_if(targets, [&](const RemoteStatusTarget& target) {
    return target.agent != session::AgentKind::Codex ||
           !lacks_token_figures(agents.pane_status, dock::PaneId{target.session_index});
  });
  for (RemoteStatusTarget& target : targets) {
    remote_hosts::DockStatsParams params(target.parameters.begin(), target.parameters.end());
    params.insert_or_assign(std::string(kSkipSubscription), std::string("1"));
    target.parameters.assign(params.begin(), params.end());
  }
  return targets;
}

runtime::Task poll_codex_dock_stats(agent_state::AgentsState& agents, const runtime::PanesState& panes) {
  if (agents.codex_dock_stats_in_flight) return {};
  std::vector<RemoteStatusTarget> targets = codex_dock_stats_targets(agents, panes);
  if (targets.empty()) return {};
  agents.codex_dock_stats_in_flight = true;
  const std::uint64_t request = next_remote_status_sequence();
  return runtime::job_task(
      [targets = std::move(targets), request] {
        CodexDockStatsLoaded loaded{dock_stats_watch_list({targets, 0}).targets, {}, request};
        for (const auto& [index, status] : remote_dock_stats_refresh_job(
                 targets, helper_dock_stats_query(remote_hosts::process_helper_access())))
          loaded.statuses.emplace_back(index, app_live_status(status));
        return runtime::AppMessage(std::move(loaded));
      },
      [request](const runtime::JoinFailure&) {
        return runtime::AppMessage(CodexDockStatsLoaded{{}, {}, request});
      });
}

runtime::Task apply_codex_dock_stats(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                     const runtime::WorkspaceState& workspace,
                                     const catalog_state::ProjectCatalogState& catalog,
                                     const model_providers::ModelProvidersState& model_providers,
                                     const CodexDockStatsLoaded& loaded) {
  agents.codex_dock_stats_in_flight = false;
  const std::vector<agent_state::DockStatsTarget> current =
      dock_stats_watch_list({codex_dock_stats_targets(agents, panes), 0}).targets;
  // Panes that have gone, changed their agent or host, or got their figures meanwhile are left out.
  std::set<dock::PaneId> polled;
  for (const agent_state::DockStatsTarget& target : loaded.targets) {
    if (std::ranges::find(current, target) != current.end()) polled.insert(dock::PaneId{target.pane});
  }
  if (merge_remote_dock_answers(agents, panes, loaded.statuses, polled, loaded.request, false))
    show_status_changes(agents, panes, workspace, catalog, model_providers);
  return {};
}

}  // namespace velbrin::agents
