#include "workspace/dock_shortcuts.h"

#include "panes/initial_size.h"
#include "workspace/dock_actions.h"
#include "workspace/dock_messages.h"
#include "workspace/pane_close_question.h"
#include "workspace/setup_form_refocus.h"
#include "workspace/side_panel_messages.h"
#include "workspace/window_focus.h"

namespace velbrin::actions {

using shortcuts::KeyAction;

namespace {

// A new tab and a split start the same terminal: the first launch profile, else the default shell.
std::optional<dock::PaneId> start_new_terminal(const app::PanesState& panes,
                                               const app::WorkspaceState& workspace,
                                               const view::WindowContentView& content,
                                               PaneLifecycle& lifecycle, view::NewPanePlace place) {
  const auto& profiles = panes.launch_profiles.profiles;
  const pane_state::GridSize size = pane_table::initial_terminal_size(panes, workspace, content, place);
  return profiles.empty() ? lifecycle.start_default_shell(size)
                          : lifecycle.start_from_profile(profiles.front().id, size);
}

}  // namespace

void open_new_tab(const app::PanesState& panes, app::WorkspaceState& workspace,
                  const view::WindowContentView& content, PaneLifecycle& lifecycle) {
  const app::WindowState* window = target_window_state(workspace);
  if (!window || !window->dock.focused) return;
  if (const std::optional<dock::PaneId> pane =
          start_new_terminal(panes, workspace, content, lifecycle, view::AsNewTab{}))
    dock_as_new_tab(workspace, *pane);
}

void split_with_new_terminal(const app::PanesState& panes, app::WorkspaceState& workspace,
                             const view::WindowContentView& content, PaneLifecycle& lifecycle,
                             dock::SplitDirection direction) {
  // The pane stays registered (but undocked) when no window has a focused group.
  if (const std::optional<dock::PaneId> pane =
          start_new_terminal(panes, workspace, content, lifecycle, view::BesideFocused{direction}))
    dock_in_split(workspace, *pane, direction);
}

void close_focused_tab(const app::PanesState& panes, const app::AgentsState& agents,
                       app::WorkspaceState& workspace, PaneLifecycle& lifecycle) {
  if (const std::optional<TabAddress> tab = focused_tab(workspace))
    handlers::close_tab_or_ask(panes, agents, workspace, lifecycle, *tab);
}

std::optional<app::Task> run_dock_action(const app::PanesState& panes, const app::AgentsState& agents,
                                         app::WorkspaceState& workspace,
                                         const view::WindowContentView& content, PaneLifecycle& lifecycle,
                                         KeyAction action) {
  switch (action) {
    case KeyAction::new_tab:
      return app::task_done(app::OpenNewTab{});
    case KeyAction::toggle_side_panel:
      // The same road as the side panel's own button: Projects shown, or the panel hidden when
      // it already shows Projects.
      return app::task_done(app::ToggleSidePanelView{app::SidePanelView::Projects});
    case KeyAction::split_horizontal:
      split_with_new_terminal(panes, workspace, content, lifecycle, dock::SplitDirection::Right);
      return app::Task{};
    case KeyAction::split_vertical:
      split_with_new_terminal(panes, workspace, content, lifecycle, dock::SplitDirection::Down);
      return app::Task{};
    case KeyAction::close_focused:
      close_focused_tab(panes, agents, workspace, lifecycle);
      return app::Task{};
    case KeyAction::focus_left:
      move_focus(workspace, dock::SplitAxis::Row, false);
      return app::Task{};
    case KeyAction::focus_right:
      move_focus(workspace, dock::SplitAxis::Row, true);
      return app::Task{};
    case KeyAction::focus_up:
      move_focus(workspace, dock::SplitAxis::Col, false);
      return app::Task{};
    case KeyAction::focus_down:
      move_focus(workspace, dock::SplitAxis::Col, true);
      return app::Task{};
    default:
      return std::nullopt;
  }
}

std::optional<app::Task> route_dock_shortcut(const app::PanesState& panes, const app::AgentsState& agents,
                                             app::WorkspaceState& workspace,
                                             const app::ShortcutsState& shortcuts,
                                             const view::WindowContentView& content, PaneLifecycle& lifecycle,
                                             const input::LogicalKey& key, const input::Modifiers& modifiers,
                                             input::KeyLocation location) {
  const std::optional<KeyAction> action =
      shortcuts::match_shortcut(shortcuts.keybindings, key, modifiers, location);
  if (!action) return std::nullopt;
  const std::optional<app::WindowId> window = app::target_window_id(workspace);
  const std::optional<app::WindowId> form_window = handlers::setup_form_of_window(workspace, window);
  if (window) reset_window_focus_state(workspace, *window);
  std::optional<app::Task> task = run_dock_action(panes, agents, workspace, content, lifecycle, *action);
  if (!task) return std::nullopt;
  return app::batch_two_tasks(std::move(*task), handlers::setup_form_refocus_task(*action, form_window));
}

}  // namespace velbrin::actions
