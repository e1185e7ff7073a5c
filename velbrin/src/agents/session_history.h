#pragma once

// The project session history dialog: one catalog project's past agent sessions, listed in the
// background and grouped by agent, searched by title, and opened (the pane already running a
// session is brought forward; any other session is resumed in a new pane of the project).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "agent_state/state.h"
#include "agents/history_jobs.h"
#include "catalog_state/state.h"
#include "panes/pane_grids.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::agents {

// Replaces any open dialog with one loading the project's sessions; nothing in the isolated GUI,
// and the notice "Project no longer exists" for a project that left the catalog.
runtime::Task open_project_sessions(agent_state::AgentsState& agents,
                                    const catalog_state::ProjectCatalogState& catalog,
                                    runtime::StatusNoticeState& notice, const std::string& project_id,
                                    const AgentStoreFolders& folders);

// Taken only by the open dialog of that project waiting for that request.
void take_project_sessions(agent_state::AgentsState& agents, const std::string& project_id,
                           std::vector<agent_state::SessionGroup> groups, std::uint64_t request_id);

void toggle_session_group(agent_state::AgentsState& agents, std::uint8_t agent);
void toggle_session_group_show_all(agent_state::AgentsState& agents, std::uint8_t agent);

// Hiding the search field empties it.
void toggle_project_session_search(agent_state::AgentsState& agents);
void set_project_session_search(agent_state::AgentsState& agents, std::string text);

// Closes the dialog and opens the session.
runtime::Task open_project_session(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                   const runtime::LookState& look, runtime::WorkspaceState& workspace,
                                   const catalog_state::ProjectCatalogState& catalog,
                                   runtime::StatusNoticeState& notice,
                                   const panes::WindowContentView& content,
                                   const agent_state::AgentSession& session,
                                   const std::optional<std::filesystem::path>& claude_config_dir);

}  // namespace velbrin::agents
