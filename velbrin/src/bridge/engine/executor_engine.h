#pragma once

// The executor's side of a bridge room: announces the executor's capabilities, then serves the
// host's requests until the room ends. Whether a request may run is the executor's decision; a
// refused request is answered, not fatal. File reads run on workers while the room is still read,
// so the reads of one turn overlap; a write or a command first waits until the reads before it
// are answered, so the calls that change things keep their order. A read still running when the
// room ends finishes on its own, unanswered: the workers share the executor.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "base/expected.h"
#include "bridge/engine/bridge_room.h"
#include "client_executor/executor.h"

namespace velbrin::bridge {

enum class RoomServed { Closed, Stopped, Unexpected };

// Serves the room until it closes, `stop` is set or the host sends something that is not a
// request; the text of the first failure otherwise. While a command runs the room is still read:
// the host's cancel for it ends it at once with its process group (the failure is answered, so
// the host's ledger settles), and other events wait in the bridge. Setting `stop` ends a running
// command at once; its run is then not answered. Whoever sets `stop` then tells the bridge's
// wakeup (`bridge.link.wakeup`), which ends the wait the service sleeps in.
expected<RoomServed, std::string> serve_bridge_room(ExecutorBridge& bridge,
                                                    std::shared_ptr<client_executor::ClientExecutor> executor,
                                                    std::chrono::milliseconds max_run_time,
                                                    const std::atomic<bool>* stop = nullptr);

// Done when the room ends; the text of the first failure otherwise.
expected<void, std::string> run_bridge_executor(ExecutorBridge bridge,
                                                client_executor::ClientExecutor executor,
                                                std::chrono::milliseconds max_run_time);

}  // namespace velbrin::bridge
