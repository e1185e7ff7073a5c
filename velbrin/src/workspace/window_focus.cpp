#include "workspace/window_focus.h"

#include "orchestrator/records_browser.h"

namespace velbrin::actions {

void reset_window_focus_state(app::App& app, app::WindowId window) {
  const auto found = app.window_states.find(window);
  if (found == app.window_states.end()) return;
  app::WindowState& state = found->second;
  state.drag.reset();
  state.drop_preview.reset();
  state.divider_drag = false;
  handlers::clear_orchestrator_keyboard_mode(state);
}

}  // namespace velbrin::actions
