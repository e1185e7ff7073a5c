#include "app/bound_session_panes.h"

#include <utility>

#include "app/session_close_record.h"

namespace velbrin::pane_table {

SessionPanes bound_session_panes(app::App& app) {
  return default_session_panes(app, app, app, app, app, app, session_closer(app));
}

SessionPanes bound_session_panes(app::App& app, session::PtyCommand shell) {
  return SessionPanes(app, app, app, app, app, app, session_closer(app), std::move(shell));
}

}  // namespace velbrin::pane_table
