#pragma once

// What a joined pane's files go through, which Live Share does for the panes: files attached to
// the pane travel to its host, and a path clicked in it is fetched from there.

#include "app/app_state.h"
#include "panes/attachments.h"
#include "panes/update.h"

namespace velbrin::app {

panes::SendToHost send_to_host(App& app);

panes::FetchFromHost fetch_from_host(App& app);

}  // namespace velbrin::app
