#pragma once

// The application's agent kinds in the terms of the session stores and launch commands, and the
// names the interface shows for them.

#include <string_view>

#include "app_runtime/ids.h"
#include "project_view/agent_kind.h"

namespace velbrin::app {

project_view::AgentKind agent_program_kind(AgentKind kind);
// "Claude Code", "Codex", "OpenCode".
std::string_view agent_display_name(AgentKind kind);

}  // namespace velbrin::app
