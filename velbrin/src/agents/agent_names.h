#pragma once

// The application's agent kinds in the terms of the session stores and launch commands, and the
// names the interface shows for them.

#include <string_view>

#include "project_view/agent_kind.h"
#include "runtime/ids.h"

namespace velbrin::agents {

project_view::AgentKind agent_program_kind(session::AgentKind kind);
// "Claude Code", "Codex", "OpenCode".
std::string_view agent_display_name(session::AgentKind kind);

}  // namespace velbrin::agents
