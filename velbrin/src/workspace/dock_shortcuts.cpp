/*
 * Turns a dock key action into a change of the workspace or into a follow-up task.
 * route_dock_shortcut finds the target window, resets its focus state and calls run_dock_action,
 * which works on the dock directly for splits, closes and focus moves but answers new tab and the
 * side panel with messages. An empty optional travels back up to say that the action belongs
 * elsewhere, while an empty task says it was handled. New terminals are started through
 * PaneLifecycle first and docked afterwards.
 */
#include "workspace/dock_shortcuts.h"

#include "panes/initial_size.h"
#include "panes/terminal_pane.h"
#include "runtime/dock_actions.h"
#include "workspace/dock_messages.h"
#include "workspace/pane_close_question.h"
#include "workspace/setup_form_refocus.h"
#include "workspace/side_panel_messages.h"
#include "workspace/window_focus.h"

namespace velbrin::workspace {

using shortcuts::KeyAction;

namespace {

// A new tab and a split start the same terminal: the first launch profile, else the default shell.
std::optional<dock::PaneId> start_new_terminal(const runtime::PanesState& panes,
                                               const runtime::WorkspaceState& workspace,
                                               const panes::WindowContentView& content,
                                               panes::PaneLifecycle& lifecycle, panes::NewPanePlace place) {
  const auto& profiles = panes.launch_profiles.profiles;
  // The grid size is worked out for the intended place before the terminal starts, since the pane
  // is docked there only after the start.
  const pane_state::GridSize size = panes::initial_terminal_size(panes, workspace, content, place);
  return profiles.empty() ? lifecycle.start_default_shell(size)
                          : lifecycle.start_from_profile(profiles.front().id, size);
}

// The keys follow the focus the window shows: a move takes them out of any text field (a find
// bar stays open, as after a click into another pane) to the pane that now has the focus.
runtime::Task move_focus_with_keys(runtime::WorkspaceState& workspace, dock::SplitAxis axis, bool forward) {
  // When move_focus reports false no focus task is issued, so a text field that has the keys keeps
  // them.
  if (!runtime::move_focus(workspace, axis, forward)) return {};
  // Read after the move, so this is the pane that gained the focus and not the one that lost it.
  const std::optional<dock::PaneId> pane = runtime::focused_pane_id(workspace);
  if (!pane) return {};
  return runtime::action_task(runtime::FocusContainer{panes::terminal_pane_widget_id(*pane)});
}

}  // namespace

void open_new_tab(const runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                  const panes::WindowContentView& content, panes::PaneLifecycle& lifecycle) {
  const runtime::WindowState* window = runtime::target_window_state(workspace);
  // Unlike a split, a new tab checks for a focused group before the terminal starts, so no session
  // is started that would have no group to go to.
  if (!window || !window->dock.focused) return;
  if (const std::optional<dock::PaneId> pane =
          start_new_terminal(panes, workspace, content, lifecycle, panes::AsNewTab{}))
    runtime::dock_as_new_tab(workspace, *pane);
}

// The same direction goes into the size calculation and into dock_in_split; if they differed, the
// shell would start with the grid of another place. A start that yields no pane leaves the dock
// unchanged.
void split_with_new_terminal(const runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                             const panes::WindowContentView& content, panes::PaneLifecycle& lifecycle,
                             dock::SplitDirection direction) {
  // The pane stays registered (but undocked) when no window has a focused group.
  if (const std::optional<dock::PaneId> pane =
          start_new_terminal(panes, workspace, content, lifecycle, panes::BesideFocused{direction}))
    runtime::dock_in_split(workspace, *pane, direction);
}

void close_focused_tab(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                       runtime::WorkspaceState& workspace, panes::PaneLifecycle& lifecycle) {
  // Without a focused tab nothing happens. Otherwise close_tab_or_ask may put a question first, so
  // the tab can still be there on return.
  if (const std::optional<runtime::TabAddress> tab = runtime::focused_tab(workspace))
    close_tab_or_ask(panes, agents, workspace, lifecycle, *tab);
}

std::optional<runtime::Task> run_dock_action(const runtime::PanesState& panes,
                                             const agent_state::AgentsState& agents,
                                             runtime::WorkspaceState& workspace,
                                             const panes::WindowContentView& content,
                                             panes::PaneLifecycle& lifecycle, KeyAction action) {
  switch (action) {
    case KeyAction::new_tab:
      return runtime::task_done(OpenNewTab{});
    case KeyAction::toggle_side_panel:
      // The same road as the side panel's own button: Projects shown, or the panel hidden when
      // it already shows Projects.
      return runtime::task_done(ToggleSidePanelView{runtime::SidePanelView::Projects});
    // Horizontal means that the groups lie side by side: this split goes Right, and the vertical
    // one goes Down.
    case KeyAction::split_horizontal:
      split_with_new_terminal(panes, workspace, content, lifecycle, dock::SplitDirection::Right);
      return runtime::Task{};
    case KeyAction::split_vertical:
      split_with_new_terminal(panes, workspace, content, lifecycle, dock::SplitDirection::Down);
      return runtime::Task{};
    case KeyAction::close_focused:
      close_focused_tab(panes, agents, workspace, lifecycle);
      return runtime::Task{};
    // The axis and the forward flag together give the direction: left is Row with false, down is
    // Col with true.
    case KeyAction::focus_left:
      return move_focus_with_keys(workspace, dock::SplitAxis::Row, false);
    case KeyAction::focus_right:
      return move_focus_with_keys(workspace, dock::SplitAxis::Row, true);
    case KeyAction::focus_up:
      return move_focus_with_keys(workspace, dock::SplitAxis::Col, false);
    case KeyAction::focus_down:
      return move_focus_with_keys(workspace, dock::SplitAxis::Col, true);
    default:
      return std::nullopt;
  }
}

std::optional<runtime::Task> route_dock_shortcut(const runtime::PanesState& panes,
                                                 const agent_state::AgentsState& agents,
                                                 runtime::WorkspaceState& workspace,
                                                 const panes::WindowContentView& content,
                                                 panes::PaneLifecycle& lifecycle, KeyAction action) {
  const std::optional<runtime::WindowId> window = runtime::target_window_id(workspace);
  // The form's window is looked up before the focus reset and the action, so the refocus task
  // works from the state at the key press.
  const std::optional<runtime::WindowId> form_window = setup_form_of_window(workspace, window);
  // The reset also happens when the action turns out not to be the dock's, so a nullopt result
  // does not mean that the workspace is untouched.
  if (window) reset_window_focus_state(workspace, *window);
  std::optional<runtime::Task> task = run_dock_action(panes, agents, workspace, content, lifecycle, action);
  if (!task) return std::nullopt;
  return runtime::batch_two_tasks(std::move(*task), setup_form_refocus_task(action, form_window));
}

}  // namespace velbrin::workspace
