#include "net/websocket_client.h"

#include "net/websocket_client_impl.h"

namespace velbrin::net {
namespace {

constexpr std::chrono::milliseconds kWaitSlice{20};

}  // namespace

WebSocketClient::WebSocketClient(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

WebSocketClient::~WebSocketClient() {
  if (!impl_) return;
  asio::post(impl_->ioc, [impl = impl_.get()] { impl->shut_down(); });
  impl_->work.reset();
  if (impl_->thread.joinable()) impl_->thread.join();
}

expected<std::unique_ptr<WebSocketClient>, WebSocketConnectError> WebSocketClient::connect(
    const WebSocketEndpoint& endpoint, Inbox inbox, std::chrono::milliseconds timeout,
    const KeepWaiting& keep_waiting) {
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
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto until =
        keep_waiting ? std::min(deadline, std::chrono::steady_clock::now() + kWaitSlice) : deadline;
    if (opened.wait_until(until) == std::future_status::ready) break;
    if (std::chrono::steady_clock::now() >= deadline) return fail(WebSocketConnectError{true, {}});
    // Dropping the client cancels the connect still under way.
    if (!keep_waiting()) return fail(WebSocketConnectError{false, "the connect was given up"});
  }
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
    impl->with_stream([&](auto& ws) { impl->start_close(ws); });
  });
}

}  // namespace velbrin::net
