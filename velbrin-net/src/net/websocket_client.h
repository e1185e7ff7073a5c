#pragma once

// A client WebSocket connection (plain or TLS) with its own I/O thread. Incoming messages are
// handed to the owner's inbox callback on that thread; writes are awaited by the caller with a
// bounded wait. TLS peers are verified against the system's trusted roots and the host name; the
// TLS library is loaded with the first TLS connection, never at start.
// Kept free of Asio and Beast headers.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/expected.h"

namespace velbrin::net {

class WebSocketConnection;

struct WebSocketEndpoint {
  bool tls = false;
  std::string host;  // name or address; IPv6 without brackets
  std::string port;
  std::string target = "/";  // path and query of the upgrade request
};

enum class WebSocketMessageKind : std::uint8_t { Text, Binary };

struct WebSocketEvent {
  enum class Kind : std::uint8_t { Text, Binary, Closed, Failed };
  Kind kind = Kind::Failed;
  std::vector<std::uint8_t> data;  // message bytes
  std::string error;               // the library's text for Failed
  bool end_of_stream = false;      // Failed because the peer ended the stream without a close
};

struct WebSocketConnectError {
  bool timed_out = false;
  std::string message;  // the library's text when not timed out
};

struct WebSocketWriteError {
  bool timed_out = false;
  std::string message;
};

class WebSocketClient {
 public:
  // Called on the connection's thread, once per message and once at the end (Closed or Failed).
  // It must not destroy the client.
  using Inbox = std::function<void(WebSocketEvent)>;

  // Asked between short slices of the connect's wait; false gives the connect up at once.
  using KeepWaiting = std::function<bool()>;

  static expected<std::unique_ptr<WebSocketClient>, WebSocketConnectError> connect(
      const WebSocketEndpoint& endpoint, Inbox inbox, std::chrono::milliseconds timeout,
      const KeepWaiting& keep_waiting = {});

  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // Sends one message and waits until it has been handed to the socket or the wait ends; a
  // timed-out write may still leave later, ahead of any write that follows it.
  expected<void, WebSocketWriteError> write(WebSocketMessageKind kind, std::vector<std::uint8_t> bytes,
                                            std::chrono::milliseconds timeout);
  // Starts the closing handshake; the inbox then sees Closed.
  void close();

 private:
  explicit WebSocketClient(std::unique_ptr<WebSocketConnection> connection);
  std::unique_ptr<WebSocketConnection> connection_;
};

}  // namespace velbrin::net
