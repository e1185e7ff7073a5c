#pragma once

// Window bookkeeping: a window's state exists from its opening to its closing.

#include "app/app_state.h"
#include "runtime/app_message.h"
#include "runtime/task.h"
#include "workspace/dock_shortcuts.h"
#include "workspace/window_messages.h"

namespace velbrin::app {

runtime::Task handle_window_opened(App& app, const runtime::WindowOpened& opened);
runtime::Task handle_window_closed(App& app, runtime::WindowId window);
// A close request closes a window other than the main one (the main window's request stops the
// program through the shutdown handlers).
runtime::Task handle_window_close_requested(const runtime::WorkspaceState& workspace,
                                            runtime::WindowId window);
// A detached window: every one of its panes has its session closed, then the window closes.
runtime::Task close_detached_window(App& app, panes::PaneLifecycle& panes, runtime::WindowId window);
runtime::Task handle_window_focused(App& app, runtime::WindowId window);
runtime::Task handle_window_geometry(App& app, const workspace::WindowGeometryChanged& changed);

}  // namespace velbrin::app
