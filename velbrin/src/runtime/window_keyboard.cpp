/*
 * Answers whether the Orchestrators panel holds a window's keyboard and takes it away again. The
 * checks only read the window's state, while clearing the mode drops the panel's focus and
 * highlight and then moves the focus stamp on, so a stamp taken earlier no longer matches.
 */
#include "runtime/window_keyboard.h"

#include <limits>

#include "runtime/toolkit_action.h"

namespace velbrin::runtime {

std::string window_root_id(WindowId window) { return "manager-setup-window-" + std::to_string(window.value); }

bool shows_orchestrators(const WindowState& window) {
  return !window.side_panel_collapsed && window.side_panel_view == SidePanelView::Managers;
}

bool shows_projects(const WindowState& window) {
  return !window.side_panel_collapsed && window.side_panel_view == SidePanelView::Projects;
}

bool orchestrator_keyboard_active(const WorkspaceState& workspace, WindowId window) {
  const WindowState* state = find_window_state(workspace, window);
  return state && shows_orchestrators(*state) && state->manager_browser.active &&
         state->orchestrator_keyboard_mode;
}

Task focus_setup_container(WindowId window) { return action_task(FocusContainer{window_root_id(window)}); }

// At the largest value the stamp stays put, as one more step would wrap it to 0.
void advance_focus_stamp(WindowState& window) {
  if (window.orchestrator_focus_stamp != std::numeric_limits<std::uint64_t>::max())
    ++window.orchestrator_focus_stamp;
}

void clear_orchestrator_keyboard_mode(WindowState& window) {
  window.orchestrator_keyboard_mode = false;
  window.orchestrator_keyboard_focus.reset();
  window.manager_browser.focus_highlight.reset();
  advance_focus_stamp(window);
}

}  // namespace velbrin::runtime
