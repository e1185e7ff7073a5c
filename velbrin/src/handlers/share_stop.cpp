#include "handlers/share_stop.h"

#include <chrono>

#include "handlers/share_metadata.h"
#include "live_share/joined_share.h"
#include "live_share/share_room.h"
#include "redraw/redraw_signal.h"

namespace velbrin::handlers {
namespace {

void show_notice(app::App& app, std::string text) {
  app.status_notice = app::StatusNotice{std::move(text), std::chrono::steady_clock::now()};
}

pane_table::PaneSession* session_of(app::App& app, dock::PaneId pane) {
  return const_cast<pane_table::PaneSession*>(app.panes.find(pane));
}

void refresh_session_views(app::App& app) {
  publish_share_metadata(app);
  redraw::request_state_redraw();
}

}  // namespace

void stop_sharing(app::App& app, dock::PaneId pane) {
  if (pane_table::PaneSession* session = session_of(app, pane)) {
    session->share_starting = false;
    // Dropping the handle ends the room; the state stays for the tab, which shows it ended.
    if (std::exchange(session->share_host, nullptr))
      show_notice(app, "session sharing stopped; terminal remains active");
  }
  refresh_session_views(app);
}

void leave_relayed_session(app::App& app, dock::PaneId pane) {
  const pane_table::PaneSession* session = app.panes.find(pane);
  if (session != nullptr && session->joined) {
    if (auto left = session->joined->leave(); !left) show_notice(app, left.error());
  } else {
    show_notice(app, "this session is not relayed");
  }
  refresh_session_views(app);
}

}  // namespace velbrin::handlers
