#pragma once

// One WebSocket connection to a relay broker, shared by live share and the agent bridge: incoming
// messages are collected in an inbox that the owning engine reads, and sealed payloads are
// numbered per kind and framed. Each feature words its own failures.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"
#include "net/websocket_client.h"
#include "relay/identifiers.h"
#include "relay/sealed_payload.h"
#include "relay/sealed_route.h"
#include "relay_link/route_sequences.h"
#include "relay_link/wakeup.h"

namespace velbrin::relay_link {

struct BrokerConnectError {
  bool timed_out = false;
  std::string message;  // the library's text, or why the URL cannot be used
};

using BrokerMessage = net::WebSocketEvent;
// Asked between short slices of a wait, so an engine keeps serving its queues while it waits
// on the broker; false gives the wait up at once.
using KeepWaiting = net::WebSocketClient::KeepWaiting;

class BrokerConnection {
 public:
  BrokerConnection(BrokerConnection&&) noexcept = default;
  BrokerConnection& operator=(BrokerConnection&&) noexcept = default;
  ~BrokerConnection();

  // The next message that arrived, without waiting.
  std::optional<BrokerMessage> next_message();
  // Waits for the next message until the deadline, or until `keep_waiting` says no.
  std::optional<BrokerMessage> wait_message(std::chrono::steady_clock::time_point deadline,
                                            const KeepWaiting& keep_waiting = {});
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
                                                                              SharedWakeup,
                                                                              const KeepWaiting&);
  BrokerConnection(std::shared_ptr<Inbox> inbox, std::unique_ptr<net::WebSocketClient> client)
      : inbox_(std::move(inbox)), client_(std::move(client)) {}

  std::shared_ptr<Inbox> inbox_;
  std::unique_ptr<net::WebSocketClient> client_;
};

// Opens a WebSocket connection to a ws:// or wss:// URL; the caller has applied the broker URL
// policy. `wakeup` (optional) is notified for every incoming message.
expected<BrokerConnection, BrokerConnectError> connect_broker_socket(const std::string& url,
                                                                     std::chrono::milliseconds timeout,
                                                                     SharedWakeup wakeup = {},
                                                                     const KeepWaiting& keep_waiting = {});

// Where sealing a payload stopped.
struct SealFrameError {
  enum class Stage : std::uint8_t { SequenceExhausted, Encrypt, Encode };
  Stage stage = Stage::Encrypt;
  std::string detail;
};

// Takes the next sequence of the payload's kind (spent even when a later step fails: the peers
// only ask for increasing numbers), seals the payload for its route and frames it.
expected<std::vector<std::uint8_t>, SealFrameError> seal_route_frame(
    RouteSequenceTable& table, const relay::RoomKey& key, const relay::ShareId& sid,
    const relay::SenderRole& sender, const relay::RouteMetadata& route, const relay::SealedPayload& payload);

}  // namespace velbrin::relay_link
