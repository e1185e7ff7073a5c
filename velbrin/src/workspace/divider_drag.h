#pragma once

#include "app/app_state.h"
#include "app_runtime/app_message.h"
#include "app_runtime/task.h"
#include "workspace/dock_messages.h"

namespace velbrin::handlers {

// Divider drags: a press records the drag (with the pointer's last position in the window),
// pointer moves resize the split's children, the button's release ends every divider drag. A
// press on a split that is gone is ignored.
app::Task handle_split_divider_pressed(app::App& app, const app::SplitDividerPressed& pressed);
app::Task handle_drag_moved(app::App& app, const app::DragMoved& moved);
app::Task handle_pointer_grabs_released(app::App& app);

}  // namespace velbrin::handlers
