#pragma once

// The pointer while a drag is held: a tab drag follows it across windows, otherwise the window's
// title bar press, divider or side panel splitter does. The left button's release ends them all.

#include <functional>

#include "panes/pane_grids.h"
#include "runtime/app_message.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/window_on_top.h"
#include "runtime/workspace_state.h"
#include "workspace/dock_messages.h"

namespace velbrin::workspace {

// A moved divider or splitter lays the window out again on the window's `content`; a tab drag
// lands in the window `on_top` says the user sees under the pointer; a held title bar moves the
// window only while `button_down` says the button is held.
runtime::Task handle_pointer_moved(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                   const panes::WindowContentView& content, const DragMoved& moved,
                                   const runtime::WindowOnTopQuery& on_top,
                                   const std::function<bool()>& button_down);

// Ends title bar presses, divider and splitter drags; an armed tab drag is dropped through `DragReleased`.
runtime::Task handle_button_released(runtime::WorkspaceState& workspace,
                                     const runtime::ButtonReleased& released);

}  // namespace velbrin::workspace
