#pragma once

// The poll of closed sessions whose children are still ending.

#include <chrono>

#include "app_runtime/task.h"
#include "panes/pane_close.h"
#include "panes/session_slices.h"

namespace velbrin::handlers {

// Drops the closing sessions whose child has ended (or, past its grace, is killed now), then
// reaps the exited sessions of the table.
app::Task finish_session_closes(const SessionSlices& slices, const pane_table::SessionCloser& close,
                                std::chrono::steady_clock::time_point now);

}  // namespace velbrin::handlers
