#pragma once

// The executor's side of a bridge room: announces the executor's capabilities, then serves the
// host's requests one after another until the room ends. Whether a request may run is the
// executor's decision; a refused request is answered, not fatal.

#include <atomic>
#include <chrono>
#include <string>

#include "agent_bridge/bridge_room.h"
#include "base/expected.h"
#include "client_executor/executor.h"

namespace velbrin::agent_bridge {

enum class HostEventServed { Request, Closed, Unexpected };

// Serves one event of the host: a request is run by the executor and answered (a refusal is an
// answer too); a closed room and anything that is not a request are reported to the caller.
// While a command runs the room is still read: the host's cancel for it ends it at once with its
// process group (the failure is answered, so the host's ledger settles), and other events wait
// in the bridge. Setting `abort` ends a running command at once; its run is then not answered.
expected<HostEventServed, std::string> serve_host_event(ExecutorBridge& bridge,
                                                        client_executor::ClientExecutor& executor,
                                                        const BridgeEvent& event,
                                                        std::chrono::milliseconds max_run_time,
                                                        const std::atomic<bool>* abort = nullptr);

// Done when the room ends; the text of the first failure otherwise.
expected<void, std::string> run_bridge_executor(ExecutorBridge bridge,
                                                client_executor::ClientExecutor executor,
                                                std::chrono::milliseconds max_run_time);

}  // namespace velbrin::agent_bridge
