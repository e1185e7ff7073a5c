/*
 * Clears one window's drags, drop preview and panel keyboard mode together; a window without a
 * state entry is skipped, and no entry is created for it.
 */
#include "workspace/window_focus.h"

#include "runtime/window_keyboard.h"

namespace velbrin::workspace {

void reset_window_focus_state(runtime::WorkspaceState& workspace, runtime::WindowId window) {
  const auto found = workspace.window_states.find(window);
  if (found == workspace.window_states.end()) return;
  runtime::WindowState& state = found->second;
  state.drag.reset();
  state.drop_preview.reset();
  state.divider_drag = false;
  runtime::clear_orchestrator_keyboard_mode(state);
}

}  // namespace velbrin::workspace
