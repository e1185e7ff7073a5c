/*
 * Translates the agent kind between the application's enum and the stores' enum, each function
 * undoing the other.
 */
#include "app/launch_options_dialog.h"

namespace velbrin::app {

stores::AgentKind preset_agent(AgentKind agent) {
  switch (agent) {
    case AgentKind::Codex:
      return stores::AgentKind::Codex;
    case AgentKind::OpenCode:
      return stores::AgentKind::OpenCode;
    // Leaves the switch for the return below, so a value outside the named kinds also comes out as
    // Claude.
    case AgentKind::ClaudeCode:
      break;
  }
  return stores::AgentKind::Claude;
}

AgentKind launch_agent(stores::AgentKind agent) {
  switch (agent) {
    case stores::AgentKind::Codex:
      return AgentKind::Codex;
    case stores::AgentKind::OpenCode:
      return AgentKind::OpenCode;
    case stores::AgentKind::Claude:
      break;
  }
  return AgentKind::ClaudeCode;
}

}  // namespace velbrin::app
