#pragma once

// Results of the per-pane agent status polls: OpenCode's session facts and Claude Code's
// session files. What they change reaches the attention states and, while the Agent Dock shows,
// the session rows.

#include <cstdint>
#include <utility>
#include <vector>

#include "agents/state.h"
#include "agents/status/messages.h"
#include "agents/status/status_records.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/task.h"
#include "model_providers/state.h"
#include "project_catalog/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// Something a poll stored changed: a launch whose session is now known is recorded, and the
// session views follow (only the shared metadata while the Agent Dock is hidden).
void show_status_changes(app::AgentsState& agents, const app::PanesState& panes,
                         const app::WorkspaceState& workspace, const app::ProjectCatalogState& catalog,
                         const app::ModelProvidersState& model_providers);

// Statuses of live OpenCode panes that found a session are merged; others are dropped.
// `sequence`: the poll's place among all polls.
app::Task apply_opencode_statuses(
    app::AgentsState& agents, const app::PanesState& panes, const app::WorkspaceState& workspace,
    const app::ModelProvidersState& model_providers,
    const std::vector<std::pair<std::uint64_t, app::OpenCodeSessionStatus>>& statuses,
    std::uint64_t sequence);

// A poll's statuses, unless the OpenCode sessions looked for have changed since it ran or a later
// poll's result was taken already.
app::Task handle_opencode_status_loaded(app::AgentsState& agents, const app::PanesState& panes,
                                        const app::WorkspaceState& workspace,
                                        const app::ModelProvidersState& model_providers,
                                        const app::OpenCodeStatusLoaded& loaded);

// The title change to report and the identity to track, from the tracked identity and one
// observation: a title is reported when a session is first seen with one and whenever it differs
// from the confirmed title; a pane whose session id changed takes the new title silently.
struct IdentityMerge {
  std::optional<std::string> title_change;
  std::optional<app::TrackedSessionIdentity> identity;
  friend bool operator==(const IdentityMerge&, const IdentityMerge&) = default;
};
IdentityMerge merge_session_identity(const std::optional<app::TrackedSessionIdentity>& tracked,
                                     const std::optional<std::string>& session_id,
                                     const std::optional<std::string>& title);

// Each signal's state word sets or clears its pane's Claude Code activity, and its name updates
// the pane's reported session name.
app::Task apply_claude_session_signals(app::AgentsState& agents, const app::PanesState& panes,
                                       const app::WorkspaceState& workspace,
                                       const app::ModelProvidersState& model_providers,
                                       const std::vector<app::ClaudeSessionSignal>& signals);

}  // namespace velbrin::handlers
