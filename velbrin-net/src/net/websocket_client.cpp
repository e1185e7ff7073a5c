/*
 * Opens a connection over TLS or plain TCP and then passes writes and closes straight to it. Both
 * ways fill the same result type, so the code after the choice does not depend on the stream.
 */
#include "net/websocket_client.h"

#include "net/tls_module.h"
#include "net/websocket_connection.h"

namespace velbrin::net {

WebSocketClient::WebSocketClient(std::unique_ptr<WebSocketConnection> connection)
    : connection_(std::move(connection)) {}

// Defined here because the unique_ptr needs the complete WebSocketConnection, which the header
// only declares.
WebSocketClient::~WebSocketClient() = default;

expected<std::unique_ptr<WebSocketClient>, WebSocketConnectError> WebSocketClient::connect(
    const WebSocketEndpoint& endpoint, Inbox inbox, std::chrono::milliseconds timeout,
    const KeepWaiting& keep_waiting) {
  WebSocketConnectResult connected;
  if (endpoint.tls) {
    const expected<TlsConnectEntry, std::string> entry = tls_connect_entry();
    if (!entry) return fail(WebSocketConnectError{false, entry.error()});
    // The request refers to endpoint and keep_waiting without copying them, so it is valid only
    // during this call. The inbox is moved in.
    TlsConnectRequest request{endpoint, std::move(inbox), timeout, keep_waiting};
    (*entry)(request, connected);
  } else {
    connected = connect_plain(endpoint, std::move(inbox), timeout, keep_waiting);
  }
  if (!connected) return fail(std::move(connected.error()));
  // The constructor is private, which rules out make_unique.
  return std::unique_ptr<WebSocketClient>(new WebSocketClient(std::move(*connected)));
}

expected<void, WebSocketWriteError> WebSocketClient::write(WebSocketMessageKind kind,
                                                           std::vector<std::uint8_t> bytes,
                                                           std::chrono::milliseconds timeout) {
  return connection_->write(kind, std::move(bytes), timeout);
}

void WebSocketClient::close() { connection_->close(); }

}  // namespace velbrin::net
