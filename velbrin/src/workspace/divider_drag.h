#pragma once

#include "app_runtime/app_message.h"
#include "app_runtime/task.h"
#include "workspace/dock_messages.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// Divider drags: a press records the drag (with the pointer's last position in the window),
// pointer moves resize the split's children, the button's release ends every divider drag. A
// press on a split that is gone is ignored.
app::Task handle_split_divider_pressed(app::WorkspaceState& workspace,
                                       const app::SplitDividerPressed& pressed);
app::Task handle_drag_moved(app::WorkspaceState& workspace, const app::DragMoved& moved);
app::Task handle_pointer_grabs_released(app::WorkspaceState& workspace);

}  // namespace velbrin::handlers
