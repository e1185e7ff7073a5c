#pragma once

// The local agent status: one poll started on request, and every poll result (requested or
// from the subscription) merged into the per-pane status the views read.

#include <memory>
#include <optional>
#include <vector>

#include "agent_state/state.h"
#include "agents/status/local_status_target.h"
#include "agents/status/messages.h"
#include "agents/status/usage_cache.h"
#include "catalog_state/state.h"
#include "model_providers/state.h"
#include "project_view/codex/codex_rollout_index.h"
#include "runtime/app_message.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"
#include "schedule_state/state.h"

namespace velbrin::agents {

// One blocking poll of the targets, as the message that carries its readings.
runtime::AppMessage run_local_status_poll(const std::vector<LocalStatusTarget>& targets, bool isolated,
                                          project_view::CodexRolloutRegistry& registry, UsageCache& cache);

// Nothing in an isolated session, or when no watched pane is relevant (no Agent Dock shown and
// no pane shared); else the task that polls the relevant ones.
runtime::Task poll_local_agent_status(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                      const runtime::WorkspaceState& workspace, bool isolated);

// A fresh reading completed from the pane's previous one: OpenCode keeps what its own poll
// found, absent model, effort and token figures stay, and Claude Code and Codex show the
// account-wide usage (`account_usage`), else the reading's, else the previous one.
agent_state::AgentLiveStatus merge_local_reading(
    agent_state::AgentLiveStatus fresh, const agent_state::AgentLiveStatus* previous,
    std::optional<session::AgentKind> kind, const std::optional<agent_state::UsageWindows>& account_usage);

runtime::Task apply_local_agent_statuses(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                         const runtime::WorkspaceState& workspace,
                                         const schedule_state::ScheduledInputState& schedule,
                                         const catalog_state::ProjectCatalogState& catalog,
                                         const model_providers::ModelProvidersState& model_providers,
                                         const LocalAgentStatusLoaded& loaded, UsageCache& cache);

}  // namespace velbrin::agents
