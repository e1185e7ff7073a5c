/*
 * Converts launch option values between the session, preset and dialog types. The two agent
 * mappings are inverses of each other, and a new agent needs a case in both.
 */
#include "agent_state/launch_options_dialog.h"

namespace velbrin::agent_state {

stores::AgentKind preset_agent(session::AgentKind agent) {
  switch (agent) {
    case session::AgentKind::Codex:
      return stores::AgentKind::Codex;
    case session::AgentKind::OpenCode:
      return stores::AgentKind::OpenCode;
    case session::AgentKind::ClaudeCode:
      break;
  }
  // Also reached by a value outside the enumeration, which therefore counts as Claude.
  return stores::AgentKind::Claude;
}

session::AgentKind launch_agent(stores::AgentKind agent) {
  switch (agent) {
    case stores::AgentKind::Codex:
      return session::AgentKind::Codex;
    case stores::AgentKind::OpenCode:
      return session::AgentKind::OpenCode;
    case stores::AgentKind::Claude:
      break;
  }
  return session::AgentKind::ClaudeCode;
}

std::optional<stores::LaunchPermission> launch_permission_of(PermissionChoice choice) {
  // The range check comes before the cast, so no mode outside the list becomes an enumerator.
  if (choice.scheme == 0 && choice.mode < stores::kClaudePermissionModes)
    return stores::launch_permission::Claude{static_cast<stores::ClaudePermissionMode>(choice.mode)};
  if (choice.scheme == 1 && choice.mode < stores::kCodexSandboxModes)
    return stores::launch_permission::CodexSandbox{static_cast<stores::CodexSandboxMode>(choice.mode)};
  return std::nullopt;
}

std::optional<stores::LaunchEffort> launch_effort_of(std::optional<std::string> level) {
  if (!level) return std::nullopt;
  // An empty string is still a level; only an absent one means no effort.
  return stores::LaunchEffort{std::move(*level)};
}

}  // namespace velbrin::agent_state
