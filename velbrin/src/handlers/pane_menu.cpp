/*
 * Keeps a pane's context menu in the state of the window that holds the pane, and classifies the
 * events and messages that matter to an open menu. Opening closes the menus of all windows first,
 * so one menu remains.
 */
#include "handlers/pane_menu.h"

#include "actions/dock_actions.h"

namespace velbrin::handlers {

app::Task open_pane_context_menu(app::App& app, dock::PaneId pane, app::Point at) {
  const std::optional<actions::PaneLocation> place = actions::locate_pane(app, pane);
  // Checked before anything closes: a pane without a place leaves an open menu alone.
  if (!place) return {};
  close_pane_context_menus(app);
  app.window_states.at(place->window).context_menu = app::PaneContextMenu{pane, at};
  return {};
}

bool close_pane_context_menus(app::App& app) {
  bool closed = false;
  for (auto& [id, window] : app.window_states) {
    // Read before the reset, or the result would be false even when a menu was open.
    closed = closed || window.context_menu.has_value();
    window.context_menu.reset();
  }
  return closed;
}

bool event_closes_pane_menu(const app::TerminalEvent& event) {
  using namespace app::terminal_event;
  return !std::holds_alternative<CommitText>(event) && !std::holds_alternative<Input>(event) &&
         !std::holds_alternative<ContextMenu>(event) && !std::holds_alternative<Resize>(event);
}

bool is_pane_menu_action(const app::AppMessage& message) {
  return message.get_if<app::PasteSelection>() || message.get_if<app::TestAgentDialogOpened>() ||
         message.get_if<app::OpenShareDialog>();
}

}  // namespace velbrin::handlers
