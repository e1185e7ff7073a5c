#pragma once

// The application's agent kinds in the terms of the session stores and launch commands, and the
// names the interface shows for them.

#include <optional>
#include <string_view>

#include "project_view/agent_kind.h"
#include "runtime/ids.h"

namespace velbrin::agent_state {

project_view::AgentKind agent_program_kind(session::AgentKind kind);
// "Claude Code", "Codex", "OpenCode".
std::string_view agent_display_name(session::AgentKind kind);

// "claude", "codex", "opencode": what stored launch records name the agent by.
std::string_view agent_key(session::AgentKind kind);
// The agent a stored word names; none for any other word.
std::optional<session::AgentKind> agent_of_key(std::string_view key);

}  // namespace velbrin::agent_state
