#pragma once

// The poll of closed sessions whose children are still ending.

#include <chrono>

#include "panes/pane_close.h"
#include "panes/session_slices.h"
#include "runtime/task.h"

namespace velbrin::panes {

// Drops the closing sessions whose child has ended (or, past its grace, is killed now), then
// reaps the exited sessions of the table.
runtime::Task finish_session_closes(const SessionSlices& slices, const SessionCloser& close,
                                    std::chrono::steady_clock::time_point now);

}  // namespace velbrin::panes
