#include "panes/pane_event_acceptance.h"

#include "app_runtime/input_epochs.h"
#include "workspace/window_keyboard.h"

namespace velbrin::app {

bool accept_pane_event(const InputClaimsState& claims, const WorkspaceState& workspace, WindowId window,
                       PaneId pane, std::uint64_t epoch) {
  if (epoch != window_input_epoch(claims, window)) return false;
  if (handlers::orchestrator_keyboard_active(workspace, window)) return false;
  for (const auto& [id, state] : workspace.window_states)
    if (state.dock.find_pane(pane)) return id == window;
  return false;
}

}  // namespace velbrin::app
