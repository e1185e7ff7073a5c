#pragma once

// The pointer while a drag is held: a tab drag follows it across windows, otherwise the window's
// divider or side panel splitter does. The left button's release ends them all.

#include "app/app_state.h"
#include "app_runtime/app_message.h"
#include "app_runtime/task.h"
#include "workspace/dock_messages.h"

namespace velbrin::handlers {

app::Task handle_pointer_moved(app::App& app, const app::DragMoved& moved);

// Ends divider and splitter drags; an armed tab drag is dropped through `DragReleased`.
app::Task handle_button_released(app::WorkspaceState& workspace, const app::ButtonReleased& released);

}  // namespace velbrin::handlers
