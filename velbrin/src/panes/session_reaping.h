#pragma once

// Sessions whose child has ended: an exited shell's tab and slot are removed, and a detached
// window left without panes is closed. A Manager run's session stays on screen with its exit, and
// so does an agent pane while `keep_agent_pane_on_exit` is on.

#include "panes/pane_close.h"
#include "panes/session_slices.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"

namespace velbrin::panes {

// Some live session has a child not marked exited: the exit poll runs (and reaps what the
// watchers marked in the meantime).
bool exit_poll_needed(const runtime::PanesState& panes);
// Asks the children that no watcher reports on, without waiting, whether they have ended.
void poll_child_exits(runtime::PanesState& panes);
// Some live session has ended without its end recorded: a reap has work to do.
bool session_end_unrecorded(const runtime::PanesState& panes);

// Removes every exited session's tab (the first one holding it) and slot (through `close`), except
// the sessions that are held with their exit code; the task closes the detached windows this left
// empty.
runtime::Task reap_exited_sessions(const SessionSlices& slices, const SessionCloser& close);

}  // namespace velbrin::panes
