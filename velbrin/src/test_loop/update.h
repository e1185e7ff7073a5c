#pragma once

// The test loop's messages: the "Send to test agent" dialog, the poll of the report files and
// the report read back.

#include "app_runtime/message_family.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "test_loop/messages.h"
#include "test_loop/state.h"

namespace velbrin::handlers {

// Only the poll has a follow-up task: the reads of the complete reports.
app::Task update_test_loop(app::PanesState& panes, app::TestLoopState& loop, app::StatusNoticeState& notice,
                           app::FamilyMessage<app::TestLoopMessages>& message, bool isolated);

}  // namespace velbrin::handlers
