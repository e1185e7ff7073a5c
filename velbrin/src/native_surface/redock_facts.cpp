#include "native_surface/redock_facts.h"

#include "runtime/dock_actions.h"
#include "runtime/window_focused_pane.h"

namespace velbrin::native_surface {

std::optional<dock::PaneId> focused_pane_of_window(const runtime::WorkspaceState& workspace,
                                                   runtime::WindowId window) {
  const runtime::WindowState* state = runtime::find_window_state(workspace, window);
  return state ? runtime::window_focused_pane(*state) : std::nullopt;
}

SessionTargetResolution resolve_session_target(const runtime::WorkspaceState& workspace,
                                               runtime::WindowId window, dock::PaneId session) {
  for (const auto& [id, state] : workspace.window_states) {
    if (!state.dock.find_pane(session)) continue;
    if (id != window) return SessionTargetResolution::Missing;
    return focused_pane_of_window(workspace, window) == session ? SessionTargetResolution::Focused
                                                                : SessionTargetResolution::Background;
  }
  return SessionTargetResolution::Missing;
}

RedockFacts redock_facts(const runtime::WorkspaceState& workspace, const NativeSurfaceState& native_surface,
                         bool lifecycle_active) {
  RedockFacts facts;
  facts.resolve = [&workspace](runtime::WindowId window, dock::PaneId session) {
    return resolve_session_target(workspace, window, session);
  };
  facts.focused_pane = [&workspace](runtime::WindowId window) {
    return focused_pane_of_window(workspace, window);
  };
  facts.detached_panes = [&workspace](runtime::WindowId window) -> std::optional<std::vector<dock::PaneId>> {
    const auto found = workspace.window_states.find(window);
    if (found == workspace.window_states.end() || found->second.kind != runtime::WindowKind::Detached)
      return std::nullopt;
    return runtime::dock_pane_ids(found->second.dock);
  };
  if (workspace.main_window && workspace.window_states.contains(*workspace.main_window))
    facts.main_window = workspace.main_window;
  facts.lifecycle_active = lifecycle_active;
  facts.probe_transition_requested = native_surface.probe_transition_requested;
  return facts;
}

}  // namespace velbrin::native_surface
