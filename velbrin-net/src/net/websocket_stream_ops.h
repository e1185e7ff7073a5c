/*
 * Runs one connection as coroutines on a single I/O thread. start_connection spawns open(), starts
 * the thread and waits for the outcome; on success read_loop is already running by then. Callers
 * on other threads reach the write queue by posting to the I/O context, so the session's queue and
 * flags need no lock. A write then waits on a future that drain_writes fulfils.
 */
#pragma once

// The connection's work on one stream type (resolve, connect, TLS and upgrade handshakes, the read
// loop, queued writes, the closing handshake, the wait for the upgrade), instantiated by
// websocket_plain_stream.cpp and websocket_tls_stream.cpp.

#include "net/websocket_client_impl.h"

namespace velbrin::net {
namespace websocket_detail {

// A colon in the host marks an IPv6 address, which needs brackets to keep it apart from the port:
// "::1" and "8080" give "[::1]:8080", while "broker" gives "broker:8080".
inline std::string host_header(const WebSocketEndpoint& endpoint) {
  const bool ipv6 = endpoint.host.find(':') != std::string::npos;
  return (ipv6 ? "[" + endpoint.host + "]" : endpoint.host) + ":" + endpoint.port;
}

}  // namespace websocket_detail

// Each step needs the one before it, and the first error ends the sequence. The endpoint is taken
// by value so that it lives in the coroutine's frame across every suspension.
template <class Stream>
asio::awaitable<boost::system::error_code> WebSocketSession::open(Stream& ws, WebSocketEndpoint endpoint) {
  tcp::resolver resolver(ioc);
  auto [resolve_error, results] = co_await resolver.async_resolve(endpoint.host, endpoint.port, kTuple);
  if (resolve_error) co_return resolve_error;
  auto [connect_error, ignored] = co_await beast::get_lowest_layer(ws).async_connect(results, kTuple);
  if (connect_error) co_return connect_error;
  // Switches off Nagle's algorithm, so small messages are not held back to be merged.
  beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true));
  if (auto secure_error = co_await secure_stream(ws, endpoint)) co_return secure_error;
  auto [upgrade_error] = co_await ws.async_handshake(host_header(endpoint), endpoint.target, kTuple);
  co_return upgrade_error;
}

template <class Stream>
asio::awaitable<void> WebSocketSession::read_loop(Stream& ws) {
  for (;;) {
    // A fresh buffer for each turn, since async_read appends one whole message to what the buffer
    // holds.
    beast::flat_buffer buffer;
    auto [error, size] = co_await ws.async_read(buffer, kTuple);
    if (error) {
      if (error == websocket::error::closed)
        finish(WebSocketEvent{WebSocketEvent::Kind::Closed, {}, {}});
      else
        finish(WebSocketEvent{WebSocketEvent::Kind::Failed,
                              {},
                              error.message(),
                              error == asio::error::eof || stream_truncated<Stream>(error)});
      co_return;
    }
    // The connection's destructor may have set ended while the read was suspended; the inbox must
    // not be called after that.
    if (ended) co_return;
    // A flat_buffer is contiguous, so one pointer and the size cover the message. The bytes are
    // copied because the buffer ends with this turn.
    const auto* begin = static_cast<const std::uint8_t*>(buffer.cdata().data());
    // The inbox runs on the I/O thread, so reads and writes of this connection stand still until
    // it returns.
    inbox(WebSocketEvent{ws.got_text() ? WebSocketEvent::Kind::Text : WebSocketEvent::Kind::Binary,
                         std::vector<std::uint8_t>(begin, begin + size),
                         {}});
  }
}

// Sends one message after another, because Beast allows only one async_write at a time on a
// stream.
template <class Stream>
asio::awaitable<void> WebSocketSession::drain_writes(Stream& ws) {
  while (!writes.empty()) {
    auto pending = writes.front();
    // Taken off the queue before the suspension: finish() fails everything still queued, and a
    // promise may be set only once. The local pointer keeps the bytes alive during the write.
    writes.pop_front();
    ws.binary(pending->kind == WebSocketMessageKind::Binary);
    auto [error, size] = co_await ws.async_write(asio::buffer(pending->bytes), kTuple);
    if (error) {
      pending->done.set_value(fail(error.message()));
      // After a failed write the queued messages get the same error and are not tried.
      for (auto& rest : writes) rest->done.set_value(fail(error.message()));
      writes.clear();
      break;
    }
    pending->done.set_value({});
  }
  // There is no suspension between finding the queue empty and this line, so a posted write cannot
  // slip in between and be left without a drain.
  writing = false;
}

// The result is ignored here; the inbox learns of the end from read_loop, whose read then fails.
template <class Stream>
void WebSocketSession::start_close(Stream& ws) {
  ws.async_close(websocket::close_code::normal, [](boost::system::error_code) {});
}

// Must be called from a thread other than the connection's own, because it blocks until that
// thread has done the sending.
template <class Stream, class Context>
expected<void, WebSocketWriteError> StreamConnection<Stream, Context>::write(
    WebSocketMessageKind kind, std::vector<std::uint8_t> bytes, std::chrono::milliseconds timeout) {
  // Shared between caller and queue, so the entry and its bytes survive a caller that has stopped
  // waiting.
  auto pending = std::make_shared<PendingWrite>(PendingWrite{kind, std::move(bytes), {}});
  auto done = pending->done.get_future();
  asio::post(session.ioc, [this, pending] {
    if (session.ended) {
      pending->done.set_value(fail(std::string("connection is closed")));
      return;
    }
    session.writes.push_back(pending);
    // The running drain will reach the entry just queued; a second one would overlap its write.
    if (session.writing) return;
    session.writing = true;
    asio::co_spawn(session.ioc, session.drain_writes(*ws), asio::detached);
  });
  // Running out of time cancels nothing, so the message stays in the queue.
  if (done.wait_for(timeout) != std::future_status::ready) return fail(WebSocketWriteError{true, {}});
  auto result = done.get();
  if (!result) return fail(WebSocketWriteError{false, result.error()});
  return {};
}

template <class Stream, class Context>
WebSocketConnectResult start_connection(std::unique_ptr<StreamConnection<Stream, Context>> connection,
                                        const WebSocketEndpoint& endpoint, std::chrono::milliseconds timeout,
                                        const WebSocketClient::KeepWaiting& keep_waiting) {
  constexpr std::chrono::milliseconds kWaitSlice{20};
  WebSocketSession& session = connection->session;
  Stream& ws = *connection->ws;
  // Shared with the completion handler, which may still set it after a timeout, when this
  // function's locals are gone but the connection is not yet destroyed.
  auto outcome = std::make_shared<std::promise<boost::system::error_code>>();
  auto opened = outcome->get_future();
  asio::co_spawn(session.ioc, session.open(ws, endpoint),
                 [&session, &ws, outcome](std::exception_ptr failure, boost::system::error_code error) {
                   // An exception from the coroutine becomes an ordinary error code, so the
                   // waiting side gets an answer in this case too.
                   if (failure) error = asio::error::fault;
                   // Reading starts before success is reported, so the inbox may receive messages
                   // before connect returns.
                   if (!error && !session.ended)
                     asio::co_spawn(session.ioc, session.read_loop(ws), asio::detached);
                   outcome->set_value(error);
                 });
  // Started after the spawn, so its first work is waiting. The work guard keeps run() from
  // returning when the connection is idle.
  session.thread = std::thread([&session] { session.ioc.run(); });
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // With a callback the wait is cut into slices: a timeout of 50 ms wakes at about 20, 40 and 50
    // ms. Without one it is a single wait to the deadline.
    const auto until =
        keep_waiting ? std::min(deadline, std::chrono::steady_clock::now() + kWaitSlice) : deadline;
    if (opened.wait_until(until) == std::future_status::ready) break;
    // Tested before keep_waiting is called: an empty callback waits the full time, so it always
    // returns here and is never invoked.
    if (std::chrono::steady_clock::now() >= deadline) return fail(WebSocketConnectError{true, {}});
    // Dropping the connection cancels the connect still under way.
    if (!keep_waiting()) return fail(WebSocketConnectError{false, "the connect was given up"});
  }
  if (const auto error = opened.get()) return fail(WebSocketConnectError{false, error.message()});
  return connection;
}

// Every member the client calls for one stream type.
#define VELBRIN_WEBSOCKET_STREAM_MEMBERS(Stream, Context)                                                \
  template asio::awaitable<boost::system::error_code> WebSocketSession::open<Stream>(Stream&,            \
                                                                                     WebSocketEndpoint); \
  template asio::awaitable<void> WebSocketSession::read_loop<Stream>(Stream&);                           \
  template asio::awaitable<void> WebSocketSession::drain_writes<Stream>(Stream&);                        \
  template void WebSocketSession::start_close<Stream>(Stream&);                                          \
  template class StreamConnection<Stream, Context>;                                                      \
  template WebSocketConnectResult start_connection<Stream, Context>(                                     \
      std::unique_ptr<StreamConnection<Stream, Context>>, const WebSocketEndpoint&,                      \
      std::chrono::milliseconds, const WebSocketClient::KeepWaiting&);

}  // namespace velbrin::net
