#pragma once

// The coding agents a pane can run; the sessions, the boot records and the status polls below
// the features name them too.

#include <cstdint>

namespace velbrin::session {

enum class AgentKind : std::uint8_t { ClaudeCode = 0, Codex = 1, OpenCode = 2 };

}  // namespace velbrin::session
