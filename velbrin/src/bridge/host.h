#pragma once

// The Host side of the Agent Bridge dialog: creating the bridge on the blocking pool, taking its
// start report, following its status, copying its invite, starting the local agent that uses it
// in a new pane, and disconnecting.

#include "agent_state/state.h"
#include "bridge/state.h"
#include "clipboard/clipboard.h"
#include "panes/pane_grids.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::bridge {

runtime::Task create_host_bridge(BridgeState& bridge);
// The start report: the handle or the failure text waiting in the pending slot.
void take_host_bridge_start(BridgeState& bridge);
// Copies the bridge's state into the dialog; a stopped bridge is released.
runtime::Task poll_host_bridge_status(BridgeState& bridge);
void copy_host_bridge_invite(BridgeState& bridge, runtime::StatusNoticeState& notice,
                             clipboard::Clipboard* clipboard);
// Runs the chosen agent in a new tab of the target window, wired to the running bridge.
void start_host_agent(BridgeState& bridge, runtime::StatusNoticeState& notice, runtime::PanesState& panes,
                      agent_state::AgentsState& agents, const runtime::LookState& look,
                      runtime::WorkspaceState& workspace, const panes::WindowContentView& content);
runtime::Task disconnect_host_bridge(BridgeState& bridge);

}  // namespace velbrin::bridge
