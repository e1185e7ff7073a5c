/*
 * Tests a pane event against the state at the time of handling, with the plain checks ahead of the
 * search through the docks.
 */
#include "panes/pane_event_acceptance.h"

#include "runtime/input_epochs.h"
#include "runtime/window_keyboard.h"

namespace velbrin::panes {

bool accept_pane_event(const runtime::InputClaimsState& claims, const runtime::WorkspaceState& workspace,
                       runtime::WindowId window, dock::PaneId pane, std::uint64_t epoch) {
  if (epoch != runtime::window_input_epoch(claims, window)) return false;
  if (runtime::orchestrator_keyboard_active(workspace, window)) return false;
  // A pane since moved to another window, or held by none, refuses the event.
  for (const auto& [id, state] : workspace.window_states)
    if (state.dock.find_pane(pane)) return id == window;
  return false;
}

}  // namespace velbrin::panes
