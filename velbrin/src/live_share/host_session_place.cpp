/*
 * Collects a pane session's attach target, live link context and local folder for its room. The
 * session's own folder wins over the one in a local link context; with neither, the folder keeps
 * its default.
 */
#include "live_share/host_session_place.h"

#include "pane_table/link_context.h"
#include "panes/session_attachments.h"

namespace velbrin::live_share {

share_engine::HostSessionPlace host_session_place(const pane_table::PaneSession& session) {
  share_engine::HostSessionPlace place;
  place.target = panes::attach_target_of(session);
  place.links = pane_table::live_link_context(session);
  if (session.cwd) {
    place.local_folder = *session.cwd;
  } else if (const auto live = pane_table::pane_link_context(session);
             const auto* local = std::get_if<pathlink::LocalContext>(&live)) {
    place.local_folder = local->cwd;
  }
  return place;
}

}  // namespace velbrin::live_share
