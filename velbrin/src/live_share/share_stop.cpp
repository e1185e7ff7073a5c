/*
 * Ends a pane's part in a live room, for one pane on request or for every live pane at shutdown. A
 * host's session holds share_host and a follower's holds joined; stopping drops the first, while
 * leaving calls leave() on the second and keeps it. Both request handlers then refresh the session
 * views, even when the pane wasn't found.
 */
#include "live_share/share_stop.h"

#include "panes/session_refresh.h"
#include "panes/share_metadata.h"
#include "runtime/status_notice.h"
#include "share_engine/joined_share.h"
#include "share_engine/share_room.h"

namespace velbrin::live_share {

void stop_sharing(runtime::PanesState& panes, agent_state::AgentsState& agents,
                  const model_providers::ModelProvidersState& model_providers,
                  runtime::StatusNoticeState& notice, dock::PaneId pane) {
  if (pane_table::PaneSession* session = panes.panes.find(pane)) {
    // Cleared with or without a handle; the notice below needs a room that was really held.
    session->share_starting = false;
    // Dropping the handle ends the room; the state stays for the tab, which shows it ended.
    if (std::exchange(session->share_host, nullptr))
      show_status_notice(notice, "session sharing stopped; terminal remains active");
  }
  panes::refresh_session_views(panes, agents, model_providers);
}

void leave_relayed_session(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                           const model_providers::ModelProvidersState& model_providers,
                           runtime::StatusNoticeState& notice, dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (session != nullptr && session->joined) {
    if (auto left = session->joined->leave(); !left) show_status_notice(notice, left.error());
  } else {
    show_status_notice(notice, "this session is not relayed");
  }
  panes::refresh_session_views(panes, agents, model_providers);
}

void close_live_share_relays(const runtime::PanesState& panes) {
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    const pane_table::PaneSession& session = *panes.panes.find(pane);
    // Only asks and keeps the handle, so the loop reaches every room before a dropped handle
    // starts waiting.
    if (session.share_host) session.share_host->request_stop();
    if (session.joined) (void)session.joined->leave();
  }
}

}  // namespace velbrin::live_share
