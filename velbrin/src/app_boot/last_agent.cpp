/*
 * Finds the agent last launched in each project of the launch history, keyed by project id or,
 * when a launch has none, by project name.
 */
#include "app_boot/last_agent.h"

namespace velbrin::app_boot {

std::string recent_launch_project_key(const stores::RecentLaunch& launch) {
  return launch.project_id.value_or(launch.project_name);
}

app::AgentKind launched_agent_kind(std::string_view agent) {
  if (agent == "opencode") return app::AgentKind::OpenCode;
  if (agent == "codex") return app::AgentKind::Codex;
  return app::AgentKind::ClaudeCode;
}

app::LastAgentByProject last_agent_by_project(const std::vector<stores::RecentLaunch>& newest_first) {
  app::LastAgentByProject agents;
  for (const stores::RecentLaunch& launch : newest_first) {
    // An existing key is left alone, so the newest launch wins: codex followed by an older
    // opencode in one project gives Codex.
    agents.try_emplace(recent_launch_project_key(launch), launched_agent_kind(launch.agent));
  }
  return agents;
}

}  // namespace velbrin::app_boot
