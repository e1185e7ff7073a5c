#pragma once

// The inside of a WebSocket client connection, shared by the files that compile it (the plain
// streams here, the TLS streams in the TLS module): the connection's state and the stream types it
// runs over. Not for use outside velbrin-net.

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <future>
#include <optional>
#include <thread>
#include <type_traits>
#include <variant>

#include "net/websocket_connection.h"

namespace velbrin::net {
namespace websocket_detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using PlainStream = websocket::stream<beast::tcp_stream>;
inline constexpr auto kTuple = asio::as_tuple(asio::use_awaitable);

struct PendingWrite {
  WebSocketMessageKind kind;
  std::vector<std::uint8_t> bytes;
  std::promise<expected<void, std::string>> done;
};

// What a stream type adds between the TCP connect and the upgrade (the TLS handshake), and whether
// an error of its own means the peer ended the stream without a close; specialised by each file
// that compiles a stream type.
template <class Stream>
asio::awaitable<boost::system::error_code> secure_stream(Stream& ws, const WebSocketEndpoint& endpoint);
template <class Stream>
bool stream_truncated(const boost::system::error_code& error);

}  // namespace websocket_detail

using namespace websocket_detail;

// The connection's I/O state, the same for every stream type.
struct WebSocketSession {
  explicit WebSocketSession(WebSocketClient::Inbox receiver) : inbox(std::move(receiver)) {}

  asio::io_context ioc;
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(ioc);
  WebSocketClient::Inbox inbox;
  std::deque<std::shared_ptr<PendingWrite>> writes;
  bool writing = false;
  bool ended = false;
  std::thread thread;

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
};

// One connection over `Stream`; `Context` is what the stream is built on besides the I/O context
// (the TLS settings), kept until the stream is gone.
template <class Stream, class Context = std::monostate>
class StreamConnection final : public WebSocketConnection {
 public:
  StreamConnection(WebSocketClient::Inbox inbox, Context stream_context)
      : session(std::move(inbox)), context(std::move(stream_context)) {
    if constexpr (std::is_same_v<Context, std::monostate>)
      ws.emplace(session.ioc);
    else
      ws.emplace(session.ioc, context);
  }

  ~StreamConnection() override {
    asio::post(session.ioc, [this] {
      session.ended = true;
      boost::system::error_code ignored;
      beast::get_lowest_layer(*ws).socket().close(ignored);
    });
    session.work.reset();
    if (session.thread.joinable()) session.thread.join();
  }

  expected<void, WebSocketWriteError> write(WebSocketMessageKind kind, std::vector<std::uint8_t> bytes,
                                            std::chrono::milliseconds timeout) override;
  void close() override {
    asio::post(session.ioc, [this] {
      if (!session.ended) session.start_close(*ws);
    });
  }

  // Declared first: destroyed last, after the stream that uses it.
  WebSocketSession session;
  Context context;
  std::optional<Stream> ws;
};

// Opens the connection and waits for the upgrade, giving up at `timeout` or when `keep_waiting`
// says so; the connection's thread runs from here on.
template <class Stream, class Context>
WebSocketConnectResult start_connection(std::unique_ptr<StreamConnection<Stream, Context>> connection,
                                        const WebSocketEndpoint& endpoint, std::chrono::milliseconds timeout,
                                        const WebSocketClient::KeepWaiting& keep_waiting);

}  // namespace velbrin::net
