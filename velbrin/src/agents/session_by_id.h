#pragma once

// Opening an agent session by its id: its pane when one runs it, else a resumed launch.

#include <filesystem>
#include <optional>
#include <string>

#include "agent_state/state.h"
#include "catalog_state/state.h"
#include "panes/pane_grids.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::agents {

// Reveals the pane that runs the agent session (as `running_session_panes` finds it); otherwise resumes it
// the way the pane it is opened from was launched (its project and, unless `agent` is given, its agent),
// answering with the live-status poll for where it now runs.
runtime::Task open_agent_session_by_id(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                       const runtime::LookState& look, runtime::WorkspaceState& workspace,
                                       const catalog_state::ProjectCatalogState& catalog,
                                       runtime::StatusNoticeState& notice,
                                       const panes::WindowContentView& content, const std::string& session_id,
                                       std::optional<dock::PaneId> from,
                                       std::optional<session::AgentKind> agent,
                                       const std::optional<std::filesystem::path>& claude_config_dir);

}  // namespace velbrin::agents
