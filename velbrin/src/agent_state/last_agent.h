#pragma once

// The agent each project was last launched with, from the recent-launch list.

#include <string>
#include <string_view>
#include <vector>

#include "app_boot/boot_records.h"
#include "stores/recent_sessions.h"

namespace velbrin::agent_state {

// The project identifier when the launch has one, else the project name.
std::string recent_launch_project_key(const stores::RecentLaunch& launch);

// "opencode" and "codex" name their agents; any other agent text counts as Claude Code.
session::AgentKind launched_agent_kind(std::string_view agent);

// Walks the launches newest first; the first launch of a project key decides its agent.
app_boot::LastAgentByProject last_agent_by_project(const std::vector<stores::RecentLaunch>& newest_first);

}  // namespace velbrin::agent_state
