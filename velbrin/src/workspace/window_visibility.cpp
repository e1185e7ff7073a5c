/*
 * Asks for a window's native handle and records what is reported about windows in their
 * WindowState. The take_ functions change nothing for a window that has no state entry, and they
 * return an empty task, so the changed state is their result. The handle kept by
 * take_window_handle is what take_window_occlusion later compares, which ties a covered flag to
 * the native window that was tested. Becoming minimized or covered also releases the window's
 * native frame.
 */
#include "workspace/window_visibility.h"

#include "base/log.h"
#include "panes/held_presses.h"
#include "workspace/window_messages.h"

namespace velbrin::workspace {

runtime::Task native_handle_query(runtime::WindowId window) {
  return runtime::window_action_task({window, runtime::ResolveRootWindow{}},
                                     [window](runtime::WindowReply reply) {
                                       // The pointer is null when the reply is of another kind.
                                       // That case and a root that is not live still send the
                                       // message, with an empty handle, and take_window_handle
                                       // then clears the stored one.
                                       const auto* root = std::get_if<runtime::RootWindow>(&reply);
                                       std::optional<std::uint64_t> handle;
                                       if (root != nullptr && root->live) handle = root->handle;
                                       return runtime::AppMessage(WindowHandleReported{handle, window});
                                     });
}

runtime::Task take_window_handle(runtime::WorkspaceState& workspace, const WindowHandleReported& reported) {
  runtime::WindowState* state = runtime::find_window_state(workspace, reported.window);
  if (state == nullptr) return {};
  state->native_handle = reported.native_handle;
  return {};
}

runtime::Task take_window_minimized(runtime::WorkspaceState& workspace, const runtime::PanesState& panes,
                                    runtime::WindowId window, std::optional<bool> minimized,
                                    bool button_down) {
  runtime::WindowState* state = runtime::find_window_state(workspace, window);
  // An empty minimized carries no answer, so the flag keeps its last value.
  if (state == nullptr || !minimized) return {};
  // The toolkit may call the window that has the focus minimized; it is not taken for that.
  if (*minimized && workspace.last_focused_window == window) return {};
  state->minimized = *minimized;
  // Restoring a window only clears the flag; the frame and the held presses are released on the
  // way down.
  if (!*minimized) return {};
  runtime::release_window_native_frame(*state);
  panes::release_window_mouse_presses(panes, workspace, window, button_down);
  return {};
}

runtime::Task take_window_maximized(runtime::WorkspaceState& workspace, runtime::WindowId window,
                                    bool maximized) {
  if (runtime::WindowState* state = runtime::find_window_state(workspace, window))
    state->maximized = maximized;
  return {};
}

runtime::Task take_window_fullscreen(runtime::WorkspaceState& workspace, runtime::WindowId window,
                                     bool fullscreen) {
  if (runtime::WindowState* state = runtime::find_window_state(workspace, window))
    state->fullscreen = fullscreen;
  return {};
}

runtime::Task take_window_occlusion(runtime::WorkspaceState& workspace,
                                    const WindowOcclusionReported& report) {
  if (report.focus_sequence != workspace.occlusion_epoch) return {};
  for (const WindowOcclusion& entry : report.windows) {
    runtime::WindowState* state = runtime::find_window_state(workspace, entry.window);
    // A window that has since had a new native window keeps its flag until that one is tested.
    if (state == nullptr || state->native_handle != entry.native_handle) continue;
    // The old flag is compared before it is overwritten below, so only a change is logged. The
    // release of the frame does not depend on a change and runs for a window reported covered
    // again.
    if (state->covered != entry.covered)
      log::debug(log::kApp, "window {} occlusion changed: {}", runtime::window_id_text(entry.window),
                 entry.covered ? "covered" : "visible");
    // A covered window's surface draws nothing anyone sees: its pending frame goes now.
    if (entry.covered) runtime::release_window_native_frame(*state);
    state->covered = entry.covered;
  }
  return {};
}

}  // namespace velbrin::workspace
