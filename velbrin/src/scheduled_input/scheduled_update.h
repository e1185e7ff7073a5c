#pragma once

// The update step of the scheduled-input messages: the editor, the scheduled tasks panel, their
// commands and keys, and the runtime's tick.

#include <functional>
#include <optional>

#include "panes/pane_grids.h"
#include "runtime/message_family.h"
#include "runtime/task.h"
#include "scheduled_input/messages.h"
#include "scheduled_input/slices.h"

namespace velbrin::scheduled_input {

// The task of a scheduled-input message. The panes a record's session or agent starts in are
// sized on `content`; opening the editor or the panel closes the command palette through
// `close_palette`.
runtime::Task update_scheduled_input(const ScheduleSlices& slices,
                                     runtime::FamilyMessage<ScheduleMessages>& message,
                                     const panes::WindowContentView& content,
                                     const std::function<void()>& close_palette);

}  // namespace velbrin::scheduled_input
