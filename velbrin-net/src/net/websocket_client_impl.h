#pragma once

// The inside of a WebSocket client connection, shared by the files that compile it: the
// connection's state and the stream types it runs over. Not for use outside velbrin-net.

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <future>
#include <optional>
#include <thread>
#include <type_traits>

#include "net/websocket_client.h"

namespace velbrin::net {
namespace websocket_detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
inline constexpr auto kTuple = asio::as_tuple(asio::use_awaitable);

struct PendingWrite {
  WebSocketMessageKind kind;
  std::vector<std::uint8_t> bytes;
  std::promise<expected<void, std::string>> done;
};

}  // namespace websocket_detail

using namespace websocket_detail;

struct WebSocketClient::Impl {
  explicit Impl(Inbox receiver) : inbox(std::move(receiver)) {}

  // Declared first: destroyed last, after every stream that uses it.
  asio::io_context ioc;
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(ioc);
  asio::ssl::context tls{asio::ssl::context::tls_client};
  std::optional<PlainStream> plain;
  std::optional<TlsStream> secure;
  Inbox inbox;
  std::deque<std::shared_ptr<PendingWrite>> writes;
  bool writing = false;
  bool ended = false;
  std::thread thread;

  template <class F>
  void with_stream(F&& use) {
    if (secure)
      use(*secure);
    else
      use(*plain);
  }

  void finish(WebSocketEvent event) {
    if (ended) return;
    ended = true;
    for (auto& pending : writes) pending->done.set_value(fail(std::string("connection is closed")));
    writes.clear();
    inbox(std::move(event));
  }

  // Defined in websocket_stream_ops.h and compiled once per stream type (websocket_plain_stream.cpp,
  // websocket_tls_stream.cpp): each instantiates Beast's whole read, write and handshake chain.
  template <class Stream>
  asio::awaitable<boost::system::error_code> open(Stream& ws, WebSocketEndpoint endpoint);
  template <class Stream>
  asio::awaitable<void> read_loop(Stream& ws);
  template <class Stream>
  asio::awaitable<void> drain_writes(Stream& ws);
  template <class Stream>
  void start_close(Stream& ws);

  void shut_down() {
    ended = true;
    boost::system::error_code ignored;
    with_stream([&](auto& ws) { beast::get_lowest_layer(ws).socket().close(ignored); });
  }
};

}  // namespace velbrin::net
