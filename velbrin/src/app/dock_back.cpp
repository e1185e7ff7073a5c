/*
 * Moves all panes of a detached window into the main window. Every condition is checked before the
 * first change, so an early return leaves the state untouched. After that the order counts: panes
 * move, their placements are recorded, then the main window is laid out.
 */
#include "app/dock_back.h"

#include "app/window_content.h"
#include "dock/dock_back.h"
#include "native_surface/redock_transition.h"
#include "panes/terminal_sizes.h"
#include "workspace/tab_drag.h"

namespace velbrin::app {

runtime::Task redock_to_main(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                             agent_state::AgentsState& agents,
                             native_surface::NativeSurfaceState& native_surface,
                             runtime::InputClaimsState& claims, const panes::WindowContentView& content,
                             runtime::WindowId source) {
  if (!workspace.main_window || *workspace.main_window == source || workspace.window_states.empty())
    return {};
  const runtime::WindowId main = *workspace.main_window;
  const auto from = workspace.window_states.find(source);
  const auto to = workspace.window_states.find(main);
  if (from == workspace.window_states.end() || to == workspace.window_states.end()) return {};
  const std::optional<dock::NodeId> group = dock::dock_back_group(to->second.dock);
  if (!group) return {};

  const std::vector<dock::PaneId> moved = dock::move_all_panes(from->second.dock, to->second.dock, *group);
  // Each session's recorded placement must follow its pane, or it would still name the detached
  // window.
  for (const dock::PaneId pane : moved)
    workspace::record_session_placement(panes, agents, pane, main, *group);
  workspace.last_focused_window = main;
  panes::relayout_window(panes, workspace, content, main);
  // The moved count goes to the native surface along with the source window, whose remaining fate
  // it decides.
  return runtime::batch_two_tasks(
      native_surface::hand_over_after_redock(native_surface, claims, workspace, source, moved.size()),
      runtime::action_task(runtime::FocusWindow{main}));
}

// The window content is obtained at each call, not when the callback is made.
runtime::DockBack dock_back_to_main(App& app) {
  return [&app](runtime::WindowId detached) {
    return redock_to_main(app, app, app, app, app, window_content(app), detached);
  };
}

}  // namespace velbrin::app
