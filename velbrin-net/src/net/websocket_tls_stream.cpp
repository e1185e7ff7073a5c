// The WebSocket client's work over TLS streams: the TLS module, loaded with the first TLS
// connection so that the TLS library is neither loaded nor relocated before one is made.
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "net/websocket_stream_ops.h"

namespace velbrin::net {
namespace websocket_detail {

using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// Both settings below must be in place before the handshake, which sends the host name and runs
// the verification. The first failure is returned and nothing is thrown.
template <>
asio::awaitable<boost::system::error_code> secure_stream<TlsStream>(TlsStream& ws,
                                                                    const WebSocketEndpoint& endpoint) {
  auto& tls_stream = ws.next_layer();
  // A server that holds several certificates picks one by this name. The call returns 0 on failure
  // and leaves the reason in OpenSSL's error queue, which is where the returned code comes from.
  if (!SSL_set_tlsext_host_name(tls_stream.native_handle(), endpoint.host.c_str()))
    co_return boost::system::error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category());
  // Chain verification alone would accept a certificate issued for another host; this callback
  // also ties it to `endpoint.host`.
  tls_stream.set_verify_callback(asio::ssl::host_name_verification(endpoint.host));
  auto [tls_error] = co_await tls_stream.async_handshake(asio::ssl::stream_base::client, kTuple);
  co_return tls_error;
}

template <>
bool stream_truncated<TlsStream>(const boost::system::error_code& error) {
  // This is the error a read gives when the peer drops the connection without TLS's closing
  // message.
  return error == asio::ssl::error::stream_truncated;
}

}  // namespace websocket_detail

VELBRIN_WEBSOCKET_STREAM_MEMBERS(TlsStream, asio::ssl::context)

}  // namespace velbrin::net

// C linkage keeps the symbol name unmangled and default visibility exports it, so it can be looked
// up by name in the loaded module.
extern "C" __attribute__((visibility("default"))) void velbrin_tls_websocket_connect(
    velbrin::net::TlsConnectRequest& request, velbrin::net::WebSocketConnectResult& result) {
  namespace net = velbrin::net;
  namespace ssl = boost::asio::ssl;
  ssl::context tls{ssl::context::tls_client};
  boost::system::error_code error;
  tls.set_default_verify_paths(error);
  if (error) {
    result = velbrin::fail(net::WebSocketConnectError{false, error.message()});
    return;
  }
  // Without this a client context accepts whatever certificate the peer shows. It is set before
  // the context is moved into the connection.
  tls.set_verify_mode(ssl::verify_peer);
  result = net::start_connection(std::make_unique<net::StreamConnection<net::TlsStream, ssl::context>>(
                                     std::move(request.inbox), std::move(tls)),
                                 request.endpoint, request.timeout, request.keep_waiting);
}
