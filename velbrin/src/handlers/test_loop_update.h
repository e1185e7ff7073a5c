#pragma once

// The test loop's messages: the "Send to test agent" dialog, the poll of the report files and
// the report read back.

#include <cstdint>

#include "app/app_message.h"
#include "app/app_state.h"
#include "app/task.h"

namespace velbrin::handlers {

bool is_test_loop_message(std::uint16_t number);

// Only the poll has a follow-up task: the reads of the complete reports.
app::Task update_test_loop(app::App& app, app::AppMessage& message, bool isolated);

}  // namespace velbrin::handlers
