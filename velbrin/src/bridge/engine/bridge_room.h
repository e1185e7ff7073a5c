#pragma once

// The agent bridge's room on a relay broker, for both ends: the host opens the room and hands out
// its invite, the executor joins with it. Every bridge payload is sealed under the room key and
// numbered per kind, so the broker only carries it; everything that arrives becomes one stream
// of bridge events per end. A waiting end pings the broker every 500 ms of silence.
//
// An end never polls: it reads what has arrived without waiting, then sleeps on its link's wakeup,
// which every arriving message tells, and so does any other thread with news for the end (a
// finished worker, a cancel, a stop), until the next idle ping is due.
//
// A bridge is owned by one thread, which calls one operation at a time. The host's calls share
// theirs: one thread at a time reads while requests are sealed and sent on others under one lock;
// the two touch different parts of the link (the connection's writes are safe from any thread).

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <variant>

#include "base/expected.h"
#include "relay/bridge_records.h"
#include "relay/control_message.h"
#include "relay/identifiers.h"
#include "relay/invite.h"
#include "relay/sealed_route.h"
#include "relay_link/broker_socket.h"

namespace velbrin::bridge {

inline constexpr std::chrono::seconds kBridgeConnectTimeout{10};
inline constexpr std::chrono::milliseconds kBridgeIdlePing{500};
inline constexpr std::uint16_t kBridgeProtocolVersion = 9;

using Clock = std::chrono::steady_clock;

// A broker connection with its idle-ping clock, both route sequence tables and the wakeup its
// messages tell.
struct BridgeLink {
  relay_link::BrokerConnection connection;
  Clock::time_point idle_deadline;
  relay_link::RouteSequenceTable outbound;
  relay::RouteSequenceMap inbound;
  relay_link::SharedWakeup wakeup;
};

struct HostBridge {
  BridgeLink link;
  std::deque<relay_link::BrokerMessage> held;  // arrived during a probe, read before the socket
  relay::ShareId room_id;
  relay::RoomKey room_key;
  std::optional<relay::ShareId> joined_client;  // cleared when it leaves
  relay::Invite invite;
};

namespace event {
struct Capabilities {
  relay::BridgeCapabilitySet set;
  relay::ShareId sender;
};
struct ExecuteRequest {
  relay::BridgeExecuteCommand request;
};
struct FileRequest {
  relay::BridgeOperationRequest request;
};
struct ExecutionEvent {
  relay::BridgeCommandEvent event;
  relay::ShareId sender;
};
struct FileResult {
  relay::BridgeOperationEvent result;
  relay::ShareId sender;
};
struct Closed {
  std::string text;  // "room closed: <reason>" or "Broker disconnected"
};
struct CancelRequest {
  relay::BridgeCancelCall call;
};
// The broker's notice that a joined client left the room (host only).
struct ClientLeft {
  relay::ShareId client;
};
}  // namespace event

using BridgeEvent =
    std::variant<event::Capabilities, event::ExecuteRequest, event::FileRequest, event::ExecutionEvent,
                 event::FileResult, event::Closed, event::CancelRequest, event::ClientLeft>;

struct ExecutorBridge {
  BridgeLink link;
  relay::ShareId room_id;
  relay::ShareId client_id;
  relay::RoomKey room_key;
  std::deque<BridgeEvent> held;  // arrived while a command ran, read before the socket
};

expected<HostBridge, std::string> create_bridge_room(const std::string& broker_url, bool allow_loopback);
expected<ExecutorBridge, std::string> join_bridge_room(const relay::Invite& invite);

// The next broker message; none when `until` passes first.
expected<std::optional<relay_link::BrokerMessage>, std::string> read_broker_message(
    BridgeLink& link, std::optional<Clock::time_point> until = std::nullopt);
expected<void, std::string> send_broker_control(BridgeLink& link, const relay::ControlWireV1& control);
// Sleeps until the link's wakeup is told something or the idle ping is due.
void wait_for_link(const BridgeLink& link);

// Host: kinds BridgeExecuteRequest, BridgeFileRequest and BridgeCancelRequest, addressed to the
// joined client.
expected<void, std::string> seal_bridge_request(HostBridge& bridge, const relay::SealedPayload& payload);
// Executor: kinds BridgeCapabilities, BridgeExecutionEvent and BridgeExecutionReport.
expected<void, std::string> seal_bridge_event(ExecutorBridge& bridge, const relay::SealedPayload& payload);

expected<BridgeEvent, std::string> next_host_bridge_event(HostBridge& bridge);
// As above; none when `until` passes first.
expected<std::optional<BridgeEvent>, std::string> next_host_bridge_event_until(HostBridge& bridge,
                                                                               Clock::time_point until);
expected<BridgeEvent, std::string> next_executor_bridge_event(ExecutorBridge& bridge);
// As above; none when `until` passes first.
expected<std::optional<BridgeEvent>, std::string> next_executor_bridge_event_until(ExecutorBridge& bridge,
                                                                                   Clock::time_point until);

// A ping round trip: true while the room is alive.
expected<bool, std::string> probe_bridge_room(HostBridge& bridge);
expected<void, std::string> close_bridge_room(HostBridge& bridge);

}  // namespace velbrin::bridge
