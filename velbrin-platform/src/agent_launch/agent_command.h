#pragma once

// The launch command of a Claude Code, Codex or OpenCode session on this machine, in a WSL
// distribution or on an SSH host, also to resume an earlier session. Building never fails.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent_launch/host_lookup.h"
#include "agent_launch/launch_command.h"
#include "project_view/agent_kind.h"

namespace velbrin::agent_launch {

struct AgentCommandOptions {
  bool claude_inline = false;  // Claude Code's classic inline view (fullscreen setting off)
  bool codex_inline = false;   // Codex stays out of the alternate screen (fullscreen setting off)
  Appearance appearance;
};

LaunchCommand build_agent_command(project_view::AgentKind kind, const std::optional<AgentLocation>& location,
                                  std::vector<std::string> args, const AgentCommandOptions& options,
                                  const std::optional<EnvPairs>& extra_env,
                                  const HostEnvironment& host = HostEnvironment::current());

// The command that resumes the session `session_id` of the agent.
LaunchCommand agent_resume_args(std::string_view session_id, project_view::AgentKind kind,
                                const std::optional<AgentLocation>& location,
                                const AgentCommandOptions& options,
                                const HostEnvironment& host = HostEnvironment::current());

}  // namespace velbrin::agent_launch
