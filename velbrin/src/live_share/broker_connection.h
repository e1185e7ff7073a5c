#pragma once

// The connection to a relay broker and the ways live share writes to it: bounded writes,
// control messages and sealed payloads numbered per kind. Reading is the owning engine's: the
// connection only collects incoming messages and wakes the engine.

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/expected.h"
#include "live_share/route_sequences.h"
#include "live_share/wakeup.h"
#include "net/websocket_client.h"
#include "relay/control_message.h"
#include "relay/identifiers.h"
#include "relay/sealed_payload.h"
#include "relay/sealed_route.h"

namespace velbrin::live_share {

inline constexpr std::chrono::seconds kBrokerWriteTimeout{5};
inline constexpr std::chrono::seconds kBrokerConnectTimeout{10};
// The whole wait for a handshake answer (host_open, join, probe, host_resume).
inline constexpr std::chrono::seconds kHandshakeTimeout{10};

struct BrokerConnectError {
  bool timed_out = false;
  std::string message;  // the library's text, or why the URL cannot be used
};

using BrokerMessage = net::WebSocketEvent;

class BrokerConnection {
 public:
  BrokerConnection(BrokerConnection&&) noexcept = default;
  BrokerConnection& operator=(BrokerConnection&&) noexcept = default;
  ~BrokerConnection();

  // The next message that arrived, without waiting.
  std::optional<BrokerMessage> next_message();
  // Waits for the next message until the deadline.
  std::optional<BrokerMessage> wait_message(std::chrono::steady_clock::time_point deadline);
  net::WebSocketClient& socket() { return *client_; }

  struct Inbox {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<BrokerMessage> messages;
    SharedWakeup wakeup;
  };

 private:
  friend expected<BrokerConnection, BrokerConnectError> connect_broker_socket(const std::string&,
                                                                              std::chrono::milliseconds,
                                                                              SharedWakeup);
  BrokerConnection(std::shared_ptr<Inbox> inbox, std::unique_ptr<net::WebSocketClient> client)
      : inbox_(std::move(inbox)), client_(std::move(client)) {}

  std::shared_ptr<Inbox> inbox_;
  std::unique_ptr<net::WebSocketClient> client_;
};

// Opens a WebSocket connection to a ws:// or wss:// URL; the caller has applied the broker URL
// policy. `wakeup` (optional) is notified for every incoming message.
expected<BrokerConnection, BrokerConnectError> connect_broker_socket(const std::string& url,
                                                                     std::chrono::milliseconds timeout,
                                                                     SharedWakeup wakeup = {});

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

}  // namespace velbrin::live_share
