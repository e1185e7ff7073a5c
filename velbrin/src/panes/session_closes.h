#pragma once

// The poll of closed sessions whose children are still ending.

#include <chrono>

#include "app/app_state.h"
#include "app_runtime/task.h"

namespace velbrin::handlers {

// Drops the closing sessions whose child has ended (or, past its grace, is killed now), then
// reaps the exited sessions of the table.
app::Task finish_session_closes(app::App& app, std::chrono::steady_clock::time_point now);

}  // namespace velbrin::handlers
