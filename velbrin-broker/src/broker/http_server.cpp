// The HTTP side of the broker: the public routes (/healthz, /ws and the WebSocket upgrade) and the
// loopback metrics routes (/metrics, /traffic).

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <algorithm>
#include <cctype>

#include "base/utf8.h"
#include "broker/metrics.h"
#include "broker/net_internal.h"

namespace velbrin::broker {
namespace {

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// 512 KiB. Beast fails the read of a larger incoming message.
constexpr std::size_t kMaxWebSocketMessage = 524288;
constexpr std::uint64_t kMaxRequestBody = 65536;

// Goes through unsigned char because tolower is undefined for the negative values that a plain
// char can hold.
std::string lower_ascii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool iequals(std::string_view a, std::string_view b) { return lower_ascii(a) == lower_ascii(b); }

// How long a connection may take for all its requests.
std::chrono::seconds connection_time(const HttpServer& server) {
  const std::chrono::seconds configured(server.shared()->config.http_connection_timeout_seconds);
  return server.kind() == RouterKind::Metrics ? std::min(configured, kMetricsDeadline) : configured;
}

// Gives the first of repeated headers. The view points into the header storage, so it must not
// outlive `headers`.
std::optional<std::string_view> first_header(const http::fields& headers, http::field field) {
  auto it = headers.find(field);
  if (it == headers.end()) return std::nullopt;
  return std::string_view(it->value().data(), it->value().size());
}

// Takes version and keep-alive from the request; write() may still turn keep-alive off. The
// explicit zero length lets the client find the end of the response on a connection that stays
// open.
Response empty_response(const Request& req, http::status status) {
  Response res{status, req.version()};
  res.keep_alive(req.keep_alive());
  res.content_length(0);
  return res;
}

Response text_response(const Request& req, http::status status, std::string_view body,
                       std::string_view content_type) {
  Response res{status, req.version()};
  res.keep_alive(req.keep_alive());
  res.set(http::field::content_type, content_type);
  // The length is set from the text even when a HEAD request leaves the body out, so HEAD reports
  // the size that GET would send.
  res.content_length(body.size());
  if (req.method() != http::verb::head) res.body() = std::string(body);
  return res;
}

// The first failing opening-handshake check, as status and body.
std::optional<std::pair<http::status, std::string_view>> handshake_refusal(const Request& req) {
  if (req.method() != http::verb::get)
    return std::pair{http::status::method_not_allowed, "Request method must be `GET`"};
  const auto connection = first_header(req, http::field::connection);
  // Looks for a substring because Connection may be a list: "keep-alive, Upgrade" passes.
  if (!connection || !is_valid_utf8(*connection) ||
      lower_ascii(*connection).find("upgrade") == std::string::npos) {
    return std::pair{http::status::bad_request, "Connection header did not include 'upgrade'"};
  }
  const auto upgrade = first_header(req, http::field::upgrade);
  if (!upgrade || !iequals(*upgrade, "websocket")) {
    return std::pair{http::status::bad_request, "`Upgrade` header did not include 'websocket'"};
  }
  // Only presence is checked here; normalised_upgrade relies on it when it dereferences the key.
  if (!first_header(req, http::field::sec_websocket_key)) {
    return std::pair{http::status::bad_request, "`Sec-WebSocket-Key` header missing"};
  }
  const auto version = first_header(req, http::field::sec_websocket_version);
  if (!version || !iequals(*version, "13")) {
    return std::pair{http::status::bad_request, "`Sec-WebSocket-Version` header did not include '13'"};
  }
  // Beast writes HTTP/1.1 as 11. An HTTP/1.0 request with all the right headers comes this far and
  // gets 426.
  if (req.version() != 11) {
    return std::pair{http::status::upgrade_required,
                     "WebSocket request couldn't be upgraded since no upgrade state was present"};
  }
  return std::nullopt;
}

// What the WebSocket layer needs to answer the handshake, with the values already checked.
Request normalised_upgrade(const Request& req) {
  Request copy{http::verb::get, req.target(), 11};
  copy.set(http::field::host, first_header(req, http::field::host).value_or("broker"));
  copy.set(http::field::connection, "upgrade");
  copy.set(http::field::upgrade, "websocket");
  copy.set(http::field::sec_websocket_version, "13");
  copy.set(http::field::sec_websocket_key, *first_header(req, http::field::sec_websocket_key));
  return copy;
}

// Takes over the socket and the permit from the session. The accept handler shares ownership of
// the stream, the request and the permit, so all three last until the handshake ends, after which
// stream and permit move on to the broker connection.
void start_upgrade(tcp::socket socket, Request req, std::shared_ptr<BrokerShared> shared, IpAddress source,
                   ConnectionPermit permit) {
  auto ws = std::make_shared<WebSocket>(std::move(socket));
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = std::chrono::seconds(shared->config.websocket_write_timeout_seconds);
  // After the handshake Beast neither times out a quiet connection nor pings it.
  timeouts.idle_timeout = websocket::stream_base::none();
  timeouts.keep_alive_pings = false;
  ws->set_option(timeouts);
  ws->set_option(websocket::stream_base::decorator(
      [](websocket::response_type& res) { res.set(http::field::server, "velbrin-broker"); }));
  ws->read_message_max(kMaxWebSocketMessage);
  // Each message written through the stream leaves as a single frame.
  ws->auto_fragment(false);
  auto permit_holder = std::make_shared<std::optional<ConnectionPermit>>(std::move(permit));
  auto request = std::make_shared<Request>(normalised_upgrade(req));
  ws->async_accept(*request, [ws, request, shared, source, permit_holder](beast::error_code ec) {
    if (ec) return;  // the client went away first; the permit goes back with the holder
    run_broker_connection(std::move(*ws), shared, source, std::move(**permit_holder));
  });
}

}  // namespace

// One HTTP connection, looping through read, handle and write until an error, a response without
// keep-alive, an upgrade or the server's stop. Nothing but its pending handlers keeps it alive, as
// the server holds weak pointers: a path that starts no new operation ends the session and closes
// any socket it still has.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  // A public connection comes with its permit; its deadline covers every request it makes.
  HttpSession(tcp::socket socket, std::shared_ptr<HttpServer> server, std::optional<ConnectionPermit> permit)
      : stream_(std::move(socket)),
        server_(std::move(server)),
        permit_(std::move(permit)),
        deadline_(std::chrono::steady_clock::now() + connection_time(*server_)) {}

  // Unregisters by raw pointer, since the weak pointer can no longer be locked at this point. The
  // session's own server_ pointer keeps the server alive for the call.
  ~HttpSession() { server_->forget(this); }

  void start() { read(); }

  // Stops a session that waits for its next request; a request in progress finishes first.
  void stop_if_idle() {
    // Posted so that the check and the close run on the connection's own executor, in turn with
    // its handlers. The close makes the pending read fail, which drops the session's last
    // reference; a busy session instead sees stopping() in write() and closes after its response.
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
      if (self->idle_) self->stream_.socket().close();
    });
  }

 private:
  void read() {
    if (server_->stopping()) return;
    idle_ = true;
    // A Beast parser handles a single message, so each request needs a new one. buffer_ stays, as
    // it may already hold the start of the next request.
    parser_.emplace();
    parser_->body_limit(kMaxRequestBody);
    // The same fixed point in time on every round, so requests don't extend it: with 30 s allowed,
    // a read begun after 20 s has 10 s left.
    stream_.expires_at(deadline_);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       self->idle_ = false;
                       if (ec) return;
                       self->handle(self->parser_->release());
                     });
  }

  void handle(Request req) {
    std::string_view target(req.target().data(), req.target().size());
    // Cuts off the query: "/ws?a=1" routes as "/ws". Without a '?' find gives npos and the whole
    // target is the path.
    const std::string_view path = target.substr(0, target.find('?'));
    const auto& shared = server_->shared();
    const bool get_like = req.method() == http::verb::get || req.method() == http::verb::head;
    // HEAD goes this way too and is turned down by the handshake checks with 405. Other methods on
    // /ws fall through to the 405 below, which carries an Allow header.
    if (server_->kind() == RouterKind::Public && path == "/ws" && get_like) return upgrade(std::move(req));
    std::optional<Response> res;
    const bool known = server_->kind() == RouterKind::Public ? (path == "/healthz" || path == "/ws")
                                                             : (path == "/metrics" || path == "/traffic");
    // The path is checked before the method, so a POST to an unknown path gets 404, not 405.
    if (!known) {
      res = empty_response(req, http::status::not_found);
    } else if (!get_like) {
      res = empty_response(req, http::status::method_not_allowed);
      res->set(http::field::allow, "GET, HEAD");
    } else if (path == "/healthz") {
      const bool down = shared->shutting_down.load();
      res = empty_response(req, down ? http::status::service_unavailable : http::status::no_content);
      // A 204 response must not carry Content-Length; the 503 keeps its zero.
      if (!down) res->erase(http::field::content_length);
    } else if (path == "/metrics") {
      res = text_response(req, http::status::ok, metrics_body(*shared),
                          "text/plain; version=0.0.4; charset=utf-8");
    } else {
      // Only /traffic is left here: a GET or HEAD for /ws has already returned, and the other
      // paths are handled above.
      auto body = traffic_body(*shared);
      if (body) {
        res = text_response(req, http::status::ok, *body, "application/json; charset=utf-8");
        res->set(http::field::cache_control, "no-store");
      } else {
        res = empty_response(req, http::status::internal_server_error);
      }
    }
    write(std::move(*res));
  }

  // The checks run from the request itself to the broker's state and then to the limits, so a
  // malformed handshake hears what is wrong with it even during shutdown and takes no slot.
  void upgrade(Request req) {
    const auto& shared = server_->shared();
    if (auto refusal = handshake_refusal(req)) {
      return write(text_response(req, refusal->first, refusal->second, "text/plain; charset=utf-8"));
    }
    if (shared->shutting_down.load()) return write(empty_response(req, http::status::service_unavailable));
    beast::error_code ec;
    const auto peer = stream_.socket().remote_endpoint(ec);
    // Without a peer address the client is already gone; returning without a write ends the
    // session.
    if (ec) return;
    const IpAddress source =
        resolve_source_ip(ip_from_asio(peer.address()), req, shared->config.trust_forwarded_for);
    // A connection admitted on overflow must get a real slot now. The source is counted here only
    // behind a trusted proxy, because admit() has otherwise counted it already.
    if (!permit_ || !permit_->take_slot() ||
        (shared->config.trust_forwarded_for && !permit_->count_source(source))) {
      return write(empty_response(req, http::status::too_many_requests));
    }
    // Turns the HTTP deadline off before the socket is handed on; from here the WebSocket timeouts
    // apply.
    stream_.expires_never();
    ConnectionPermit permit = std::move(*permit_);
    // Moving out of an optional leaves it engaged, so it is reset to show that this session has no
    // permit any more.
    permit_.reset();
    start_upgrade(stream_.release_socket(), std::move(req), shared, source, std::move(permit));
  }

  void write(Response res) {
    // A connection without a slot is only kept to hear its refusal.
    const bool slotless = permit_ && !permit_->holds_slot();
    if (server_->stopping() || slotless) res.keep_alive(false);
    // Shared with the completion handler because async_write only refers to the message, which
    // must last until the write is done.
    auto response = std::make_shared<Response>(std::move(res));
    stream_.expires_at(deadline_);
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
                        if (ec || !response->keep_alive()) {
                          beast::error_code ignored;
                          // Ends the sending side so that the client sees the end of the stream
                          // after the response. No further read is started, so the session goes
                          // away.
                          self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                          return;
                        }
                        self->read();
                      });
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<HttpServer> server_;
  // Empty on metrics connections and once an upgrade has taken the permit.
  std::optional<ConnectionPermit> permit_;
  const std::chrono::steady_clock::time_point deadline_;
  // True from the start of a read until its completion; stop_if_idle() closes the socket only
  // then.
  bool idle_ = false;
};

IpAddress ip_from_asio(const asio::ip::address& address) {
  if (address.is_v4()) {
    const auto b = address.to_v4().to_bytes();
    return IpAddress::v4(b[0], b[1], b[2], b[3]);
  }
  return IpAddress::v6_from(address.to_v6().to_bytes());
}

// Uses the first entry of X-Forwarded-For when forwarding is trusted: of "A, B" it takes A,
// trimmed of spaces and tabs. A missing header or an entry that doesn't parse falls back to the
// peer.
IpAddress resolve_source_ip(const IpAddress& peer, const http::fields& headers, bool trust_forwarded_for) {
  auto chosen = [&]() -> IpAddress {
    if (!trust_forwarded_for) return peer;
    auto it = headers.find("X-Forwarded-For");
    if (it == headers.end()) return peer;
    const std::string_view value(it->value().data(), it->value().size());
    for (unsigned char c : value) {
      // One control or non-ASCII byte anywhere discards the whole header, even if the first entry
      // is fine. Tab is allowed as whitespace.
      if ((c < 0x20 || c > 0x7E) && c != '\t') return peer;
    }
    std::string_view first = value.substr(0, value.find(','));
    while (!first.empty() && (first.front() == ' ' || first.front() == '\t')) first.remove_prefix(1);
    while (!first.empty() && (first.back() == ' ' || first.back() == '\t')) first.remove_suffix(1);
    return parse_ip_address(first).value_or(peer);
  }();
  // An IPv4 address written in mapped IPv6 form becomes plain IPv4, so one client counts as one
  // source in either form.
  return unmap_ipv4(chosen);
}

HttpServer::HttpServer(asio::io_context& ioc, tcp::acceptor acceptor, std::shared_ptr<BrokerShared> shared,
                       RouterKind kind, std::function<void()> on_end)
    : ioc_(ioc),
      strand_(asio::make_strand(ioc)),
      acceptor_(std::move(acceptor)),
      retry_timer_(strand_),
      shared_(std::move(shared)),
      kind_(kind),
      on_end_(std::move(on_end)) {}

// Accepting, the retry timer's handler and stopping all run on strand_, so these steps never
// overlap.
void HttpServer::start() {
  asio::post(strand_, [self = shared_from_this()] { self->accept(); });
}

// Keeps one accept outstanding and starts the next from its handler. Each accepted socket gets a
// strand of its own, so sessions can run in parallel while the handlers of one don't overlap.
void HttpServer::accept() {
  accepting_ = true;
  acceptor_.async_accept(
      asio::make_strand(ioc_),
      asio::bind_executor(strand_, [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
        self->accepting_ = false;
        // stop() closes the acceptor, which completes the pending accept with an error. The stop
        // is therefore checked before the error, or it would be taken for a failure to retry.
        if (self->stopping_) return self->maybe_end();
        if (ec) {
          // Transient accept failures (descriptor limits, aborted handshakes): try again shortly.
          self->retry_timer_.expires_after(std::chrono::milliseconds(50));
          self->retry_timer_.async_wait([self](beast::error_code) {
            if (self->stopping_) return self->maybe_end();
            self->accept();
          });
          return;
        }
        const bool public_router = self->kind_ == RouterKind::Public;
        auto permit = public_router ? self->admit(socket) : std::nullopt;
        // A public connection needs a permit, a metrics one only room among the live sessions. A
        // refused socket is closed without an HTTP answer and accepting goes on.
        if (public_router ? !permit : self->session_count() >= kMetricsConnections) {
          beast::error_code ignored;
          socket.close(ignored);
          return self->accept();
        }
        // A relayed keystroke or bridge call goes out at once, not after the peer acknowledges
        // the write before it.
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        auto session = std::make_shared<HttpSession>(std::move(socket), self, std::move(permit));
        // Tracked before it starts, so a stop() that runs later finds it and session_count()
        // includes it.
        self->track(session);
        session->start();
        self->accept();
      }));
}

std::optional<ConnectionPermit> HttpServer::admit(const tcp::socket& socket) {
  beast::error_code ec;
  const auto peer = socket.remote_endpoint(ec);
  if (ec) return std::nullopt;
  ConnectionPermit permit(shared_);
  // Behind a trusted proxy every connection comes from the proxy: the source is counted at the
  // upgrade instead, from the forwarded address.
  if (!shared_->config.trust_forwarded_for &&
      !permit.count_source(unmap_ipv4(ip_from_asio(peer.address())))) {
    return std::nullopt;
  }
  // With no slot free, an overflow place still lets the client send a request and read the answer;
  // write() then closes the connection. With neither, it isn't admitted.
  if (!permit.take_slot() && !permit.take_overflow()) return std::nullopt;
  return permit;
}

void HttpServer::track(const std::shared_ptr<HttpSession>& session) {
  std::lock_guard lock(mutex_);
  // The map holds the session weakly, so tracking doesn't keep it alive.
  sessions_.emplace(session.get(), session);
}

std::size_t HttpServer::session_count() {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

void HttpServer::forget(HttpSession* session) {
  {
    std::lock_guard lock(mutex_);
    sessions_.erase(session);
  }
  // Posted rather than called, because a session can end on any thread and maybe_end() belongs on
  // the strand. The lock is released first.
  if (stopping_) asio::post(strand_, [self = shared_from_this()] { self->maybe_end(); });
}

void HttpServer::stop() {
  asio::post(strand_, [self = shared_from_this()] {
    self->stopping_ = true;
    beast::error_code ignored;
    self->acceptor_.close(ignored);
    self->retry_timer_.cancel();
    // Collected here and released only after the lock is gone. If the last reference to a session
    // were dropped under mutex_, its destructor would call forget(), which locks the same mutex.
    std::vector<std::shared_ptr<HttpSession>> live;
    {
      std::lock_guard lock(self->mutex_);
      for (auto& [raw, weak] : self->sessions_) {
        if (auto session = weak.lock()) live.push_back(std::move(session));
      }
    }
    for (auto& session : live) session->stop_if_idle();
    // Covers a server with no session and no accept pending, where no later event would call it.
    self->maybe_end();
  });
}

void HttpServer::maybe_end() {
  std::lock_guard lock(mutex_);
  // The end needs a stop, no accept in flight and no session left. Whichever finishes last gets
  // through, and ended_ keeps later calls from reporting the end twice.
  if (ended_ || !stopping_ || accepting_ || !sessions_.empty()) return;
  ended_ = true;
  // Posted so that the callback runs outside mutex_ and the strand.
  if (on_end_) asio::post(ioc_, on_end_);
}

}  // namespace velbrin::broker
