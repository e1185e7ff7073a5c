#pragma once

// The Client side of the Agent Bridge dialog: checking the form and starting the executor with
// the Host's invite, one approved command and one target on the blocking pool, taking its start
// report, following its status, and stopping it.

#include "app_runtime/task.h"
#include "bridge/state.h"

namespace velbrin::handlers {

// `allow_loopback` lets an invite name a plain ws:// broker on this machine.
app::Task start_bridge_executor(app::BridgeState& bridge, bool allow_loopback);
void take_executor_start(app::BridgeState& bridge);
app::Task poll_executor_status(app::BridgeState& bridge);
app::Task stop_bridge_executor(app::BridgeState& bridge);

}  // namespace velbrin::handlers
