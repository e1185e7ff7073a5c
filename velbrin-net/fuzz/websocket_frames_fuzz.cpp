// Arbitrary bytes from a broker after the upgrade, read by the WebSocket client's read loop over
// an in-memory stream: nothing may crash, and the loop hands on its messages and then ends exactly
// once (closed or failed), whatever the bytes hold.

#include <boost/beast/_experimental/test/stream.hpp>

#include <cstdint>
#include <cstdlib>

#include "net/websocket_stream_ops.h"

namespace velbrin::net {

using MemoryStream = websocket::stream<beast::test::stream>;

template <>
bool websocket_detail::stream_truncated<MemoryStream>(const boost::system::error_code&) {
  return false;
}

template asio::awaitable<void> WebSocketSession::read_loop<MemoryStream>(MemoryStream&);

}  // namespace velbrin::net

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace net = velbrin::net;
  namespace asio = boost::asio;
  int ends = 0;
  net::WebSocketSession impl([&](net::WebSocketEvent event) {
    if (event.kind == net::WebSocketEvent::Kind::Closed || event.kind == net::WebSocketEvent::Kind::Failed)
      ++ends;
  });
  // Without the client's own thread: the context runs here, until nothing is left to do.
  impl.work.reset();
  impl.ioc.restart();
  boost::beast::test::stream client_end(impl.ioc);
  boost::beast::test::stream broker_end(impl.ioc);
  client_end.connect(broker_end);
  net::MemoryStream client(std::move(client_end));
  net::MemoryStream broker(std::move(broker_end));
  bool upgraded = false;
  client.async_handshake("broker.test", "/ws", [&](boost::system::error_code ec) { upgraded = !ec; });
  broker.async_accept([](boost::system::error_code) {});
  impl.ioc.run();
  if (!upgraded) std::abort();
  impl.ioc.restart();
  // What the broker sends from here on is the input; then its stream ends.
  broker.next_layer().write_some(asio::buffer(data, size));
  broker.next_layer().close();
  asio::co_spawn(impl.ioc, impl.read_loop(client), asio::detached);
  impl.ioc.run();
  if (ends != 1) std::abort();
  return 0;
}
