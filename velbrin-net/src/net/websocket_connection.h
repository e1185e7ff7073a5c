#pragma once

// What a WebSocket client holds of one open connection, whichever stream it runs over, and the
// entry by which the TLS module opens one. Kept free of Asio and Beast headers.

#include <chrono>
#include <memory>

#include "net/websocket_client.h"

namespace velbrin::net {

class WebSocketConnection {
 public:
  virtual ~WebSocketConnection() = default;
  virtual expected<void, WebSocketWriteError> write(WebSocketMessageKind kind,
                                                    std::vector<std::uint8_t> bytes,
                                                    std::chrono::milliseconds timeout) = 0;
  virtual void close() = 0;
};

using WebSocketConnectResult = expected<std::unique_ptr<WebSocketConnection>, WebSocketConnectError>;

struct TlsConnectRequest {
  const WebSocketEndpoint& endpoint;
  WebSocketClient::Inbox inbox;
  std::chrono::milliseconds timeout;
  const WebSocketClient::KeepWaiting& keep_waiting;
};

// Over plain TCP, in this library.
WebSocketConnectResult connect_plain(const WebSocketEndpoint& endpoint, WebSocketClient::Inbox inbox,
                                     std::chrono::milliseconds timeout,
                                     const WebSocketClient::KeepWaiting& keep_waiting);

// The TLS module's one exported function, looked up by this name once the module is loaded.
using TlsConnectEntry = void (*)(TlsConnectRequest& request, WebSocketConnectResult& result);
inline constexpr const char* kTlsConnectEntry = "velbrin_tls_websocket_connect";

}  // namespace velbrin::net
