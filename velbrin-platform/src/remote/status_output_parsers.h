#pragma once

// The marker-cut output of the remote status scripts, and the helper's OpenCode dock answer, read
// into session status records. Nothing here fails: a missing or unreadable section leaves its
// fields absent.

#include <cstdint>
#include <string_view>

#include "remote/agent_status_scripts.h"
#include "remote/remote_dock_stats.h"
#include "remote/remote_session_status.h"

namespace velbrin::remote {

RemoteSessionStatus parse_claude_status_output(std::string_view output, const ClaudeRemoteTarget& target);
RemoteSessionStatus parse_codex_status_output(std::string_view output, const CodexRemoteTarget& target);
RemoteSessionStatus opencode_status_from_dock_stats(std::uint64_t key, const RemoteLiveStatus& stats);

}  // namespace velbrin::remote
