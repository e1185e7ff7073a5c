#pragma once

// The connection's work on one stream type (resolve, connect, TLS and upgrade handshakes, the read
// loop, queued writes, the closing handshake), instantiated by websocket_plain_stream.cpp and
// websocket_tls_stream.cpp.

#include "net/websocket_client_impl.h"

namespace velbrin::net {
namespace websocket_detail {

inline std::string host_header(const WebSocketEndpoint& endpoint) {
  const bool ipv6 = endpoint.host.find(':') != std::string::npos;
  return (ipv6 ? "[" + endpoint.host + "]" : endpoint.host) + ":" + endpoint.port;
}

}  // namespace websocket_detail

template <class Stream>
asio::awaitable<boost::system::error_code> WebSocketClient::Impl::open(Stream& ws,
                                                                       WebSocketEndpoint endpoint) {
  tcp::resolver resolver(ioc);
  auto [resolve_error, results] = co_await resolver.async_resolve(endpoint.host, endpoint.port, kTuple);
  if (resolve_error) co_return resolve_error;
  auto [connect_error, ignored] = co_await beast::get_lowest_layer(ws).async_connect(results, kTuple);
  if (connect_error) co_return connect_error;
  beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true));
  if constexpr (std::is_same_v<Stream, TlsStream>) {
    auto& tls_stream = ws.next_layer();
    if (!SSL_set_tlsext_host_name(tls_stream.native_handle(), endpoint.host.c_str()))
      co_return boost::system::error_code(static_cast<int>(::ERR_get_error()),
                                          asio::error::get_ssl_category());
    tls_stream.set_verify_callback(asio::ssl::host_name_verification(endpoint.host));
    auto [tls_error] = co_await tls_stream.async_handshake(asio::ssl::stream_base::client, kTuple);
    if (tls_error) co_return tls_error;
  }
  auto [upgrade_error] = co_await ws.async_handshake(host_header(endpoint), endpoint.target, kTuple);
  co_return upgrade_error;
}

template <class Stream>
asio::awaitable<void> WebSocketClient::Impl::read_loop(Stream& ws) {
  for (;;) {
    beast::flat_buffer buffer;
    auto [error, size] = co_await ws.async_read(buffer, kTuple);
    if (error) {
      if (error == websocket::error::closed)
        finish(WebSocketEvent{WebSocketEvent::Kind::Closed, {}, {}});
      else
        finish(WebSocketEvent{WebSocketEvent::Kind::Failed,
                              {},
                              error.message(),
                              error == asio::error::eof || error == asio::ssl::error::stream_truncated});
      co_return;
    }
    if (ended) co_return;
    const auto* begin = static_cast<const std::uint8_t*>(buffer.cdata().data());
    inbox(WebSocketEvent{ws.got_text() ? WebSocketEvent::Kind::Text : WebSocketEvent::Kind::Binary,
                         std::vector<std::uint8_t>(begin, begin + size),
                         {}});
  }
}

template <class Stream>
asio::awaitable<void> WebSocketClient::Impl::drain_writes(Stream& ws) {
  while (!writes.empty()) {
    auto pending = writes.front();
    writes.pop_front();
    ws.binary(pending->kind == WebSocketMessageKind::Binary);
    auto [error, size] = co_await ws.async_write(asio::buffer(pending->bytes), kTuple);
    if (error) {
      pending->done.set_value(fail(error.message()));
      for (auto& rest : writes) rest->done.set_value(fail(error.message()));
      writes.clear();
      break;
    }
    pending->done.set_value({});
  }
  writing = false;
}

template <class Stream>
void WebSocketClient::Impl::start_close(Stream& ws) {
  ws.async_close(websocket::close_code::normal, [](boost::system::error_code) {});
}

// Every member the client calls for one stream type.
#define VELBRIN_WEBSOCKET_STREAM_MEMBERS(Stream)                                           \
  template asio::awaitable<boost::system::error_code> WebSocketClient::Impl::open<Stream>( \
      Stream&, WebSocketEndpoint);                                                         \
  template asio::awaitable<void> WebSocketClient::Impl::read_loop<Stream>(Stream&);        \
  template asio::awaitable<void> WebSocketClient::Impl::drain_writes<Stream>(Stream&);     \
  template void WebSocketClient::Impl::start_close<Stream>(Stream&);

}  // namespace velbrin::net
