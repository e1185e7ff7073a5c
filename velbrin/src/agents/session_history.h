#pragma once

// The project session history dialog: one catalog project's past agent sessions, listed in the
// background and grouped by agent, searched by title, and opened (the pane already running a
// session is brought forward; any other session is resumed in a new pane of the project).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "agents/history_jobs.h"
#include "agents/state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "panes/pane_grids.h"
#include "project_catalog/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// Replaces any open dialog with one loading the project's sessions; nothing in the isolated GUI,
// and the notice "Project no longer exists" for a project that left the catalog.
app::Task open_project_sessions(app::AgentsState& agents, const app::ProjectCatalogState& catalog,
                                app::StatusNoticeState& notice, const std::string& project_id,
                                const tasks::AgentStoreFolders& folders);

// Taken only by the open dialog of that project waiting for that request.
void take_project_sessions(app::AgentsState& agents, const std::string& project_id,
                           std::vector<app::SessionGroup> groups, std::uint64_t request_id);

void toggle_session_group(app::AgentsState& agents, std::uint8_t agent);
void toggle_session_group_show_all(app::AgentsState& agents, std::uint8_t agent);

// Hiding the search field empties it.
void toggle_project_session_search(app::AgentsState& agents);
void set_project_session_search(app::AgentsState& agents, std::string text);

// Closes the dialog and opens the session.
app::Task open_project_session(app::PanesState& panes, app::AgentsState& agents, const app::LookState& look,
                               app::WorkspaceState& workspace, const app::ProjectCatalogState& catalog,
                               app::StatusNoticeState& notice, const view::WindowContentView& content,
                               const app::AgentSession& session,
                               const std::optional<std::filesystem::path>& claude_config_dir);

}  // namespace velbrin::handlers
