#pragma once

// What the window system says about a window: its native handle, whether it is minimised,
// maximised, in fullscreen or covered by other windows. A window nobody can see is not drawn.

#include <optional>

#include "app_runtime/app_message.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/task.h"
#include "workspace/drawn_window.h"
#include "workspace/window_messages.h"

namespace velbrin::handlers {

// Asks the toolkit for the window's native handle; answers with WindowHandleReported.
app::Task native_handle_query(app::WindowId window);

app::Task take_window_handle(app::WorkspaceState& workspace, const app::WindowHandleReported& reported);
// A minimised window also ends the mouse presses its panes still hold; a report that the last
// focused window is minimised changes nothing.
app::Task take_window_minimized(app::WorkspaceState& workspace, const app::PanesState& panes,
                                app::WindowId window, std::optional<bool> minimized, bool button_down);
app::Task take_window_maximized(app::WorkspaceState& workspace, app::WindowId window, bool maximized);
app::Task take_window_fullscreen(app::WorkspaceState& workspace, app::WindowId window, bool fullscreen);
// Reports computed before the latest focus change are dropped whole.
app::Task take_window_occlusion(app::WorkspaceState& workspace, const app::WindowOcclusionReported& report);

}  // namespace velbrin::handlers
