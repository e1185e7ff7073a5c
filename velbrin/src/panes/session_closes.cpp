/*
 * Reaps the children of closing sessions first, then the sessions that have exited, whose task is
 * the one returned.
 */
#include "panes/session_closes.h"

#include "panes/pane_close.h"
#include "panes/session_reaping.h"

namespace velbrin::panes {

runtime::Task finish_session_closes(const SessionSlices& slices, const SessionCloser& close,
                                    std::chrono::steady_clock::time_point now) {
  reap_closing_children(slices.panes, now);
  return reap_exited_sessions(slices, close);
}

}  // namespace velbrin::panes
