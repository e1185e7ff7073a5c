/*
 * Decides whether the setup form should get the keyboard focus back after a shortcut.
 * setup_form_of_window yields the window only if its form is showing, and setup_form_refocus_task
 * turns that optional into a focus task for the listed actions.
 */
#include "workspace/setup_form_refocus.h"

#include "runtime/window_keyboard.h"

namespace velbrin::workspace {

std::optional<runtime::WindowId> setup_form_of_window(const runtime::WorkspaceState& workspace,
                                                      std::optional<runtime::WindowId> window) {
  if (!window) return std::nullopt;
  const runtime::WindowState* state = runtime::find_window_state(workspace, *window);
  // An open form counts only while the side panel shows the orchestrators; a hidden one must not
  // draw the focus.
  if (!state || !runtime::shows_orchestrators(*state) || !state->setup_form.open) return std::nullopt;
  return window;
}

runtime::Task setup_form_refocus_task(shortcuts::KeyAction action,
                                      std::optional<runtime::WindowId> form_window) {
  using shortcuts::KeyAction;
  if (!form_window) return {};
  switch (action) {
    case KeyAction::split_horizontal:
    case KeyAction::split_vertical:
    case KeyAction::close_focused:
    case KeyAction::focus_left:
    case KeyAction::focus_right:
    case KeyAction::focus_up:
    case KeyAction::focus_down:
    case KeyAction::new_tab:
      return runtime::focus_setup_container(*form_window);
    // Other actions leave the focus where they put it.
    default:
      return {};
  }
}

}  // namespace velbrin::workspace
