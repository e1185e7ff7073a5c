#pragma once

// The observer of an interactive run, chosen by its agent: Claude Code's hooks or Codex's rollout
// files. Prepared before the agent starts, started once it runs.

#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "agent_launch/launch_command.h"
#include "native_session/claude_hooks.h"
#include "native_session/codex_rollout.h"

namespace velbrin::manager {

using InteractiveObserver = std::variant<ClaudeHooks, CodexRollout>;

// May extend the agent's arguments (Claude Code's session and hook settings).
expected<InteractiveObserver, std::string> prepare_interactive_observer(
    const InteractiveLaunchContext& context, agent_launch::LaunchCommand& command, std::string_view prompt);

expected<ObserverHandle, std::string> start_interactive_observer(
    InteractiveObserver observer, std::shared_ptr<const InteractiveLaunchContext> context,
    std::string prompt);

}  // namespace velbrin::manager
