#pragma once

// The update step of the scheduled-input messages: the editor, the scheduled tasks panel, their
// commands and keys, and the runtime's tick.

#include <optional>

#include "app/app_state.h"
#include "app_runtime/message_family.h"
#include "app_runtime/task.h"
#include "scheduled_input/messages.h"

namespace velbrin::scheduled_input {

// The task of a scheduled-input message.
app::Task update_scheduled_input(app::App& app, app::FamilyMessage<app::ScheduleMessages>& message);

}  // namespace velbrin::scheduled_input
