/*
 * Reduces the recent launches to one agent per project key.
 */
#include "agent_state/last_agent.h"

#include "agent_state/agent_names.h"

namespace velbrin::agent_state {

std::string recent_launch_project_key(const stores::RecentLaunch& launch) {
  return launch.project_id.value_or(launch.project_name);
}

session::AgentKind launched_agent_kind(std::string_view agent) {
  return agent_of_key(agent).value_or(session::AgentKind::ClaudeCode);
}

app_boot::LastAgentByProject last_agent_by_project(const std::vector<stores::RecentLaunch>& newest_first) {
  app_boot::LastAgentByProject agents;
  for (const stores::RecentLaunch& launch : newest_first) {
    // `try_emplace` leaves an existing entry alone, so the result depends on the newest-first
    // order: Codex followed by an older Claude Code launch of the same project gives Codex.
    agents.try_emplace(recent_launch_project_key(launch), launched_agent_kind(launch.agent));
  }
  return agents;
}

}  // namespace velbrin::agent_state
