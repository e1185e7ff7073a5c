#pragma once

// Opening the interactive session of one Manager run: the run's agent (Claude Code or Codex)
// started in the run's folder on its own pseudo-terminal, docked as the last tab of the target
// window's focused group.

#include <string>

#include "agent_launch/host_lookup.h"
#include "agent_launch/launch_command.h"
#include "app/app_state.h"
#include "base/expected.h"
#include "ledger/ledger_state.h"

namespace velbrin::handlers {

inline constexpr std::string_view kRunWindowUnavailable = "Velbrin window unavailable";
inline constexpr std::string_view kNoFocusedPane = "velbrin_no_focused_pane";
inline constexpr std::string_view kInteractiveAgentUnavailable = "interactive task agent unavailable";

// The agent's installed program, run with the application's display choices in the run's folder;
// an OpenCode run, or an agent that is not installed, is refused with its text.
expected<agent_launch::LaunchCommand, std::string> interactive_task_command(
    const app::App& app, const manager::Run& run,
    const agent_launch::HostEnvironment& host = agent_launch::HostEnvironment::current());

// The new pane, or the text the requester is answered with. A refusal leaves the application as
// it was: no session, no tab.
expected<dock::PaneId, std::string> open_interactive_manager_session(
    app::App& app, const manager::Run& run,
    const agent_launch::HostEnvironment& host = agent_launch::HostEnvironment::current());

}  // namespace velbrin::handlers
