#pragma once

// Which agent session a pane shows, asked of the pane's own process and output.

#include <filesystem>
#include <optional>
#include <string>

#include "pane_table/pane_table.h"

namespace velbrin::pane_table {

// The agent session a pane shows: for Claude Code, the session file Claude Code keeps for the
// pane's process (under `claude_config_dir`); else, and when that gives none, the id the pane
// was launched with, or the one its output named. An empty id counts as none.
std::optional<std::string> pane_agent_session_id(
    const PaneSession& session, const std::optional<std::filesystem::path>& claude_config_dir);

}  // namespace velbrin::pane_table
