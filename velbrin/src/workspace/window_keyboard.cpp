/*
 * Works out from a window's state whether the Orchestrators panel has its keyboard, and hands it
 * back by clearing the mode, focus and highlight together.
 */
#include "workspace/window_keyboard.h"

#include <limits>

#include "app_runtime/toolkit_action.h"

namespace velbrin::handlers {

// Window 3 gives "manager-setup-window-3", so each window's container can be focused separately.
std::string setup_container_id(app::WindowId window) {
  return "manager-setup-window-" + std::to_string(window.value);
}

bool shows_orchestrators(const app::WindowState& window) {
  return !window.side_panel_collapsed && window.side_panel_view == app::SidePanelView::Managers;
}

// The mode flag alone is not enough: with the panel collapsed, on another view or its browser
// inactive, this is false although the flag is still set.
bool orchestrator_keyboard_active(const app::WorkspaceState& workspace, app::WindowId window) {
  const app::WindowState* state = app::find_window_state(workspace, window);
  return state && shows_orchestrators(*state) && state->manager_browser.active &&
         state->orchestrator_keyboard_mode;
}

app::Task focus_setup_container(app::WindowId window) {
  return app::action_task(app::FocusContainer{setup_container_id(window)});
}

void advance_focus_stamp(app::WindowState& window) {
  // Wrapping round to 0 would make a newer stamp look older.
  if (window.orchestrator_focus_stamp != std::numeric_limits<std::uint64_t>::max())
    ++window.orchestrator_focus_stamp;
}

void clear_orchestrator_keyboard_mode(app::WindowState& window) {
  window.orchestrator_keyboard_mode = false;
  window.orchestrator_keyboard_focus.reset();
  window.manager_browser.focus_highlight.reset();
  // Advances even when the mode was already off.
  advance_focus_stamp(window);
}

}  // namespace velbrin::handlers
