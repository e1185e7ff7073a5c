#pragma once

// Internal to the broker's networking files: the HTTP servers, the WebSocket connection task
// and the service share these Asio and Beast declarations.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "broker/gathering_socket.h"
#include "broker/shared.h"

namespace velbrin::broker {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using WebSocket = websocket::stream<GatheringSocket>;

IpAddress ip_from_asio(const asio::ip::address& address);
// The client's address: the peer's, or the first X-Forwarded-For entry when that is trusted.
IpAddress resolve_source_ip(const IpAddress& peer, const http::fields& headers, bool trust_forwarded_for);

enum class RouterKind : std::uint8_t { Public, Metrics };

class HttpSession;

// One HTTP server: an accept loop and its sessions, stopped gracefully on request.
class HttpServer : public std::enable_shared_from_this<HttpServer> {
 public:
  HttpServer(asio::io_context& ioc, tcp::acceptor acceptor, std::shared_ptr<BrokerShared> shared,
             RouterKind kind, std::function<void()> on_end);
  void start();
  void stop();

  bool stopping() const { return stopping_.load(); }
  void track(const std::shared_ptr<HttpSession>& session);
  void forget(HttpSession* session);
  const std::shared_ptr<BrokerShared>& shared() const { return shared_; }
  RouterKind kind() const { return kind_; }

 private:
  void accept();
  void maybe_end();
  std::size_t session_count();
  // What a new public connection holds of the limits; none when it is to be closed at once.
  std::optional<ConnectionPermit> admit(const tcp::socket& socket);

  asio::io_context& ioc_;
  asio::strand<asio::io_context::executor_type> strand_;
  tcp::acceptor acceptor_;
  asio::steady_timer retry_timer_;
  std::shared_ptr<BrokerShared> shared_;
  RouterKind kind_;
  std::function<void()> on_end_;
  std::mutex mutex_;
  std::unordered_map<HttpSession*, std::weak_ptr<HttpSession>> sessions_;
  std::atomic<bool> stopping_{false};
  bool accepting_ = false;
  bool ended_ = false;
};

// The connection task of one admitted WebSocket.
void run_broker_connection(WebSocket socket, std::shared_ptr<BrokerShared> shared, IpAddress source,
                           ConnectionPermit permit);

}  // namespace velbrin::broker
