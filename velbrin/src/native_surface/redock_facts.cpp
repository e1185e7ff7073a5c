#include "native_surface/redock_facts.h"

#include "workspace/dock_actions.h"
#include "workspace/window_focused_pane.h"

namespace velbrin::native_surface {

std::optional<app::PaneId> focused_pane_of_window(const app::App& app, app::WindowId window) {
  const auto found = app.window_states.find(window);
  if (found == app.window_states.end()) return std::nullopt;
  return view::window_focused_pane(found->second);
}

SessionTargetResolution resolve_session_target(const app::App& app, app::WindowId window,
                                               app::PaneId session) {
  for (const auto& [id, state] : app.window_states) {
    if (!state.dock.find_pane(session)) continue;
    if (id != window) return SessionTargetResolution::Missing;
    return focused_pane_of_window(app, window) == session ? SessionTargetResolution::Focused
                                                          : SessionTargetResolution::Background;
  }
  return SessionTargetResolution::Missing;
}

RedockFacts redock_facts(const app::App& app, bool lifecycle_active) {
  RedockFacts facts;
  facts.resolve = [&app](app::WindowId window, app::PaneId session) {
    return resolve_session_target(app, window, session);
  };
  facts.focused_pane = [&app](app::WindowId window) { return focused_pane_of_window(app, window); };
  facts.detached_panes = [&app](app::WindowId window) -> std::optional<std::vector<app::PaneId>> {
    const auto found = app.window_states.find(window);
    if (found == app.window_states.end() || found->second.kind != app::WindowKind::Detached)
      return std::nullopt;
    return actions::dock_pane_ids(found->second.dock);
  };
  if (app.main_window && app.window_states.contains(*app.main_window)) facts.main_window = app.main_window;
  facts.lifecycle_active = lifecycle_active;
  facts.probe_transition_requested = app.probe_transition_requested;
  return facts;
}

}  // namespace velbrin::native_surface
