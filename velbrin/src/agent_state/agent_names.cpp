#include "agent_state/agent_names.h"

namespace velbrin::agent_state {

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

std::string_view agent_key(session::AgentKind kind) {
  return project_view::agent_program(agent_program_kind(kind));
}

std::optional<session::AgentKind> agent_of_key(std::string_view key) {
  for (const session::AgentKind kind :
       {session::AgentKind::ClaudeCode, session::AgentKind::Codex, session::AgentKind::OpenCode})
    if (agent_key(kind) == key) return kind;
  return std::nullopt;
}

}  // namespace velbrin::agent_state
