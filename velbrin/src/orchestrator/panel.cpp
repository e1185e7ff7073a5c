#include "orchestrator/panel.h"

#include "app_runtime/key_presses.h"

namespace velbrin::handlers {

std::string setup_container_id(app::WindowId window) {
  return "manager-setup-window-" + std::to_string(window.value);
}

bool shows_orchestrators(const app::WindowState& window) {
  return !window.side_panel_collapsed && window.side_panel_view == app::SidePanelView::Managers;
}

bool orchestrator_keyboard_active(const app::WorkspaceState& workspace, app::WindowId window) {
  const app::WindowState* state = app::find_window_state(workspace, window);
  return state && shows_orchestrators(*state) && state->manager_browser.active &&
         state->orchestrator_keyboard_mode;
}

app::Task focus_setup_container(app::WindowId window) {
  return app::action_task(app::FocusContainer{setup_container_id(window)});
}

std::optional<app::SetupFocusMove> panel_focus_move(const app::KeyPressed& press) {
  if (const std::optional<bool> forward = app::tab_press_forward(press))
    return *forward ? app::SetupFocusMove::Forward : app::SetupFocusMove::Backward;
  const auto* named = std::get_if<app::NamedKey>(&press.key);
  if (press.modifiers != 0) return std::nullopt;
  const auto* text = std::get_if<std::string>(&press.key);
  const bool activates = named ? *named == app::NamedKey::Enter || *named == app::NamedKey::Space
                               : text != nullptr && *text == " ";
  if (activates) return app::SetupFocusMove::Activate;
  return std::nullopt;
}

}  // namespace velbrin::handlers
