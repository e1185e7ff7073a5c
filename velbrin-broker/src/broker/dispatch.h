#pragma once

// What the broker does with each message a connection sends: control messages are parsed,
// version- and rate-checked and handled; sealed frames go to the relay.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "broker/delivery.h"

namespace velbrin::broker {

enum class DispatchVerdict : std::uint8_t { Keep, Authenticated, End };

struct DispatchResult {
  DispatchVerdict verdict = DispatchVerdict::Keep;
  // Set for a protocol violation: the connection writes "error" {code} and a Close, then ends.
  std::optional<ControlErrorCode> violation;
};

DispatchResult dispatch_text(BrokerShared& shared, std::uint64_t conn_id, const IpAddress& source,
                             std::string_view text);
// The receivers of a relayed frame are woken when `wakes` is released.
DispatchResult dispatch_binary(BrokerShared& shared, std::uint64_t conn_id, std::vector<std::uint8_t> payload,
                               WakeBatch& wakes);
// A WebSocket Ping or Pong refreshes the connection's room.
void refresh_connection(BrokerShared& shared, std::uint64_t conn_id);
HandlerOutcome handle_control_message(BrokerShared& shared, std::uint64_t conn_id, const IpAddress& source,
                                      relay::ControlWireV1 message);

}  // namespace velbrin::broker
