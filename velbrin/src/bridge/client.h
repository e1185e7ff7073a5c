#pragma once

// The Client side of the Agent Bridge dialog: checking the form and starting the executor with
// the Host's invite, one approved command and one target on the blocking pool, taking its start
// report, following its status, and stopping it.

#include "app/app_state.h"
#include "app_runtime/task.h"

namespace velbrin::handlers {

// `allow_loopback` lets an invite name a plain ws:// broker on this machine.
app::Task start_bridge_executor(app::App& app, bool allow_loopback);
void take_executor_start(app::App& app);
app::Task poll_executor_status(app::App& app);
app::Task stop_bridge_executor(app::App& app);

}  // namespace velbrin::handlers
