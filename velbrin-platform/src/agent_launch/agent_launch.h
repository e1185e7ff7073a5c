#pragma once

// The launch of an agent pane: resumes the pane's session when an id is known, otherwise starts
// the agent afresh with the pane's extra arguments.

#include <optional>
#include <string>
#include <vector>

#include "agent_launch/agent_command.h"

namespace velbrin::agent_launch {

// What a pane remembers about the agent it runs.
struct AgentLaunchDescription {
  project_view::AgentKind agent = project_view::AgentKind::ClaudeCode;
  std::optional<AgentLocation> location;  // none: this machine, the current folder
  std::optional<std::string> session_id;
  std::optional<std::vector<std::string>> extra_args;
};

// The description's own session id wins over `session_id`; an empty `session_id` counts as none.
LaunchResult build_agent_launch(const AgentLaunchDescription& description,
                                const std::optional<std::string>& session_id,
                                const AgentCommandOptions& options,
                                const HostEnvironment& host = HostEnvironment::current());

}  // namespace velbrin::agent_launch
