#pragma once

// Test and benchmark support: a broker running on a loopback port in a thread of its own, and
// blocking WebSocket and HTTP clients that talk to it. Kept free of Asio and Beast headers.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "broker/service.h"
#include "relay/control_message.h"
#include "relay/sealed_frame.h"

namespace velbrin::broker::testing {

using namespace std::chrono_literals;

// A broker on 127.0.0.1 with an OS-chosen port and a loopback metrics listener.
class RunningBroker {
 public:
  explicit RunningBroker(const std::function<void(BrokerConfig&)>& tweak = {});
  ~RunningBroker();

  std::uint16_t port() const { return port_; }
  std::uint16_t metrics_port() const { return metrics_port_; }
  // Stops the broker and returns serve_broker's result.
  expected<void, BrokerServeError> stop();

 private:
  std::uint16_t port_ = 0;
  std::uint16_t metrics_port_ = 0;
  std::optional<BrokerStopSource> stop_;
  std::thread thread_;
  std::optional<expected<void, BrokerServeError>> result_;
};

struct WsMessage {
  enum class Kind { Text, Binary, Closed, Failed };
  Kind kind = Kind::Failed;
  std::string text;
  std::vector<std::uint8_t> bytes;
};

class WsClient {
 public:
  struct Options {
    std::vector<std::pair<std::string, std::string>> headers;
    int receive_buffer = 0;  // SO_RCVBUF before connecting; 0 keeps the default
    std::string source;      // local IPv4 address to connect from (any 127.x); empty: the system's choice
  };
  // Connects and upgrades; none when the upgrade is refused.
  static std::unique_ptr<WsClient> connect(std::uint16_t port, const Options& options);
  static std::unique_ptr<WsClient> connect(std::uint16_t port) { return connect(port, Options{}); }
  ~WsClient();

  bool send_text(const std::string& text);
  bool send_control(const relay::ControlWireV1& message);
  bool send_binary(const std::vector<std::uint8_t>& bytes);
  // Frames the messages itself and sends them with one socket write, so that the broker finds
  // them all in one read.
  bool send_binary_together(std::span<const std::vector<std::uint8_t>> messages);
  bool send_ping(const std::string& payload);
  // Waits up to the time-out for the next message.
  WsMessage read(std::chrono::milliseconds timeout = 15s);
  // Blocks without a time-out for the next message (benchmarks: no per-read timer).
  WsMessage read_blocking();
  // The next binary message; control messages before it are skipped.
  WsMessage read_frame(std::chrono::milliseconds timeout = 15s);
  // The next message as a control message; fails the test when it is anything else.
  relay::ControlWireV1 read_control(std::chrono::milliseconds timeout = 15s);
  // Reads until a control message of type T arrives (other messages and frames are skipped).
  template <class T>
  T expect(std::chrono::milliseconds timeout = 15s);
  std::string last_pong() const;
  void close();

  struct Impl;

 private:
  explicit WsClient(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

struct HttpReply {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string header(std::string_view name) const;
};

HttpReply http_request(std::uint16_t port, const std::string& raw_request);
HttpReply http_get(std::uint16_t port, const std::string& target, const std::string& method = "GET");
// One sample of the metrics text, e.g. `broker_rooms_open` or
// `broker_join_reject_total{code="rate_limited"}`.
std::uint64_t metric_value(std::uint16_t metrics_port, const std::string& series);
// Polls the metric until it reaches at least the value or the time-out passes.
bool wait_for_metric(std::uint16_t metrics_port, const std::string& series, std::uint64_t at_least,
                     std::chrono::milliseconds timeout = 15s);

// Redirects standard error to a file for the life of the object, to read the event log.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  std::vector<std::string> lines() const;
  // Waits until a line containing every fragment has been written.
  bool wait_for(const std::vector<std::string>& fragments, std::chrono::milliseconds timeout = 15s) const;

 private:
  int saved_ = -1;
  std::string path_;
};

// Appends one final client frame of the opcode (0x2 binary, 0x9 ping, ...), masked eight bytes at
// a time: the benchmarks send through this, and a byte loop would cost the client more than the
// broker spends on the frame.
void append_masked_frame(std::uint8_t opcode, std::span<const std::uint8_t> payload,
                         std::vector<std::uint8_t>& wire);

// Sealed frames with a route and an opaque ciphertext of the given length.
std::vector<std::uint8_t> sealed_frame(const relay::ShareId& sid, const relay::SenderRole& sender,
                                       std::uint64_t sequence, const relay::RouteMetadata& metadata,
                                       std::size_t ciphertext_len = 32);

// A room with its host connection.
struct OpenedRoom {
  std::unique_ptr<WsClient> host;
  relay::ShareId sid;
  relay::ShareToken token;
  relay::ShareToken resume_token;
};
OpenedRoom open_room(std::uint16_t port, bool allow_input = true, bool bridge = false);

struct JoinedClient {
  std::unique_ptr<WsClient> ws;
  relay::ShareId client_id;
};
// Joins and returns once join_ok arrived; none when the broker refused.
std::optional<JoinedClient> join_room(std::uint16_t port, const OpenedRoom& room, bool bridge = false,
                                      const WsClient::Options& options = {});

template <class T>
T WsClient::expect(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw std::runtime_error("expected control message did not arrive");
    auto message = read(left);
    if (message.kind == WsMessage::Kind::Binary) continue;
    if (message.kind != WsMessage::Kind::Text)
      throw std::runtime_error("connection ended before the control message");
    auto parsed = relay::parse_control_message(message.text);
    if (!parsed) throw std::runtime_error("unparsable control message: " + message.text);
    if (auto* wanted = std::get_if<T>(&*parsed)) return *wanted;
  }
}

}  // namespace velbrin::broker::testing
