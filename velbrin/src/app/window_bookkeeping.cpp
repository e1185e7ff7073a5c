#include "app/window_bookkeeping.h"

#include <utility>

#include "app/window_content.h"
#include "live_share/join_dialog.h"
#include "live_share/share_dialog.h"
#include "native_surface/deferred_steps.h"
#include "panes/terminal_sizes.h"
#include "project_catalog/host_recheck.h"
#include "project_catalog/sidebar.h"
#include "runtime/dock_actions.h"
#include "runtime/drawn_window.h"
#include "runtime/input_claims.h"
#include "runtime/status_notice.h"
#include "runtime/window_keyboard.h"
#include "workspace/tab_drag.h"
#include "workspace/window_messages.h"
#include "workspace/window_visibility.h"

namespace velbrin::app {

runtime::Task handle_window_opened(App& app, const runtime::WindowOpened& opened) {
  runtime::WindowState state;
  state.kind = opened.kind;
  // A detached window holds its panes alone, without a side panel.
  if (opened.kind == runtime::WindowKind::Detached) state.side_panel_collapsed = true;
  // The first main window opened at its saved place, maximized or not; until the window reports
  // otherwise that is its place.
  if (opened.kind == runtime::WindowKind::Main && !app.main_window && app.first_window_place) {
    state.normal_position = app.first_window_place->position;
    state.normal_size = app.first_window_place->size;
    state.maximized = app.first_window_place->maximized;
    app.first_window_place.reset();
  }
  app.window_states.insert_or_assign(opened.window, state);
  project_catalog::refresh_window_project_views(app, app);
  if (opened.pane) workspace::place_opened_pane(app, app, app, opened.window, *opened.pane);
  if (opened.kind == runtime::WindowKind::Main && !app.main_window) app.main_window = opened.window;
  app.last_focused_window = opened.window;
  // Its time on screen starts when there is a window to show it.
  if (opened.kind == runtime::WindowKind::Main && app.start_notice)
    runtime::show_status_notice(app, *std::exchange(app.start_notice, std::nullopt));
  runtime::Task task = workspace::native_handle_query(opened.window);
  // A window opening on the Projects brings that view into view.
  if (runtime::shows_projects(state))
    task = runtime::batch_two_tasks(std::move(task), project_catalog::recheck_marked_hosts(app));
  return task;
}

runtime::Task handle_window_closed(App& app, runtime::WindowId window) {
  runtime::end_claims_of_closed_window(app, app, window);
  // Its claims have just ended with the window.
  if (app.palette && app.palette->window == window) app.palette.reset();
  if (app.session_palette && app.session_palette->window == window) app.session_palette.reset();
  if (app.memory_transfer && app.memory_transfer->window == window) app.memory_transfer.reset();
  if (app.scheduled_input_editor && app.scheduled_input_editor->window == window)
    app.scheduled_input_editor.reset();
  if (app.scheduled_panel_window == window) app.scheduled_panel_window.reset();
  app.pending_rescales.erase(window);
  app.window_states.erase(window);
  // A dialog bound to the window would bring its result to a window that no longer exists.
  if (app.share_dialog && app.share_dialog->window == window)
    live_share::close_share_dialog(app, app, app, app);
  if (app.join_dialog && app.join_dialog->window == window) live_share::close_join_dialog(app);
  if (app.main_window == window) app.main_window.reset();
  if (app.last_focused_window == window) app.last_focused_window = app.main_window;
  return {};
}

runtime::Task handle_window_close_requested(const runtime::WorkspaceState& workspace,
                                            runtime::WindowId window) {
  if (!workspace.window_states.contains(window)) return {};
  return runtime::action_task(runtime::CloseWindow{window});
}

runtime::Task close_detached_window(App& app, panes::PaneLifecycle& panes, runtime::WindowId window) {
  const auto found = app.window_states.find(window);
  if (found == app.window_states.end()) return {};
  for (const dock::PaneId pane : runtime::dock_pane_ids(found->second.dock))
    panes.close_session_of_pane(pane);
  return native_surface::close_window_after_native_stop(app, app, app, window);
}

runtime::Task handle_window_focused(App& app, runtime::WindowId window) {
  // Claims held for overlays in other windows end.
  runtime::end_other_window_input_claims(app, app, window);
  const auto found = app.window_states.find(window);
  if (found == app.window_states.end()) return {};
  // Occlusion reports computed before this focus change no longer hold.
  ++app.occlusion_epoch;
  app.last_focused_window = window;
  // The window system gives the keyboard to one window at a time.
  for (auto& [id, state] : app.window_states) state.has_keyboard = id == window;
  // A window with the focus is neither minimised nor covered.
  found->second.minimized = false;
  found->second.covered = false;
  return {};
}

runtime::Task handle_window_geometry(App& app, const workspace::WindowGeometryChanged& changed) {
  const auto found = app.window_states.find(changed.window);
  if (found == app.window_states.end()) return {};
  runtime::WindowState& window = found->second;
  if (changed.screen_area) window.screen_area = *changed.screen_area;
  // What maximized or fullscreen shows is not the place to come back to.
  const bool normal = !window.maximized && !window.fullscreen;
  if (changed.position) {
    window.position = *changed.position;
    if (normal) window.normal_position = *changed.position;
  }
  if (!changed.size) return {};
  if (normal) window.normal_size = *changed.size;
  runtime::take_window_size(window, *changed.size);
  if (window.minimized) return {};
  // After a scale change the relayout waits for the size measured after it.
  if (!app.pending_rescales.contains(changed.window))
    panes::relayout_window(app, app, window_content(app), changed.window);
  return {};
}

}  // namespace velbrin::app
