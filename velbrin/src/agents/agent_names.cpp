/*
 * Maps each session agent kind onto the project view's kind and takes the display name from there;
 * ClaudeCode is also the result for a value outside the three cases.
 */
#include "agents/agent_names.h"

namespace velbrin::agents {

project_view::AgentKind agent_program_kind(session::AgentKind kind) {
  switch (kind) {
    case session::AgentKind::Codex:
      return project_view::AgentKind::Codex;
    case session::AgentKind::OpenCode:
      return project_view::AgentKind::OpenCode;
    case session::AgentKind::ClaudeCode:
      break;
  }
  return project_view::AgentKind::ClaudeCode;
}

std::string_view agent_display_name(session::AgentKind kind) {
  return project_view::agent_display_name(agent_program_kind(kind));
}

}  // namespace velbrin::agents
