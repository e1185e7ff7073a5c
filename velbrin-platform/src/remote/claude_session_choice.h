#pragma once

// Which Claude Code process session of a host's status output belongs to a watched pane.

#include <optional>
#include <string_view>

#include "project_view/claude_process_session.h"
#include "remote/agent_status_scripts.h"

namespace velbrin::remote {

// From the session-file part of the output (one JSON object per line): by process id when the
// target knows it (and then by nothing else), else by session id, by the other session id, then
// by working folder (exactly, else strictly below it), never picking an excluded id by folder.
// Of several matches the latest update wins, the later line on a tie.
std::optional<project_view::ClaudeProcessSession> choose_claude_process_session(
    std::string_view session_files, const ClaudeRemoteTarget& target);

}  // namespace velbrin::remote
