#include "orchestrator_web/web_host.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/http/span_body.hpp>

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/descriptor_limit.h"
#include "orchestrator_web/api_executor.h"
#include "orchestrator_web/connection_table.h"
#include "orchestrator_web/launch_page.h"
#include "orchestrator_web/request_checks.h"
#include "orchestrator_web/request_reader.h"
#include "orchestrator_web/response_headers.h"

namespace velbrin::orchestrator_web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr auto kBodyDeadline = std::chrono::seconds(5);
constexpr auto kDrainTime = std::chrono::seconds(2);
// Every request head of a connection must have arrived this long after its accept.
constexpr auto kConnectionDeadline = std::chrono::seconds(10);
// An answer the client does not take in this long closes the connection.
constexpr auto kWriteDeadline = std::chrono::seconds(10);
// Requests one connection may make; the answer to the last one closes it.
constexpr std::uint64_t kRequestsPerConnection = 100;
// Descriptors the host never takes for connections: the rest of the desktop needs them.
constexpr std::uint64_t kDescriptorReserve = 64;
// After a failed accept (descriptors short): try again after this rather than at once.
constexpr auto kAcceptRetry = std::chrono::milliseconds(50);
// How long a connection has to send its request before it may be let go for a newcomer: longer
// than a busy machine keeps a client from running between its connect and its request.
constexpr auto kNewcomerGrace = std::chrono::milliseconds(100);
// How often a newcomer held back for that moment is looked at again, for its request.
constexpr auto kHeldNewcomerRecheck = std::chrono::milliseconds(10);
constexpr int kIoThreads = 2;
// One source holds at most this share of the connections, so that it never takes every slot.
constexpr std::size_t kSourceShareDivisor = 4;
// How much of a waiting connection's input is looked at for a whole request head before it is let
// go: more than any head a browser sends.
constexpr std::size_t kHeadPeekLimit = 16 * 1024;

class Session;

// Whether a whole request head is in `seen` (what was already read off the socket) followed by
// what still waits in it. Only a whole head counts: a client that sends a byte and stops has no
// request.
bool whole_head_waiting(int fd, std::string seen = {}) {
  const std::size_t already = seen.size();
  seen.resize(already + kHeadPeekLimit);
  const ssize_t peeked = ::recv(fd, seen.data() + already, kHeadPeekLimit, MSG_PEEK | MSG_DONTWAIT);
  seen.resize(already + static_cast<std::size_t>(std::max<ssize_t>(peeked, 0)));
  return seen.find("\r\n\r\n") != std::string::npos;
}

// What every connection and every running command shares; lives until the last of them ends.
struct HostShared {
  explicit HostShared(std::size_t connection_cap)
      : connections(connection_cap, connection_cap / kSourceShareDivisor, kNewcomerGrace) {}
  WebServerState state;
  asio::thread_pool blocking_pool{kCommandPermits};
  std::atomic<bool> stopping{false};
  ConnectionTable<std::weak_ptr<Session>> connections;
};

template <class Body>
void set_fixed_headers(http::response<Body>& response, std::string_view content_type) {
  for (const auto& [name, value] : security_header_set(content_type)) response.set(name, value);
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, std::shared_ptr<HostShared> shared)
      : stream_(std::move(socket)),
        timer_(stream_.get_executor()),
        shared_(std::move(shared)),
        deadline_(Clock::now() + kConnectionDeadline) {}

  ~Session() {
    if (id_ != 0) shared_->connections.forget(id_);
  }

  void start(std::uint64_t id) {
    id_ = id;
    read_head();
  }

  // Closes the connection to make room when it is still waiting for a request, or for its client
  // to take an answer (a client that pipelines requests and never reads holds nothing this way);
  // one with a request in hand, read or only arrived, goes on and counts again.
  void let_go() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
      if (self->waiting_ && !self->head_arrived()) return self->close();
      self->shared_->connections.keep(self->id_);
    });
  }

 private:
  void set_waiting(bool waiting) {
    waiting_ = waiting;
    shared_->connections.set_waiting(id_, waiting);
  }

  // Whether a whole request head has reached a connection that waits for one: read by the parser
  // but not yet handled, or still in the socket behind the part already read.
  bool head_arrived() {
    if (!reading_head_) return false;
    if (parser_->is_header_done()) return true;
    return whole_head_waiting(stream_.socket().native_handle(),
                              std::string(static_cast<const char*>(buffer_.cdata().data()), buffer_.size()));
  }

  void read_head() {
    if (shared_->stopping || Clock::now() >= deadline_) return close();
    set_waiting(true);
    reading_head_ = true;
    parser_.emplace();
    prepare_for_head(*parser_);
    // The same deadline for every head of the connection: keep-alive never extends it.
    stream_.expires_at(deadline_);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_head(ec); });
  }

  void on_head(beast::error_code ec) {
    reading_head_ = false;
    // A connection whose client has gone stays one to let go until it is gone: counted as busy, it
    // could have a real request refused in the moment it takes to close.
    if (ec) return close();
    set_waiting(false);
    stream_.expires_never();
    shared_->connections.mark_requested(id_);
    const RequestHead head = request_head(*parser_);
    std::visit(
        [&](const auto& decision) {
          using D = std::decay_t<decltype(decision)>;
          if constexpr (std::is_same_v<D, Refusal>) {
            send_failure(decision);
          } else if constexpr (std::is_same_v<D, StaticFile>) {
            send_static(decision);
          } else if constexpr (std::is_same_v<D, StartCodeRoute>) {
            send_key(decision);
          } else {
            begin_api();
          }
        },
        route_request(head, shared_->state));
  }

  void begin_api() {
    if (!shared_->state.command_permits.try_take()) return send_failure(refusal::kBusy);
    if (!prepare_for_body(*parser_)) return refuse_body(refusal::kTooLarge);
    // A body that came whole with its head needs neither the socket nor the deadline.
    if (beast::error_code ec; body_from_buffer(ec)) return on_body(ec);
    reading_body_ = true;
    timer_.expires_after(kBodyDeadline);
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (ec || !self->reading_body_) return;
      self->timed_out_ = true;
      self->stream_.cancel();
    });
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_body(ec); });
  }

  // Feeds the bytes already read past the head to the parser: true when that ended the body (or
  // failed it, in `ec`), false when the rest must come from the socket.
  bool body_from_buffer(beast::error_code& ec) {
    while (!parser_->is_done() && buffer_.size() != 0) {
      const auto used = parser_->put(buffer_.data(), ec);
      buffer_.consume(used);
      if (ec == http::error::need_more) {
        ec = {};
        return false;
      }
      if (ec) return true;
      if (used == 0) return false;
    }
    return parser_->is_done();
  }

  void on_body(beast::error_code ec) {
    reading_body_ = false;
    timer_.cancel();
    if (timed_out_) return refuse_body(refusal::kRequestTimeout);
    if (ec) return refuse_body(refusal::kTooLarge);
    auto command = read_api_command(parser_->get().body());
    if (!command) {
      shared_->state.command_permits.give_back();
      return send_failure(refusal::kInvalidRequest);
    }
    // The job owns the command, the shared state and the permit; it runs to its end even when the
    // client has gone away.
    asio::post(shared_->blocking_pool,
               [self = shared_from_this(), shared = shared_, command = std::move(*command)]() mutable {
                 std::optional<ApiOutcome> outcome;
                 try {
                   outcome = execute_api_command(shared->state, command);
                 } catch (...) {
                   outcome.reset();
                 }
                 shared->state.command_permits.give_back();
                 // The socket, parser and timer belong to the session's strand: the answer starts there.
                 asio::post(self->stream_.get_executor(), [self, outcome = std::move(outcome)]() mutable {
                   self->finish_api(std::move(outcome));
                 });
               });
  }

  void finish_api(std::optional<ApiOutcome> outcome) {
    if (!outcome || std::holds_alternative<ResponseUnavailable>(*outcome))
      return send_failure(refusal::kResponseUnavailable);
    if (const auto* code = std::get_if<std::string>(&*outcome))
      return send_json(http::status::conflict, failure_body(*code));
    // A kept answer is sent from the shared text itself, held until it has gone.
    if (const auto* written = std::get_if<WrittenBody>(&*outcome))
      return send_span(kJsonType, *written->text, written->text);
    auto text = success_body(std::get<manager_json::Value>(*outcome));
    if (!text) return send_failure(refusal::kResponseUnavailable);
    send_json(http::status::ok, std::move(*text));
  }

  // A body refused before it was read whole: the permit goes back and the connection closes, since
  // the rest of the body is never read.
  void refuse_body(const Refusal& refusal) {
    shared_->state.command_permits.give_back();
    close_after_ = true;
    send_failure(refusal);
  }

  void send_failure(const Refusal& refusal) {
    send_json(static_cast<http::status>(refusal.status), failure_body(refusal.code));
  }

  void send_json(http::status status, std::string body) {
    http::response<http::string_body> response{status, parser_->get().version()};
    set_fixed_headers(response, kJsonType);
    response.body() = std::move(body);
    send(std::move(response));
  }

  void send_static(const StaticFile& file) { send_span(file.content_type, file.body); }

  // A start code is good once: the page that brings it first gets the key.
  void send_key(const StartCodeRoute& route) {
    if (!shared_->state.start_codes.redeem(route.code, Clock::now()))
      return send_failure(refusal::kUnauthorized);
    send_json(http::status::ok, key_body(access_key(shared_->state)));
  }

  // A success whose body is not copied: `owner` keeps it alive while it is written.
  void send_span(std::string_view content_type, std::string_view body,
                 std::shared_ptr<const void> owner = nullptr) {
    http::response<http::span_body<const char>> response{http::status::ok, parser_->get().version()};
    set_fixed_headers(response, content_type);
    response.body() = {body.data(), body.size()};
    send(std::move(response), std::move(owner));
  }

  // `owner` keeps alive what the body points into.
  template <class Body>
  void send(http::response<Body> response, std::shared_ptr<const void> owner = nullptr) {
    // A body left unread would be taken for the next request; past its deadline the connection
    // takes no further request.
    const bool keep = !close_after_ && parser_->is_done() && parser_->get().keep_alive() &&
                      Clock::now() < deadline_ && ++answered_ < kRequestsPerConnection;
    response.keep_alive(keep);
    response.prepare_payload();
    auto held = std::make_shared<http::response<Body>>(std::move(response));
    // Nothing is left to do but wait for the client to read.
    set_waiting(true);
    stream_.expires_after(kWriteDeadline);
    http::async_write(
        stream_, *held,
        [self = shared_from_this(), held, owner = std::move(owner), keep](beast::error_code ec, std::size_t) {
          if (ec) return self->close();
          if (!keep) return self->drain_and_close();
          self->read_head();
        });
  }

  // Closing with unread bytes in the receive queue would reset the connection and could destroy
  // the answer before the client reads it: stop sending, then discard what still arrives for a
  // short while.
  void drain_and_close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(kDrainTime);
    drain();
  }

  void drain() {
    stream_.async_read_some(asio::buffer(scratch_),
                            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              if (ec) return self->close();
                              self->drain();
                            });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
  }

  beast::tcp_stream stream_;
  asio::steady_timer timer_;
  std::shared_ptr<HostShared> shared_;
  const Clock::time_point deadline_;
  std::uint64_t id_ = 0;
  bool waiting_ = false;
  bool reading_head_ = false;
  std::uint64_t answered_ = 0;
  beast::flat_buffer buffer_;
  std::optional<RequestParser> parser_;
  std::array<char, 4096> scratch_{};
  bool reading_body_ = false;
  bool timed_out_ = false;
  bool close_after_ = false;
};

}  // namespace

class RunningWebHost {
 public:
  RunningWebHost(asio::io_context& context, tcp::acceptor acceptor, std::shared_ptr<HostShared> shared)
      : context_(context),
        accept_strand_(asio::make_strand(context)),
        acceptor_(std::move(acceptor)),
        retry_(accept_strand_),
        shared_(std::move(shared)) {}

  static std::unique_ptr<RunningWebHost> serve(std::unique_ptr<asio::io_context> context,
                                               tcp::acceptor acceptor, std::shared_ptr<HostShared> shared) {
    auto host = std::make_unique<RunningWebHost>(*context, std::move(acceptor), std::move(shared));
    host->owned_context_ = std::move(context);
    host->accept();
    for (int i = 0; i < kIoThreads; ++i) {
      host->threads_.emplace_back([raw = host.get()] {
        raw->context_.run();
        raw->serving_threads_.fetch_sub(1);
      });
    }
    return host;
  }

  ~RunningWebHost() { (void)wait_stopped(std::chrono::milliseconds::max()); }

  // Whether the host has stopped serving within `limit`, asking it to stop first; once it has,
  // the thread that stopped it is joined.
  bool wait_stopped(std::chrono::milliseconds limit) {
    begin_stop();
    if (limit != std::chrono::milliseconds::max() && stopped_.wait_for(limit) != std::future_status::ready)
      return false;
    stopped_.wait();
    std::lock_guard lock(stop_lock_);
    if (stopper_.joinable()) stopper_.join();
    return true;
  }

  // Stops on a thread of its own: the last holder of the handle is the interface thread, which
  // must not wait for commands still running.
  static void stop_in_background(std::unique_ptr<RunningWebHost> host) {
    if (!host || host->wait_stopped(std::chrono::milliseconds::zero())) return;
    try {
      std::thread([host = std::move(host)]() mutable { host.reset(); }).detach();
    } catch (const std::system_error&) {
      // No thread to be had: stopping here still ends the host, only later for the caller.
    }
  }

  bool finished() const { return serving_threads_.load() == 0; }

  std::string address() const { return "http://" + shared_->state.address + "/"; }

  expected<std::string, std::string> new_workbench_address() {
    auto code = new_start_code();
    if (!code) return fail(std::move(code.error()));
    return address_with(*code);
  }

  expected<std::filesystem::path, std::string> new_workbench_page() {
    auto code = new_start_code();
    if (!code) return fail(std::move(code.error()));
    auto page = write_launch_page(shared_->state.launch_dir, address_with(*code));
    if (!page) return fail(std::move(page.error()));
    std::filesystem::path path = page->path();
    shared_->state.start_codes.keep_page(*code, std::move(*page));
    return path;
  }

 private:
  expected<std::string, std::string> new_start_code() {
    return shared_->state.start_codes.issue(Clock::now(), shared_->state.start_code_lifetime);
  }

  std::string address_with(std::string_view code) const {
    return "http://" + shared_->state.address + "/#code=" + std::string(code);
  }

  // Stops accepting at once and, behind the caller, lets commands already running finish before
  // serving ends. Only the first call does anything.
  void begin_stop() {
    std::lock_guard lock(stop_lock_);
    if (stop_begun_) return;
    stop_begun_ = true;
    shared_->stopping = true;
    asio::post(accept_strand_, [this] {
      beast::error_code ignored;
      acceptor_.close(ignored);
      retry_.cancel();
    });
    try {
      stopper_ = std::thread([this] { stop_serving(); });
    } catch (const std::system_error&) {
      // No thread to be had: the caller waits for the stop instead.
      stop_serving();
    }
  }

  void stop_serving() {
    shared_->blocking_pool.join();
    context_.stop();
    for (auto& thread : threads_) thread.join();
    stop_done_.set_value();
  }

  void accept() {
    // Connections let go are still closing: the next one waits in the queue until they are gone.
    if (!shared_->connections.has_room()) return retry_accept(Clock::now() + kAcceptRetry);
    // The acceptor is touched only on its strand: the stop closes it from there too, so a
    // connection arriving while the host stops cannot re-arm it mid-close.
    acceptor_.async_accept(
        asio::make_strand(context_),
        asio::bind_executor(accept_strand_, [this](beast::error_code ec, tcp::socket socket) {
          if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
          // A failed accept (no descriptor left) leaves the connection queued: waiting a moment
          // instead of asking again at once keeps the process from spinning.
          if (ec) return retry_accept(Clock::now() + kAcceptRetry);
          beast::error_code no_peer;
          const auto peer = socket.remote_endpoint(no_peer);
          // A peer already gone has no address; its connection ends at its first read.
          take(std::move(socket), no_peer ? std::string() : peer.address().to_string());
        }));
  }

  // A newcomer whose request has come is taken at once. An idle one, when each connection it could
  // make room with has only just come, is held here (the queue behind it) until one of them has had
  // its moment to send a request, or until its own request has come.
  void take(tcp::socket socket, std::string source) {
    if (!whole_head_waiting(socket.native_handle())) {
      if (const auto until = shared_->connections.newcomer_waits_until(source, Clock::now())) {
        retry_.expires_at(std::min(*until, Clock::now() + kHeldNewcomerRecheck));
        retry_.async_wait(
            [this, socket = std::move(socket), source = std::move(source)](beast::error_code ec) mutable {
              if (ec || !acceptor_.is_open()) return;
              take(std::move(socket), std::move(source));
            });
        return;
      }
    }
    admit(std::move(socket), std::move(source));
    accept();
  }

  void retry_accept(Clock::time_point when) {
    retry_.expires_at(when);
    retry_.async_wait([this](beast::error_code ec) {
      if (ec || !acceptor_.is_open()) return;
      accept();
    });
  }

  void admit(tcp::socket socket, std::string source) {
    auto session = std::make_shared<Session>(std::move(socket), shared_);
    const auto admission = shared_->connections.admit(session, std::move(source), Clock::now());
    if (admission.let_go) {
      if (auto older = admission.let_go->lock()) older->let_go();
    }
    // Refused when every held connection is in the middle of a request: it closes as it goes.
    if (admission.id) session->start(*admission.id);
  }

  asio::io_context& context_;
  std::unique_ptr<asio::io_context> owned_context_;
  asio::strand<asio::io_context::executor_type> accept_strand_;
  tcp::acceptor acceptor_;
  asio::steady_timer retry_;
  std::shared_ptr<HostShared> shared_;
  std::vector<std::thread> threads_;
  std::atomic<int> serving_threads_{kIoThreads};
  std::mutex stop_lock_;
  bool stop_begun_ = false;
  std::thread stopper_;
  std::promise<void> stop_done_;
  std::shared_future<void> stopped_ = stop_done_.get_future().share();
};

WebHostHandle::WebHostHandle(std::unique_ptr<RunningWebHost> host) : host_(std::move(host)) {}

std::string WebHostHandle::address() const { return host_->address(); }

expected<std::string, std::string> WebHostHandle::new_workbench_address() {
  return host_->new_workbench_address();
}

expected<std::filesystem::path, std::string> WebHostHandle::new_workbench_page() {
  return host_->new_workbench_page();
}

bool WebHostHandle::stop_within(std::chrono::milliseconds limit) { return host_->wait_stopped(limit); }

WebHostHandle::~WebHostHandle() { RunningWebHost::stop_in_background(std::move(host_)); }

bool WebHostHandle::finished() const { return host_->finished(); }

expected<std::shared_ptr<WebHostHandle>, std::string> start_orchestrator_web_server(
    const WebHostOptions& options) {
  auto key = new_access_key();
  if (!key) return fail(std::move(key.error()));

  auto context = std::make_unique<asio::io_context>(kIoThreads);
  tcp::acceptor acceptor(*context);
  beast::error_code ec;
  const tcp::endpoint loopback(asio::ip::address_v4::loopback(), options.port);
  acceptor.open(loopback.protocol(), ec);
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(loopback, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return fail(std::string("Could not open the local web port."));
  const auto bound = acceptor.local_endpoint(ec);
  if (ec) return fail(std::string("Local address unavailable."));
  std::string address = bound.address().to_string() + ":" + std::to_string(bound.port());

  auto shared = std::make_shared<HostShared>(
      connections_within(options.max_connections, open_file_limit(), kDescriptorReserve));
  init_web_server_state(shared->state, options, address, *key);
  auto host = RunningWebHost::serve(std::move(context), std::move(acceptor), std::move(shared));
  return std::make_shared<WebHostHandle>(std::move(host));
}

}  // namespace velbrin::orchestrator_web
