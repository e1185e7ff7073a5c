#pragma once

// Results of the per-pane agent status polls: OpenCode's session facts and Claude Code's
// session files. What they change reaches the attention states and, while the Agent Dock shows,
// the session rows.

#include <cstdint>
#include <utility>
#include <vector>

#include "agent_state/state.h"
#include "agent_state/status_records.h"
#include "agents/status/messages.h"
#include "catalog_state/state.h"
#include "model_providers/state.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::agents {

// Something a poll stored changed: a launch whose session is now known is recorded, and the
// session views follow (only the shared metadata while the Agent Dock is hidden).
void show_status_changes(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                         const runtime::WorkspaceState& workspace,
                         const catalog_state::ProjectCatalogState& catalog,
                         const model_providers::ModelProvidersState& model_providers);

// Statuses of live OpenCode panes that found a session are merged; others are dropped.
// `sequence`: the poll's place among all polls.
runtime::Task apply_opencode_statuses(
    agent_state::AgentsState& agents, const runtime::PanesState& panes,
    const runtime::WorkspaceState& workspace, const model_providers::ModelProvidersState& model_providers,
    const std::vector<std::pair<std::uint64_t, project_view::OpenCodeSessionStatus>>& statuses,
    std::uint64_t sequence);

// A poll's statuses, unless the OpenCode sessions looked for have changed since it ran or a later
// poll's result was taken already.
runtime::Task handle_opencode_status_loaded(agent_state::AgentsState& agents,
                                            const runtime::PanesState& panes,
                                            const runtime::WorkspaceState& workspace,
                                            const model_providers::ModelProvidersState& model_providers,
                                            const OpenCodeStatusLoaded& loaded);

// The title change to report and the identity to track, from the tracked identity and one
// observation: a title is reported when a session is first seen with one and whenever it differs
// from the confirmed title; a pane whose session id changed takes the new title silently.
struct IdentityMerge {
  std::optional<std::string> title_change;
  std::optional<agent_state::TrackedSessionIdentity> identity;
  friend bool operator==(const IdentityMerge&, const IdentityMerge&) = default;
};
IdentityMerge merge_session_identity(const std::optional<agent_state::TrackedSessionIdentity>& tracked,
                                     const std::optional<std::string>& session_id,
                                     const std::optional<std::string>& title);

// Each signal's state word sets or clears its pane's Claude Code activity, and its name updates
// the pane's reported session name.
runtime::Task apply_claude_session_signals(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                           const runtime::WorkspaceState& workspace,
                                           const model_providers::ModelProvidersState& model_providers,
                                           const std::vector<agent_state::ClaudeSessionSignal>& signals);

}  // namespace velbrin::agents
