#pragma once

// The Host side of the Agent Bridge dialog: creating the bridge on the blocking pool, taking its
// start report, following its status, copying its invite, starting the local agent that uses it
// in a new pane, and disconnecting.

#include "app/app_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "bridge/state.h"
#include "clipboard/clipboard.h"

namespace velbrin::handlers {

app::Task create_host_bridge(app::BridgeState& bridge);
// The start report: the handle or the failure text waiting in the pending slot.
void take_host_bridge_start(app::BridgeState& bridge);
// Copies the bridge's state into the dialog; a stopped bridge is released.
app::Task poll_host_bridge_status(app::BridgeState& bridge);
void copy_host_bridge_invite(app::BridgeState& bridge, app::StatusNoticeState& notice,
                             clipboard::Clipboard* clipboard);
void start_host_agent(app::App& app);
app::Task disconnect_host_bridge(app::BridgeState& bridge);

}  // namespace velbrin::handlers
