#include "panes/session_closes.h"

#include "panes/pane_close.h"
#include "panes/session_reaping.h"

namespace velbrin::handlers {

app::Task finish_session_closes(app::App& app, std::chrono::steady_clock::time_point now) {
  pane_table::reap_closing_children(app, now);
  return reap_exited_sessions(app);
}

}  // namespace velbrin::handlers
