#include "agents/agent_names.h"

namespace velbrin::app {

project_view::AgentKind agent_program_kind(AgentKind kind) {
  switch (kind) {
    case AgentKind::Codex:
      return project_view::AgentKind::Codex;
    case AgentKind::OpenCode:
      return project_view::AgentKind::OpenCode;
    case AgentKind::ClaudeCode:
      break;
  }
  return project_view::AgentKind::ClaudeCode;
}

std::string_view agent_display_name(AgentKind kind) {
  return project_view::agent_display_name(agent_program_kind(kind));
}

}  // namespace velbrin::app
