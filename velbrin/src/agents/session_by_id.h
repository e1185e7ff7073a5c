#pragma once

// Opening an agent session by its id: its pane when one runs it, else a resumed launch.

#include <filesystem>
#include <optional>
#include <string>

#include "agents/state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "panes/pane_grids.h"
#include "project_catalog/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// Reveals the pane that runs the agent session (as `running_session_panes` finds it); otherwise resumes it
// the way the pane it is opened from was launched (its project and, unless `agent` is given, its agent),
// answering with the live-status poll for where it now runs.
app::Task open_agent_session_by_id(app::PanesState& panes, app::AgentsState& agents,
                                   const app::LookState& look, app::WorkspaceState& workspace,
                                   const app::ProjectCatalogState& catalog, app::StatusNoticeState& notice,
                                   const view::WindowContentView& content, const std::string& session_id,
                                   std::optional<dock::PaneId> from, std::optional<app::AgentKind> agent,
                                   const std::optional<std::filesystem::path>& claude_config_dir);

}  // namespace velbrin::handlers
