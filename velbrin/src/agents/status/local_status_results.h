#pragma once

// The local agent status: one poll started on request, and every poll result (requested or
// from the subscription) merged into the per-pane status the views read.

#include <memory>
#include <optional>
#include <vector>

#include "agents/state.h"
#include "agents/status/local_status_target.h"
#include "agents/status/messages.h"
#include "agents/status/usage_cache.h"
#include "app_runtime/app_message.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/task.h"
#include "model_providers/state.h"
#include "project_catalog/state.h"
#include "project_view/codex/codex_rollout_index.h"
#include "scheduled_input/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// One blocking poll of the targets, as the message that carries its readings.
app::AppMessage run_local_status_poll(const std::vector<app_streams::LocalStatusTarget>& targets,
                                      bool isolated, project_view::CodexRolloutRegistry& registry,
                                      app_streams::UsageCache& cache);

// Nothing in an isolated session, or when no watched pane is relevant (no Agent Dock shown and
// no pane shared); else the task that polls the relevant ones.
app::Task poll_local_agent_status(app::AgentsState& agents, const app::PanesState& panes,
                                  const app::WorkspaceState& workspace, bool isolated);

// A fresh reading completed from the pane's previous one: OpenCode keeps what its own poll
// found, absent model, effort and token figures stay, and Claude Code and Codex show the
// account-wide usage (`account_usage`), else the reading's, else the previous one.
app::AgentLiveStatus merge_local_reading(app::AgentLiveStatus fresh, const app::AgentLiveStatus* previous,
                                         std::optional<app::AgentKind> kind,
                                         const std::optional<app::UsageWindows>& account_usage);

app::Task apply_local_agent_statuses(app::AgentsState& agents, const app::PanesState& panes,
                                     const app::WorkspaceState& workspace,
                                     const app::ScheduledInputState& schedule,
                                     const app::ProjectCatalogState& catalog,
                                     const app::ModelProvidersState& model_providers,
                                     const app::LocalAgentStatusLoaded& loaded,
                                     app_streams::UsageCache& cache);

}  // namespace velbrin::handlers
