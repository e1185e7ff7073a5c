/*
 * Reduces the recent launches to one agent per project, keyed by project id or, without one, by
 * name; an unrecognised agent key counts as Claude Code.
 */
#include "agents/launcher/last_agent.h"

#include "agents/launcher/agent_session_launch.h"

namespace velbrin::app_boot {

std::string recent_launch_project_key(const stores::RecentLaunch& launch) {
  return launch.project_id.value_or(launch.project_name);
}

app::AgentKind launched_agent_kind(std::string_view agent) {
  return actions::agent_of_key(agent).value_or(app::AgentKind::ClaudeCode);
}

app::LastAgentByProject last_agent_by_project(const std::vector<stores::RecentLaunch>& newest_first) {
  app::LastAgentByProject agents;
  for (const stores::RecentLaunch& launch : newest_first) {
    // try_emplace keeps the first entry of a key, so the newest launch wins only while the input
    // is sorted newest first.
    agents.try_emplace(recent_launch_project_key(launch), launched_agent_kind(launch.agent));
  }
  return agents;
}

}  // namespace velbrin::app_boot
