/*
 * Reaps the closing children first, then returns the task that comes from reaping the exited
 * sessions.
 */
#include "handlers/session_closes.h"

#include "handlers/session_reaping.h"
#include "pane_table/pane_close.h"

namespace velbrin::handlers {

app::Task finish_session_closes(app::App& app, std::chrono::steady_clock::time_point now) {
  pane_table::reap_closing_children(app, now);
  return reap_exited_sessions(app);
}

}  // namespace velbrin::handlers
