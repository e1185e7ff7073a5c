#pragma once

// The Client side of the Agent Bridge dialog: checking the form and starting the executor with
// the Host's invite, one approved command and one target on the blocking pool, taking its start
// report, following its status, and stopping it.

#include "bridge/state.h"
#include "runtime/task.h"

namespace velbrin::bridge {

// `allow_loopback` lets an invite name a plain ws:// broker on this machine.
runtime::Task start_bridge_executor(BridgeState& bridge, bool allow_loopback);
void take_executor_start(BridgeState& bridge);
runtime::Task poll_executor_status(BridgeState& bridge);
runtime::Task stop_bridge_executor(BridgeState& bridge);

}  // namespace velbrin::bridge
