#pragma once

// Which pane runs which agent session. The launcher's rows, its Resume and the record a closing
// pane leaves all ask this one rule, so a session the launcher shows as running is the one Resume
// brings forward.

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "agent_state/state.h"
#include "runtime/panes_state.h"

namespace velbrin::agents {

// The folders Claude Code keeps a session's files in.
struct ClaudeFolders {
  std::optional<std::filesystem::path> home;               // the user's profile folder
  std::optional<std::filesystem::path> claude_config_dir;  // session files, transcripts, history
};

// HOME, and CLAUDE_CONFIG_DIR or ".claude" in HOME.
ClaudeFolders claude_folders_from_environment();

// The id the status poll saw for the pane: its polled record, else the identity of its last
// status.
std::optional<std::string> polled_session_id(const agent_state::AgentsState& agents, dock::PaneId pane);

// Every session id the pane is known by, the most telling first: Claude Code's session file of
// the pane's process (else the id it was resumed with or its agent printed), the id the status
// poll saw, the Codex session bound to it, the id it was resumed with. Empty ids name no session
// and are left out.
std::vector<std::string> pane_session_ids(const agent_state::AgentsState& agents, dock::PaneId pane,
                                          const pane_table::PaneSession& session,
                                          const std::optional<std::filesystem::path>& claude_config_dir);

// Each session some live pane is known by, with the first such pane in slot order.
std::unordered_map<std::string, dock::PaneId> running_session_panes(
    const runtime::PanesState& panes, const agent_state::AgentsState& agents,
    const std::optional<std::filesystem::path>& claude_config_dir);

}  // namespace velbrin::agents
