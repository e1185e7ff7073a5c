#pragma once

// The launch command of a Claude Code, Codex or OpenCode session on this machine, in a WSL
// distribution or on an SSH host, also to resume an earlier session. Building fails only for an
// SSH destination the SSH command refuses (one that would read as an option of the client).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent_launch/host_lookup.h"
#include "agent_launch/launch_command.h"
#include "base/expected.h"
#include "project_view/agent_kind.h"
#include "remote/ssh_command.h"

namespace velbrin::agent_launch {

struct AgentCommandOptions {
  bool claude_inline = false;  // Claude Code's classic inline view (fullscreen setting off)
  bool codex_inline = false;   // Codex stays out of the alternate screen (fullscreen setting off)
  Appearance appearance;
};

using LaunchResult = expected<LaunchCommand, std::string>;

// Prints OSC 777 "VELBRIN_REMOTE_PID=<pid>" from the shell about to become the agent, so the
// desktop learns the agent's remote process id.
inline constexpr std::string_view kRemotePidMarker = R"(printf '\033]777;VELBRIN_REMOTE_PID=%s\033\\' "$$")";

// The SSH client command of a remote launch, as a terminal command.
LaunchResult ssh_launch_command(const remote::SshTerminalTarget& target, const remote::RemoteLaunch& launch);

LaunchResult build_agent_command(project_view::AgentKind kind, const std::optional<AgentLocation>& location,
                                 std::vector<std::string> args, const AgentCommandOptions& options,
                                 const std::optional<EnvPairs>& extra_env,
                                 const HostEnvironment& host = HostEnvironment::current());

// The command that resumes the session `session_id` of the agent.
LaunchResult agent_resume_args(std::string_view session_id, project_view::AgentKind kind,
                               const std::optional<AgentLocation>& location,
                               const AgentCommandOptions& options,
                               const HostEnvironment& host = HostEnvironment::current());

}  // namespace velbrin::agent_launch
