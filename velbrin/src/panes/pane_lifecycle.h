#pragma once

// Starting and closing the sessions of panes: the pane table's side of the dock's actions, which
// reach it through this interface.

#include <optional>
#include <string_view>

#include "dock/ids.h"
#include "pane_state/pane_view_state.h"

namespace velbrin::panes {

class PaneLifecycle {
 public:
  virtual ~PaneLifecycle() = default;
  // Starts the default shell on a pty of `size` (the grid its pane will be drawn at) and
  // registers its pane; none when it could not start.
  virtual std::optional<dock::PaneId> start_default_shell(pane_state::GridSize size) = 0;
  // Starts a terminal from the launch profile with exactly this identifier on a pty of `size` and
  // registers its pane without docking it; none when no profile has it or the start failed.
  virtual std::optional<dock::PaneId> start_from_profile(std::string_view profile_id,
                                                         pane_state::GridSize size) = 0;
  // Ends the session of a pane that left the dock.
  virtual void close_session_of_pane(dock::PaneId pane) = 0;
};

}  // namespace velbrin::panes
