#pragma once

// The pane table's side of the dock's actions: a new tab or split starts a shell on its own
// pseudo-terminal with a reader thread feeding its screen; a closed pane's session ends.

#include <cstdint>
#include <optional>
#include <string_view>

#include "agents/state.h"
#include "app_runtime/look_state.h"
#include "pane_table/pane_table.h"
#include "panes/pane_lifecycle.h"
#include "panes/state.h"
#include "session/pty_command.h"
#include "session/session_reader.h"
#include "session/session_spawn.h"

namespace velbrin::pane_table {

// Starts the command on a pty sized for a new tab of the target window's focused group and
// registers its pane; the pane is not docked yet. The exit notice is shown in the pane when the child's
// output ends.
expected<dock::PaneId, std::string> start_pane_session(app::App& app, const session::PtyCommand& command,
                                                       const std::string& title, std::string profile_id,
                                                       std::optional<app::AgentKind> agent,
                                                       std::optional<std::string> exit_notice = std::nullopt);

// Registers a started child as `pane`'s session: the screen takes the application's terminal
// settings, the reader feeds it (showing each chunk to `output_copy` first) and the exit is watched.
// The pane is not docked yet.
expected<dock::PaneId, std::string> register_terminal_spawn(
    app::PanesState& panes, app::AgentsState& agents, const app::LookState& look,
    session::TerminalSpawn spawn, PaneSession pane, session::OutputCopy output_copy = {},
    std::optional<std::string> exit_notice = std::nullopt);

class SessionPanes final : public actions::PaneLifecycle {
 public:
  explicit SessionPanes(session::PtyCommand shell) : shell_(std::move(shell)) {}

  // A failed start leaves the reason in the status notice and docks nothing.
  std::optional<dock::PaneId> start_default_shell(app::App& app, pane_state::GridSize size) override;
  // Refused in the isolated GUI; a failed start is dropped without a notice.
  std::optional<dock::PaneId> start_from_profile(app::App& app, std::string_view profile_id,
                                                 pane_state::GridSize size) override;
  void close_session_of_pane(app::App& app, dock::PaneId pane) override;

 private:
  session::PtyCommand shell_;
};

// The user's shell for the application's current theme.
SessionPanes default_session_panes(const app::App& app);

}  // namespace velbrin::pane_table
