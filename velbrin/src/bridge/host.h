#pragma once

// The Host side of the Agent Bridge dialog: creating the bridge on the blocking pool, taking its
// start report, following its status, copying its invite, starting the local agent that uses it
// in a new pane, and disconnecting.

#include "agents/state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "bridge/state.h"
#include "clipboard/clipboard.h"
#include "panes/pane_grids.h"
#include "workspace/state.h"

namespace velbrin::handlers {

app::Task create_host_bridge(app::BridgeState& bridge);
// The start report: the handle or the failure text waiting in the pending slot.
void take_host_bridge_start(app::BridgeState& bridge);
// Copies the bridge's state into the dialog; a stopped bridge is released.
app::Task poll_host_bridge_status(app::BridgeState& bridge);
void copy_host_bridge_invite(app::BridgeState& bridge, app::StatusNoticeState& notice,
                             clipboard::Clipboard* clipboard);
// Runs the chosen agent in a new tab of the target window, wired to the running bridge.
void start_host_agent(app::BridgeState& bridge, app::StatusNoticeState& notice, app::PanesState& panes,
                      app::AgentsState& agents, const app::LookState& look, app::WorkspaceState& workspace,
                      const view::WindowContentView& content);
app::Task disconnect_host_bridge(app::BridgeState& bridge);

}  // namespace velbrin::handlers
