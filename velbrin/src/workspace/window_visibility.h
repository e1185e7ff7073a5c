#pragma once

// What the window system says about a window: its native handle, whether it is minimised,
// maximised, in fullscreen or covered by other windows. A window nobody can see is not drawn.

#include <optional>

#include "runtime/app_message.h"
#include "runtime/drawn_window.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "workspace/window_messages.h"

namespace velbrin::workspace {

// Asks the toolkit for the window's native handle; answers with WindowHandleReported.
runtime::Task native_handle_query(runtime::WindowId window);

runtime::Task take_window_handle(runtime::WorkspaceState& workspace, const WindowHandleReported& reported);
// A minimised window also ends the mouse presses its panes still hold; a report that the last
// focused window is minimised changes nothing.
runtime::Task take_window_minimized(runtime::WorkspaceState& workspace, const runtime::PanesState& panes,
                                    runtime::WindowId window, std::optional<bool> minimized,
                                    bool button_down);
runtime::Task take_window_maximized(runtime::WorkspaceState& workspace, runtime::WindowId window,
                                    bool maximized);
runtime::Task take_window_fullscreen(runtime::WorkspaceState& workspace, runtime::WindowId window,
                                     bool fullscreen);
// Reports computed before the latest focus change are dropped whole.
runtime::Task take_window_occlusion(runtime::WorkspaceState& workspace,
                                    const WindowOcclusionReported& report);

}  // namespace velbrin::workspace
