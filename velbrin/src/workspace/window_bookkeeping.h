#pragma once

// Window bookkeeping: a window's state exists from its opening to its closing.

#include <chrono>

#include "app/app_state.h"
#include "app_runtime/app_message.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "workspace/dock_shortcuts.h"
#include "workspace/window_messages.h"

namespace velbrin::app {

Task handle_window_opened(App& app, const WindowOpened& opened);
Task handle_window_closed(App& app, WindowId window);
// A close request closes a window other than the main one (the main window's request stops the
// program through the shutdown handlers).
Task handle_window_close_requested(App& app, WindowId window);
// A detached window: every one of its panes has its session closed, then the window closes.
Task close_detached_window(App& app, actions::PaneLifecycle& panes, WindowId window);
Task handle_window_focused(App& app, WindowId window);
Task handle_window_geometry(App& app, const WindowGeometryChanged& changed);
// Clears the status notice once 4 whole seconds have passed since it was posted.
Task handle_status_notice_tick(StatusNoticeState& notice, std::chrono::steady_clock::time_point now);

}  // namespace velbrin::app
