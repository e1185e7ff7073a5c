// The WebSocket client's work over plain TCP streams.
#include "net/websocket_stream_ops.h"

namespace velbrin::net {
namespace websocket_detail {

// Plain TCP has no handshake of its own. The empty error code tests as false, so open() goes on to
// the upgrade.
template <>
asio::awaitable<boost::system::error_code> secure_stream<PlainStream>(PlainStream&,
                                                                      const WebSocketEndpoint&) {
  co_return boost::system::error_code{};
}

// A plain stream's end arrives as asio::error::eof, which read_loop checks itself.
template <>
bool stream_truncated<PlainStream>(const boost::system::error_code&) {
  return false;
}

}  // namespace websocket_detail

// Placed after the two specialisations, which must be declared before the instantiation uses them.
VELBRIN_WEBSOCKET_STREAM_MEMBERS(PlainStream, std::monostate)

WebSocketConnectResult connect_plain(const WebSocketEndpoint& endpoint, WebSocketClient::Inbox inbox,
                                     std::chrono::milliseconds timeout,
                                     const WebSocketClient::KeepWaiting& keep_waiting) {
  // The monostate context makes StreamConnection build its stream from the I/O context alone.
  return start_connection(std::make_unique<StreamConnection<PlainStream>>(std::move(inbox), std::monostate{}),
                          endpoint, timeout, keep_waiting);
}

}  // namespace velbrin::net
