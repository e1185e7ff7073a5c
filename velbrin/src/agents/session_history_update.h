#pragma once

// The update of the project session history family: the dialog of one catalog project's past
// agent sessions, its groups and search, and opening a session from it.

#include <filesystem>
#include <functional>
#include <optional>

#include "agent_state/state.h"
#include "agents/session_history_messages.h"
#include "catalog_state/state.h"
#include "panes/pane_grids.h"
#include "runtime/look_state.h"
#include "runtime/message_family.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::agents {

// What the family takes from the update besides the slices.
struct SessionHistoryContext {
  bool isolated = false;
  // Claude Code's per-process session files, looked up only when a session opens.
  std::function<std::optional<std::filesystem::path>()> claude_config_dir;
  panes::WindowContentView content;  // sizes the pane a resumed session starts in
};

runtime::Task update_session_history(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                     const runtime::LookState& look, runtime::WorkspaceState& workspace,
                                     const catalog_state::ProjectCatalogState& catalog,
                                     runtime::StatusNoticeState& notice,
                                     runtime::FamilyMessage<SessionHistoryMessages>& message,
                                     const SessionHistoryContext& context);

}  // namespace velbrin::agents
