/*
 * Carries tab actions and key presses from a window to the dock and the pane sessions. A key is
 * first offered to the dock shortcuts, and only one they decline is encoded for the focused pane,
 * using the cursor mode its screen holds at that moment.
 */
#include "handlers/pane_handlers.h"

#include <mutex>

#include "actions/dock_actions.h"
#include "app/key_conversion.h"
#include "vt/input_encoders.h"

namespace velbrin::handlers {

app::Task handle_open_new_tab(app::App& app, actions::PaneLifecycle& panes) {
  actions::open_new_tab(app, panes);
  return {};
}

app::Task handle_close_tab(app::App& app, actions::PaneLifecycle& panes, const app::CloseTab& close) {
  // close_pane names the pane it took out of the dock; when it returns none, no session is closed.
  if (const auto pane = actions::close_pane(app, close.window, close.group, close.position))
    panes.close_session_of_pane(app, *pane);
  return {};
}

app::Task handle_tab_pressed(app::App& app, const app::TabPressed& pressed) {
  actions::select_tab(app, pressed.window, pressed.group, pressed.tab);
  return {};
}

bool write_key_to_focused_pane(const app::App& app, const input::KeyPress& key,
                               const std::optional<std::string>& text) {
  const std::optional<dock::PaneId> focused = actions::focused_pane_id(app);
  if (!focused) return false;
  const pane_table::PaneSession* pane = app.panes.find(*focused);
  if (!pane || pane->exited->load()) return false;
  bool application_cursor = false;
  {
    const auto& screen = pane->terminal->screen();
    std::lock_guard lock(screen->mutex);
    // In application cursor mode a program expects Up as ESC O A, not ESC [ A, so the mode is read
    // before the key is encoded.
    application_cursor = screen->screen.app_cursor_keys;
  }
  const std::optional<std::string> bytes =
      vt::encode_key_for_terminal(key.key, key.modifiers, text, application_cursor, key.location);
  if (!bytes || bytes->empty()) return false;
  pane->writer->write(*bytes);
  return true;
}

app::Task handle_window_key(app::App& app, actions::PaneLifecycle& panes, const app::KeyPressed& press) {
  const input::KeyPress key = app::to_input_key(press);
  if (std::optional<app::Task> task =
          actions::route_dock_shortcut(app, panes, key.key, key.modifiers, key.location)) {
    return std::move(*task);
  }
  // The result is dropped: a key without a live pane or an encoding has no effect here.
  write_key_to_focused_pane(app, key, press.text);
  return {};
}

}  // namespace velbrin::handlers
