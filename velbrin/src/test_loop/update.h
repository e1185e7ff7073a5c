#pragma once

// The test loop's messages: the "Send to test agent" dialog, the poll of the report files and
// the report read back.

#include "runtime/message_family.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "test_loop/messages.h"
#include "test_loop/state.h"

namespace velbrin::test_loop {

// Only the poll has a follow-up task: the reads of the complete reports.
runtime::Task update_test_loop(runtime::PanesState& panes, TestLoopState& loop,
                               runtime::StatusNoticeState& notice,
                               runtime::FamilyMessage<TestLoopMessages>& message, bool isolated);

}  // namespace velbrin::test_loop
