#pragma once

// The subscription that carries the orchestrator session host's requests into the update loop.

#include <memory>
#include <optional>

#include "orchestrator_state/state.h"
#include "runtime/subscription.h"
#include "session_host/request_channel.h"

namespace velbrin::orchestrator {

// Present while the host runs; its identity is the host's request channel, so it lives as long
// as the host does.
std::optional<runtime::Subscription> session_host_subscription(
    const orchestrator_state::OrchestratorState& orchestrator);

// Posts every call of the channel as SessionHostRequestArrived, one at a time; ends when the
// channel closes or the subscription stops (a call then left undelivered is dropped, and the
// host answers its client at once).
runtime::StreamBody session_host_request_body(std::shared_ptr<session_host::RequestReceiver> requests);

}  // namespace velbrin::orchestrator
