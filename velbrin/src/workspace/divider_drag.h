#pragma once

#include "runtime/app_message.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"
#include "workspace/dock_messages.h"

namespace velbrin::workspace {

// Divider drags: a press records the drag (with the pointer's last position in the window),
// pointer moves resize the split's children, the button's release ends every divider drag. A
// press on a split that is gone is ignored.
runtime::Task handle_split_divider_pressed(runtime::WorkspaceState& workspace,
                                           const SplitDividerPressed& pressed);
runtime::Task handle_drag_moved(runtime::WorkspaceState& workspace, const DragMoved& moved);
runtime::Task handle_pointer_grabs_released(runtime::WorkspaceState& workspace);

}  // namespace velbrin::workspace
