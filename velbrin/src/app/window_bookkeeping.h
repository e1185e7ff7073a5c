#pragma once

// Window bookkeeping: a window's state exists from its opening to its closing.

#include "app/app_state.h"
#include "app_runtime/app_message.h"
#include "app_runtime/task.h"
#include "workspace/dock_shortcuts.h"
#include "workspace/window_messages.h"

namespace velbrin::app {

Task handle_window_opened(App& app, const WindowOpened& opened);
Task handle_window_closed(App& app, WindowId window);
// A close request closes a window other than the main one (the main window's request stops the
// program through the shutdown handlers).
Task handle_window_close_requested(const WorkspaceState& workspace, WindowId window);
// A detached window: every one of its panes has its session closed, then the window closes.
Task close_detached_window(App& app, actions::PaneLifecycle& panes, WindowId window);
Task handle_window_focused(App& app, WindowId window);
Task handle_window_geometry(App& app, const WindowGeometryChanged& changed);

}  // namespace velbrin::app
