#include "workspace/window_focus.h"

#include "workspace/window_keyboard.h"

namespace velbrin::actions {

void reset_window_focus_state(app::WorkspaceState& workspace, app::WindowId window) {
  const auto found = workspace.window_states.find(window);
  if (found == workspace.window_states.end()) return;
  app::WindowState& state = found->second;
  state.drag.reset();
  state.drop_preview.reset();
  state.divider_drag = false;
  handlers::clear_orchestrator_keyboard_mode(state);
}

}  // namespace velbrin::actions
