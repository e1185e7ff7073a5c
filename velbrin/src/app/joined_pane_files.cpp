/*
 * Builds the two callbacks that pass a joined pane's files to Live Share; both hold a reference to
 * app, which therefore has to outlive them.
 */
#include "app/joined_pane_files.h"

#include <utility>

#include "live_share/relay_transfers.h"

namespace velbrin::app {

panes::SendToHost send_to_host(App& app) {
  return [&app](dock::PaneId pane, std::vector<share_engine::AttachmentSource> batch) {
    return live_share::queue_relay_attachment_batch(app, app, app, pane, std::move(batch));
  };
}

panes::FetchFromHost fetch_from_host(App& app) {
  return [&app](dock::PaneId pane, const pathlink::LinkCandidate& clicked) {
    return live_share::open_relay_path(app, app, pane, clicked);
  };
}

}  // namespace velbrin::app
