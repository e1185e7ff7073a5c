#pragma once

// The names a scheduled input shows of its pane's agent and place, and the project and agent
// conversation of the live pane it is bound to, which the record keeps.

#include <optional>
#include <string>
#include <string_view>

#include "agent_state/state.h"
#include "agents/scheduled_targets.h"
#include "catalog_state/state.h"
#include "runtime/panes_state.h"
#include "runtime/workspace_state.h"
#include "schedule_state/state.h"
#include "stores/scheduled_input.h"

namespace velbrin::scheduled_input {

// "Claude Code", "Codex", "OpenCode" for those tools; any other tool as stored.
std::string agent_display_name(std::string_view tool);
// The folder's last part with its place: "app · Local", "app · WSL Ubuntu", "api · host".
std::string session_project_label(const pane_table::PaneSession& session);

std::optional<stores::ScheduledProject> scheduled_project_for_session(
    const runtime::PanesState& panes, const catalog_state::ProjectCatalogState& catalog, dock::PaneId pane);
// The agent's own session identifier for the pane, when it is a well-formed one.
std::optional<std::string> session_project_id(const runtime::PanesState& panes,
                                              const agent_state::AgentsState& agents, dock::PaneId pane);
// 1 to 256 characters: an ASCII letter or digit, then letters, digits, "_" and "-".
bool valid_agent_session_id(std::string_view id);

// Fills in `project` and `session_id` from live panes; true when anything changed.
bool refresh_scheduled_bindings(schedule_state::ScheduledInputState& schedule,
                                const runtime::PanesState& panes,
                                const catalog_state::ProjectCatalogState& catalog,
                                const agent_state::AgentsState& agents, const agents::TargetIndex& targets);
// The same, saving the list when anything changed (a failed save is only logged).
void persist_scheduled_inputs(schedule_state::ScheduledInputState& schedule, const runtime::PanesState& panes,
                              const runtime::WorkspaceState& workspace,
                              const catalog_state::ProjectCatalogState& catalog,
                              const agent_state::AgentsState& agents);

}  // namespace velbrin::scheduled_input
