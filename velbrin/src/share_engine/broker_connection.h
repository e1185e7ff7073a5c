#pragma once

// The ways live share writes to its broker connection: bounded writes, control messages and
// sealed payloads numbered per kind, each failure in live share's words. Reading is the owning
// engine's: the connection only collects incoming messages and wakes the engine.

#include <chrono>
#include <string>
#include <vector>

#include "base/expected.h"
#include "relay/control_message.h"
#include "relay_link/broker_socket.h"

namespace velbrin::share_engine {

inline constexpr std::chrono::seconds kBrokerWriteTimeout{5};
inline constexpr std::chrono::seconds kBrokerConnectTimeout{10};
// The whole wait for a handshake answer (host_open, join, probe, host_resume).
inline constexpr std::chrono::seconds kHandshakeTimeout{10};

using relay_link::BrokerConnectError;
using relay_link::BrokerConnection;
using relay_link::BrokerMessage;
using relay_link::connect_broker_socket;
using relay_link::KeepWaiting;
using relay_link::next_sealed_route_sequence;
using relay_link::RouteSequenceTable;
using relay_link::SharedWakeup;
using relay_link::Wakeup;

expected<void, std::string> write_broker_frame(BrokerConnection& connection, net::WebSocketMessageKind kind,
                                               std::vector<std::uint8_t> bytes);
expected<void, std::string> encode_share_control(BrokerConnection& connection,
                                                 const relay::ControlWireV1& control);

struct HostSealContext {
  relay::ShareId sid;
  relay::RoomKey room_key;
};
struct JoinerSealContext {
  relay::ShareId sid;
  relay::ShareId client_id;
  relay::RoomKey room_key;
};

expected<void, std::string> seal_host_payload(BrokerConnection& connection, RouteSequenceTable& table,
                                              const HostSealContext& room, const relay::RouteMetadata& route,
                                              const relay::SealedPayload& payload);
expected<void, std::string> seal_joiner_payload(BrokerConnection& connection, RouteSequenceTable& table,
                                                const JoinerSealContext& joiner,
                                                const relay::RouteMetadata& route,
                                                const relay::SealedPayload& payload);

// Seals without sending: the frame bytes, for callers that test or batch.
expected<std::vector<std::uint8_t>, std::string> seal_frame(
    RouteSequenceTable& table, const relay::RoomKey& key, const relay::ShareId& sid,
    const relay::SenderRole& sender, const relay::RouteMetadata& route, const relay::SealedPayload& payload);

}  // namespace velbrin::share_engine
