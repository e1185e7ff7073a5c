#pragma once

// The pointer while a drag is held: a tab drag follows it across windows, otherwise the window's
// divider or side panel splitter does. The left button's release ends them all.

#include "app_runtime/app_message.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/task.h"
#include "panes/pane_grids.h"
#include "workspace/dock_messages.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// A moved divider or splitter lays the window out again on the window's `content`.
app::Task handle_pointer_moved(app::PanesState& panes, app::WorkspaceState& workspace,
                               const view::WindowContentView& content, const app::DragMoved& moved);

// Ends divider and splitter drags; an armed tab drag is dropped through `DragReleased`.
app::Task handle_button_released(app::WorkspaceState& workspace, const app::ButtonReleased& released);

}  // namespace velbrin::handlers
