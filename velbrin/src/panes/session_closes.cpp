#include "panes/session_closes.h"

#include "panes/pane_close.h"
#include "panes/session_reaping.h"

namespace velbrin::handlers {

app::Task finish_session_closes(const SessionSlices& slices, const pane_table::SessionCloser& close,
                                std::chrono::steady_clock::time_point now) {
  pane_table::reap_closing_children(slices.panes, now);
  return reap_exited_sessions(slices, close);
}

}  // namespace velbrin::handlers
