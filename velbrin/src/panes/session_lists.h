#pragma once

// The live sessions as lists (the session picker's rows, the other local sessions a pane's
// dialog offers) and the agent session a pane shows, used to reveal a session by its id.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "agent_state/state.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

struct SessionPickerRow {
  std::string title;
  std::optional<std::string> detail;  // the agent session id known for the pane
  std::string label;
  dock::PaneId pane;
  friend bool operator==(const SessionPickerRow&, const SessionPickerRow&) = default;
};

struct PaneLabel {
  std::string label;
  dock::PaneId pane;
  friend bool operator==(const PaneLabel&, const PaneLabel&) = default;
};

// "Claude Code", "Codex", "OpenCode", "Shell".
std::string_view session_kind_name(pane_table::SessionKind kind);

std::vector<SessionPickerRow> session_picker_rows(
    const runtime::PanesState& panes, const agent_state::AgentsState& agents,
    const std::optional<std::filesystem::path>& claude_config_dir);

// Every session running on this machine but the excluded one, as "{kind} · {folder}": sessions
// on other hosts (SSH, WSL, a joined Live Share room) and sessions that ended are left out.
std::vector<PaneLabel> other_local_pane_labels(const pane_table::PaneTable& panes, dock::PaneId excluded);

// Selects the pane's tab and makes its window the last focused; none when no tab group holds it,
// else the task that brings that window to the front.
std::optional<runtime::Task> reveal_pane(runtime::WorkspaceState& workspace, dock::PaneId pane);

}  // namespace velbrin::panes
