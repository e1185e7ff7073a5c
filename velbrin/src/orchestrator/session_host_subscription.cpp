/*
 * Turns the host's request channel into a stream of update loop messages. The subscription's key
 * comes from the channel's address, so steps that see the same channel produce the same key, and
 * the stream body shares ownership of the channel it reads.
 */
#include "orchestrator/session_host_subscription.h"

#include <cstdint>

#include <fmt/format.h>

#include "panes/session_messages.h"
#include "session_host/session_host.h"

namespace velbrin::orchestrator {

runtime::StreamBody session_host_request_body(std::shared_ptr<session_host::RequestReceiver> requests) {
  return [requests = std::move(requests)](runtime::StreamContext& context) {
    using Status = session_host::RequestReceiver::Status;
    const std::stop_token stop = context.stop_token();
    while (!stop.stop_requested()) {
      auto next = requests->receive(stop);
      if (next.status == Status::closed) return;
      // Any other status carries no call to unpack, so the loop goes round and looks at the stop
      // token again.
      if (next.status != Status::received) continue;
      auto& [request, reply] = *next.call;
      if (!context.emit(panes::SessionHostRequestArrived{std::move(request), std::move(reply)})) return;
    }
  };
}

std::optional<runtime::Subscription> session_host_subscription(
    const orchestrator_state::OrchestratorState& orchestrator) {
  if (!orchestrator.session_host || !orchestrator.session_host->requests()) return std::nullopt;
  const std::shared_ptr<session_host::RequestReceiver>& requests = orchestrator.session_host->requests();
  // Built after every step: the key is written without a format string.
  std::string key = "session-host-requests/";
  // The body below holds the receiver, so its address cannot be reused by another channel while
  // that body exists.
  key.append(fmt::format_int(reinterpret_cast<std::uintptr_t>(requests.get())).str());
  return runtime::stream_subscription(std::move(key), session_host_request_body(requests));
}

}  // namespace velbrin::orchestrator
