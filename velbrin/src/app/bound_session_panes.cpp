/*
 * Passes the same App for each of the six state parameters, as it derives from every slice. The
 * second overload also moves in the caller's shell command.
 */
#include "app/bound_session_panes.h"

#include <utility>

#include "app/session_close_record.h"

namespace velbrin::app {

panes::SessionPanes bound_session_panes(app::App& app) {
  return panes::default_session_panes(app, app, app, app, app, app, session_closer(app));
}

panes::SessionPanes bound_session_panes(app::App& app, session::PtyCommand shell) {
  return panes::SessionPanes(app, app, app, app, app, app, session_closer(app), std::move(shell));
}

}  // namespace velbrin::app
