#pragma once

// The test loop's messages: the "Send to test agent" dialog, the poll of the report files and
// the report read back.

#include "app/app_state.h"
#include "app_runtime/message_family.h"
#include "app_runtime/task.h"
#include "test_loop/messages.h"

namespace velbrin::handlers {

// Only the poll has a follow-up task: the reads of the complete reports.
app::Task update_test_loop(app::App& app, app::FamilyMessage<app::TestLoopMessages>& message, bool isolated);

}  // namespace velbrin::handlers
