#pragma once

// The pointer while a drag is held: a tab drag follows it across windows, otherwise the window's
// divider or side panel splitter does. The left button's release ends them all.

#include "panes/pane_grids.h"
#include "runtime/app_message.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"
#include "workspace/dock_messages.h"

namespace velbrin::workspace {

// A moved divider or splitter lays the window out again on the window's `content`.
runtime::Task handle_pointer_moved(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                   const panes::WindowContentView& content, const DragMoved& moved);

// Ends divider and splitter drags; an armed tab drag is dropped through `DragReleased`.
runtime::Task handle_button_released(runtime::WorkspaceState& workspace,
                                     const runtime::ButtonReleased& released);

}  // namespace velbrin::workspace
