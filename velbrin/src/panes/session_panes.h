#pragma once

// The pane table's side of the dock's actions: a new tab or split starts a shell on its own
// pseudo-terminal with a reader thread feeding its screen; a closed pane's session ends.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "agent_state/state.h"
#include "model_providers/state.h"
#include "pane_table/pane_table.h"
#include "panes/pane_close.h"
#include "panes/pane_grids.h"
#include "panes/pane_lifecycle.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/secrets_state.h"
#include "runtime/status_notice.h"
#include "runtime/workspace_state.h"
#include "session/pty_command.h"
#include "session/session_reader.h"
#include "session/session_spawn.h"

namespace velbrin::panes {

// Starts the command on a pty sized for a new tab of the target window's focused group and
// registers its pane; the pane is not docked yet. The exit notice is shown in the pane when the child's
// output ends; the scanner, when given, reads all of the child's output for its agent's session.
expected<dock::PaneId, std::string> start_pane_session(
    runtime::PanesState& panes, agent_state::AgentsState& agents, const runtime::LookState& look,
    const runtime::WorkspaceState& workspace, const WindowContentView& content,
    const session::PtyCommand& command, const std::string& title, std::string profile_id,
    std::optional<session::AgentKind> agent, std::optional<std::string> exit_notice = std::nullopt,
    std::shared_ptr<session::ScannerState> scanner = nullptr);

// Registers a started child as `pane`'s session: the screen takes the application's terminal
// settings, the reader feeds it (showing each chunk to `output_copy` first) and the exit is watched.
// The pane is not docked yet.
expected<dock::PaneId, std::string> register_terminal_spawn(
    runtime::PanesState& panes, agent_state::AgentsState& agents, const runtime::LookState& look,
    session::TerminalSpawn spawn, pane_table::PaneSession pane, session::OutputCopy output_copy = {},
    std::optional<std::string> exit_notice = std::nullopt);

// Bound to the slices its sessions read and write; `close` takes a closed pane's session out of
// the table. Without a shell given, the user's shell for the current theme is looked up when one
// starts: an update that starts none reads no password database.
class SessionPanes final : public PaneLifecycle {
 public:
  SessionPanes(runtime::PanesState& panes, agent_state::AgentsState& agents, const runtime::LookState& look,
               runtime::StatusNoticeState& notice,
               const model_providers::ModelProvidersState& model_providers,
               const runtime::SecretsState& secrets, SessionCloser close,
               std::optional<session::PtyCommand> shell = std::nullopt)
      : panes_(panes),
        agents_(agents),
        look_(look),
        notice_(notice),
        model_providers_(model_providers),
        secrets_(secrets),
        close_(std::move(close)),
        shell_(std::move(shell)) {}

  // A failed start leaves the reason in the status notice and docks nothing.
  std::optional<dock::PaneId> start_default_shell(pane_state::GridSize size) override;
  // Refused in the isolated GUI; a failed start is dropped without a notice.
  std::optional<dock::PaneId> start_from_profile(std::string_view profile_id,
                                                 pane_state::GridSize size) override;
  void close_session_of_pane(dock::PaneId pane) override;

 private:
  runtime::PanesState& panes_;
  agent_state::AgentsState& agents_;
  const runtime::LookState& look_;
  runtime::StatusNoticeState& notice_;
  const model_providers::ModelProvidersState& model_providers_;
  const runtime::SecretsState& secrets_;
  SessionCloser close_;
  std::optional<session::PtyCommand> shell_;
};

// The user's shell for the current theme, on the slices given.
SessionPanes default_session_panes(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                   const runtime::LookState& look, runtime::StatusNoticeState& notice,
                                   const model_providers::ModelProvidersState& model_providers,
                                   const runtime::SecretsState& secrets, SessionCloser close);

}  // namespace velbrin::panes
