#pragma once

// The update of the project session history family: the dialog of one catalog project's past
// agent sessions, its groups and search, and opening a session from it.

#include <filesystem>
#include <functional>
#include <optional>

#include "agents/session_history_messages.h"
#include "agents/state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/message_family.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "panes/pane_grids.h"
#include "project_catalog/state.h"
#include "workspace/state.h"

namespace velbrin::app {

// What the family takes from the update besides the slices.
struct SessionHistoryContext {
  bool isolated = false;
  // Claude Code's per-process session files, looked up only when a session opens.
  std::function<std::optional<std::filesystem::path>()> claude_config_dir;
  view::WindowContentView content;  // sizes the pane a resumed session starts in
};

Task update_session_history(PanesState& panes, AgentsState& agents, const LookState& look,
                            WorkspaceState& workspace, const ProjectCatalogState& catalog,
                            StatusNoticeState& notice, FamilyMessage<SessionHistoryMessages>& message,
                            const SessionHistoryContext& context);

}  // namespace velbrin::app
