/*
 * Ends the sharing of a pane, or leaves a joined session, and refreshes the session views either
 * way, even when the pane no longer exists.
 */
#include "handlers/share_stop.h"

#include "handlers/session_refresh.h"
#include "handlers/share_metadata.h"
#include "handlers/status_notice.h"
#include "live_share/joined_share.h"
#include "live_share/share_room.h"

namespace velbrin::handlers {

void stop_sharing(app::App& app, dock::PaneId pane) {
  if (pane_table::PaneSession* session = app.panes.find(pane)) {
    // Cleared whether or not a handle is held; the notice below appears only when there was one to
    // drop.
    session->share_starting = false;
    // Dropping the handle ends the room; the state stays for the tab, which shows it ended.
    if (std::exchange(session->share_host, nullptr))
      show_status_notice(app, "session sharing stopped; terminal remains active");
  }
  refresh_session_views(app);
}

void leave_relayed_session(app::App& app, dock::PaneId pane) {
  const pane_table::PaneSession* session = app.panes.find(pane);
  if (session != nullptr && session->joined) {
    if (auto left = session->joined->leave(); !left) show_status_notice(app, left.error());
  } else {
    show_status_notice(app, "this session is not relayed");
  }
  refresh_session_views(app);
}

}  // namespace velbrin::handlers
