#include "workspace/window_visibility.h"

#include "base/log.h"
#include "panes/held_presses.h"
#include "workspace/window_messages.h"

namespace velbrin::handlers {

app::Task native_handle_query(app::WindowId window) {
  return app::window_action_task({window, app::ResolveRootWindow{}}, [window](app::WindowReply reply) {
    const auto* root = std::get_if<app::RootWindow>(&reply);
    std::optional<std::uint64_t> handle;
    if (root != nullptr && root->live) handle = root->handle;
    return app::AppMessage(app::WindowHandleReported{handle, window});
  });
}

app::Task take_window_handle(app::WorkspaceState& workspace, const app::WindowHandleReported& reported) {
  app::WindowState* state = app::find_window_state(workspace, reported.window);
  if (state == nullptr) return {};
  state->native_handle = reported.native_handle;
  return {};
}

app::Task take_window_minimized(app::WorkspaceState& workspace, const app::PanesState& panes,
                                app::WindowId window, std::optional<bool> minimized, bool button_down) {
  app::WindowState* state = app::find_window_state(workspace, window);
  if (state == nullptr || !minimized) return {};
  // The toolkit may call the window that has the focus minimized; it is not taken for that.
  if (*minimized && workspace.last_focused_window == window) return {};
  state->minimized = *minimized;
  if (!*minimized) return {};
  release_window_native_frame(*state);
  release_window_mouse_presses(panes, workspace, window, button_down);
  return {};
}

app::Task take_window_maximized(app::WorkspaceState& workspace, app::WindowId window, bool maximized) {
  if (app::WindowState* state = app::find_window_state(workspace, window)) state->maximized = maximized;
  return {};
}

app::Task take_window_fullscreen(app::WorkspaceState& workspace, app::WindowId window, bool fullscreen) {
  if (app::WindowState* state = app::find_window_state(workspace, window)) state->fullscreen = fullscreen;
  return {};
}

app::Task take_window_occlusion(app::WorkspaceState& workspace, const app::WindowOcclusionReported& report) {
  if (report.focus_sequence != workspace.occlusion_epoch) return {};
  for (const app::WindowOcclusion& entry : report.windows) {
    app::WindowState* state = app::find_window_state(workspace, entry.window);
    // A window that has since had a new native window keeps its flag until that one is tested.
    if (state == nullptr || state->native_handle != entry.native_handle) continue;
    if (state->covered != entry.covered)
      log::debug(log::kApp, "window {} occlusion changed: {}", app::window_id_text(entry.window),
                 entry.covered ? "covered" : "visible");
    // A covered window's surface draws nothing anyone sees: its pending frame goes now.
    if (entry.covered) release_window_native_frame(*state);
    state->covered = entry.covered;
  }
  return {};
}

}  // namespace velbrin::handlers
