#pragma once

// The dock status of agent panes on SSH hosts, asked of the remote helper: which panes are
// watched, when a poll's result still applies, and how it merges into the per-pane status.

#include <set>
#include <vector>

#include "agent_state/state.h"
#include "agents/status/agent_status_stream.h"
#include "agents/status/messages.h"
#include "catalog_state/state.h"
#include "model_providers/state.h"
#include "remote/remote_dock_stats.h"
#include "runtime/app_message.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::agents {

// One target per pane on an SSH host (joined panes excepted), in slot order, with the dock_stats
// parameters of its agent.
std::vector<RemoteStatusTarget> remote_watch_targets(const agent_state::AgentsState& agents,
                                                     const runtime::PanesState& panes);

// The targets that matter now (every one while the dock shows, else the shared panes'), stamped
// with the current generation.
RemoteAgentWatch remote_agent_watch(const agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                    bool dock_shown);

// The watch as the poll's message carries it.
agent_state::DockStatsWatchList dock_stats_watch_list(const RemoteAgentWatch& watch);

agent_state::GitFacts git_facts(const helper_wire::GitInfoWire& git);
agent_state::AgentLiveStatus app_live_status(const remote::RemoteLiveStatus& status);

// Answers for the polled panes that still exist and no newer poll has answered: their Codex
// rollouts advance the bindings and each merges into the pane's status, keeping what it lacks.
// With `force` an answer older than the pane's last one is merged too, but its session stays the
// one the newer poll found. `sequence`: the poll's place among all polls. Whether anything stored
// changed.
bool merge_remote_dock_answers(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                               const std::vector<agent_state::PaneLiveStatus>& answers,
                               const std::set<dock::PaneId>& polled, std::uint64_t sequence, bool force);

// The message a poll of the watch becomes.
runtime::AppMessage remote_dock_stats_message(RemoteAgentStatusReport<remote::RemoteLiveStatus> report);

// Codex panes on SSH hosts that have no token figures yet (none, or 0 used), for a one-shot poll.
std::vector<RemoteStatusTarget> codex_dock_stats_targets(const agent_state::AgentsState& agents,
                                                         const runtime::PanesState& panes);

// One request at a time: none while one is out or when no Codex pane lacks its figures.
runtime::Task poll_codex_dock_stats(agent_state::AgentsState& agents, const runtime::PanesState& panes);

// Ends the request and merges the answers for targets that are still current.
runtime::Task apply_codex_dock_stats(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                     const runtime::WorkspaceState& workspace,
                                     const catalog_state::ProjectCatalogState& catalog,
                                     const model_providers::ModelProvidersState& model_providers,
                                     const CodexDockStatsLoaded& loaded);

// A new generation restarts the poll at once; nothing in an isolated session or with nothing to watch.
runtime::Task refresh_remote_dock_stats(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                        const runtime::WorkspaceState& workspace, bool isolated);

// Accepts a poll made for the current watch with a newer sequence number, then merges it.
runtime::Task apply_remote_dock_stats_poll(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                           const runtime::WorkspaceState& workspace,
                                           const catalog_state::ProjectCatalogState& catalog,
                                           const model_providers::ModelProvidersState& model_providers,
                                           const RemoteDockStatsLoaded& loaded);

}  // namespace velbrin::agents
