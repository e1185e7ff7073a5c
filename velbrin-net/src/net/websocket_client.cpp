#include "net/websocket_client.h"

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

namespace velbrin::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
constexpr auto kTuple = asio::as_tuple(asio::use_awaitable);

struct PendingWrite {
  WebSocketMessageKind kind;
  std::vector<std::uint8_t> bytes;
  std::promise<expected<void, std::string>> done;
};

std::string host_header(const WebSocketEndpoint& endpoint) {
  const bool ipv6 = endpoint.host.find(':') != std::string::npos;
  return (ipv6 ? "[" + endpoint.host + "]" : endpoint.host) + ":" + endpoint.port;
}

}  // namespace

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

  template <class Stream>
  asio::awaitable<boost::system::error_code> open(Stream& ws, WebSocketEndpoint endpoint) {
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
  asio::awaitable<void> read_loop(Stream& ws) {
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
  asio::awaitable<void> drain_writes(Stream& ws) {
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

  void shut_down() {
    ended = true;
    boost::system::error_code ignored;
    with_stream([&](auto& ws) { beast::get_lowest_layer(ws).socket().close(ignored); });
  }
};

WebSocketClient::WebSocketClient(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

WebSocketClient::~WebSocketClient() {
  if (!impl_) return;
  asio::post(impl_->ioc, [impl = impl_.get()] { impl->shut_down(); });
  impl_->work.reset();
  if (impl_->thread.joinable()) impl_->thread.join();
}

expected<std::unique_ptr<WebSocketClient>, WebSocketConnectError> WebSocketClient::connect(
    const WebSocketEndpoint& endpoint, Inbox inbox, std::chrono::milliseconds timeout) {
  auto impl = std::make_shared<Impl>(std::move(inbox));
  if (endpoint.tls) {
    boost::system::error_code error;
    impl->tls.set_default_verify_paths(error);
    if (error) return fail(WebSocketConnectError{false, error.message()});
    impl->tls.set_verify_mode(asio::ssl::verify_peer);
    impl->secure.emplace(impl->ioc, impl->tls);
  } else {
    impl->plain.emplace(impl->ioc);
  }
  auto outcome = std::make_shared<std::promise<boost::system::error_code>>();
  auto opened = outcome->get_future();
  impl->with_stream([&](auto& ws) {
    asio::co_spawn(
        impl->ioc, impl->open(ws, endpoint),
        [impl = impl.get(), &ws, outcome](std::exception_ptr failure, boost::system::error_code error) {
          if (failure) error = asio::error::fault;
          if (!error && !impl->ended) asio::co_spawn(impl->ioc, impl->read_loop(ws), asio::detached);
          outcome->set_value(error);
        });
  });
  impl->thread = std::thread([impl = impl.get()] { impl->ioc.run(); });
  std::unique_ptr<WebSocketClient> client(new WebSocketClient(impl));
  if (opened.wait_for(timeout) != std::future_status::ready) return fail(WebSocketConnectError{true, {}});
  if (const auto error = opened.get()) return fail(WebSocketConnectError{false, error.message()});
  return client;
}

expected<void, WebSocketWriteError> WebSocketClient::write(WebSocketMessageKind kind,
                                                           std::vector<std::uint8_t> bytes,
                                                           std::chrono::milliseconds timeout) {
  auto pending = std::make_shared<PendingWrite>(PendingWrite{kind, std::move(bytes), {}});
  auto done = pending->done.get_future();
  asio::post(impl_->ioc, [impl = impl_.get(), pending] {
    if (impl->ended) {
      pending->done.set_value(fail(std::string("connection is closed")));
      return;
    }
    impl->writes.push_back(pending);
    if (impl->writing) return;
    impl->writing = true;
    impl->with_stream([&](auto& ws) { asio::co_spawn(impl->ioc, impl->drain_writes(ws), asio::detached); });
  });
  if (done.wait_for(timeout) != std::future_status::ready) return fail(WebSocketWriteError{true, {}});
  auto result = done.get();
  if (!result) return fail(WebSocketWriteError{false, result.error()});
  return {};
}

void WebSocketClient::close() {
  asio::post(impl_->ioc, [impl = impl_.get()] {
    if (impl->ended) return;
    impl->with_stream(
        [&](auto& ws) { ws.async_close(websocket::close_code::normal, [](boost::system::error_code) {}); });
  });
}

}  // namespace velbrin::net
