#include "workspace/dock_shortcuts.h"

#include "app/window_content.h"
#include "orchestrator/messages.h"
#include "orchestrator/setup_form_refocus.h"
#include "panes/initial_size.h"
#include "workspace/dock_actions.h"
#include "workspace/dock_messages.h"
#include "workspace/pane_close_question.h"
#include "workspace/window_focus.h"

namespace velbrin::actions {

using shortcuts::KeyAction;

namespace {

// A new tab and a split start the same terminal: the first launch profile, else the default shell.
std::optional<dock::PaneId> start_new_terminal(app::App& app, PaneLifecycle& panes,
                                               view::NewPanePlace place) {
  const auto& profiles = app.launch_profiles.profiles;
  const pane_state::GridSize size = pane_table::initial_terminal_size(app, place);
  return profiles.empty() ? panes.start_default_shell(app, size)
                          : panes.start_from_profile(app, profiles.front().id, size);
}

}  // namespace

void open_new_tab(app::App& app, PaneLifecycle& panes) {
  const app::WindowState* window = target_window_state(app);
  if (!window || !window->dock.focused) return;
  if (const std::optional<dock::PaneId> pane = start_new_terminal(app, panes, view::AsNewTab{}))
    dock_as_new_tab(app, *pane);
}

void split_with_new_terminal(app::App& app, PaneLifecycle& panes, dock::SplitDirection direction) {
  // The pane stays registered (but undocked) when no window has a focused group.
  if (const std::optional<dock::PaneId> pane = start_new_terminal(app, panes, view::BesideFocused{direction}))
    dock_in_split(app, *pane, direction);
}

void close_focused_tab(app::App& app, PaneLifecycle& panes) {
  if (const std::optional<TabAddress> tab = focused_tab(app)) handlers::close_tab_or_ask(app, panes, *tab);
}

std::optional<app::Task> run_dock_action(app::App& app, PaneLifecycle& panes, KeyAction action) {
  switch (action) {
    case KeyAction::new_tab:
      return app::task_done(app::OpenNewTab{});
    case KeyAction::toggle_side_panel:
      // The same road as the side panel's own button: Projects shown, or the panel hidden when
      // it already shows Projects.
      return app::task_done(app::ToggleSidePanelView{app::SidePanelView::Projects});
    case KeyAction::split_horizontal:
      split_with_new_terminal(app, panes, dock::SplitDirection::Right);
      return app::Task{};
    case KeyAction::split_vertical:
      split_with_new_terminal(app, panes, dock::SplitDirection::Down);
      return app::Task{};
    case KeyAction::close_focused:
      close_focused_tab(app, panes);
      return app::Task{};
    case KeyAction::focus_left:
      move_focus(app, dock::SplitAxis::Row, false);
      return app::Task{};
    case KeyAction::focus_right:
      move_focus(app, dock::SplitAxis::Row, true);
      return app::Task{};
    case KeyAction::focus_up:
      move_focus(app, dock::SplitAxis::Col, false);
      return app::Task{};
    case KeyAction::focus_down:
      move_focus(app, dock::SplitAxis::Col, true);
      return app::Task{};
    default:
      return std::nullopt;
  }
}

std::optional<app::Task> route_dock_shortcut(app::App& app, PaneLifecycle& panes,
                                             const input::LogicalKey& key, const input::Modifiers& modifiers,
                                             input::KeyLocation location) {
  const std::optional<KeyAction> action =
      shortcuts::match_shortcut(app.keybindings, key, modifiers, location);
  if (!action) return std::nullopt;
  const std::optional<app::WindowId> window = app::target_window_id(app);
  const std::optional<app::WindowId> form_window = handlers::setup_form_of_window(app, window);
  if (window) reset_window_focus_state(app, *window);
  std::optional<app::Task> task = run_dock_action(app, panes, *action);
  if (!task) return std::nullopt;
  return app::batch_two_tasks(std::move(*task), handlers::setup_form_refocus_task(*action, form_window));
}

}  // namespace velbrin::actions
