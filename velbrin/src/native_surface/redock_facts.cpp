#include "native_surface/redock_facts.h"

#include "workspace/dock_actions.h"
#include "workspace/window_focused_pane.h"

namespace velbrin::native_surface {

std::optional<app::PaneId> focused_pane_of_window(const app::WorkspaceState& workspace,
                                                  app::WindowId window) {
  const app::WindowState* state = app::find_window_state(workspace, window);
  return state ? view::window_focused_pane(*state) : std::nullopt;
}

SessionTargetResolution resolve_session_target(const app::WorkspaceState& workspace, app::WindowId window,
                                               app::PaneId session) {
  for (const auto& [id, state] : workspace.window_states) {
    if (!state.dock.find_pane(session)) continue;
    if (id != window) return SessionTargetResolution::Missing;
    return focused_pane_of_window(workspace, window) == session ? SessionTargetResolution::Focused
                                                                : SessionTargetResolution::Background;
  }
  return SessionTargetResolution::Missing;
}

RedockFacts redock_facts(const app::WorkspaceState& workspace, const app::NativeSurfaceState& native_surface,
                         bool lifecycle_active) {
  RedockFacts facts;
  facts.resolve = [&workspace](app::WindowId window, app::PaneId session) {
    return resolve_session_target(workspace, window, session);
  };
  facts.focused_pane = [&workspace](app::WindowId window) {
    return focused_pane_of_window(workspace, window);
  };
  facts.detached_panes = [&workspace](app::WindowId window) -> std::optional<std::vector<app::PaneId>> {
    const auto found = workspace.window_states.find(window);
    if (found == workspace.window_states.end() || found->second.kind != app::WindowKind::Detached)
      return std::nullopt;
    return actions::dock_pane_ids(found->second.dock);
  };
  if (workspace.main_window && workspace.window_states.contains(*workspace.main_window))
    facts.main_window = workspace.main_window;
  facts.lifecycle_active = lifecycle_active;
  facts.probe_transition_requested = native_surface.probe_transition_requested;
  return facts;
}

}  // namespace velbrin::native_surface
