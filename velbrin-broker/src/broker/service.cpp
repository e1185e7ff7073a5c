// serve_broker: the public server, the metrics server and the run loop on one runtime, and the
// ordered shutdown when the stop signal fires.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>

#include <condition_variable>
#include <thread>
#include <unordered_map>

#include "broker/delivery.h"
#include "broker/event_log.h"
#include "broker/housekeeping.h"
#include "broker/net_internal.h"
#include "broker/service.h"

namespace velbrin::broker {
namespace {

constexpr auto kTickPeriod = std::chrono::milliseconds(250);
constexpr auto kTickTolerance = std::chrono::milliseconds(5);

// The housekeeping timer: first tick at once, missed ticks dropped.
class RunLoop : public std::enable_shared_from_this<RunLoop> {
 public:
  RunLoop(asio::io_context& ioc, std::shared_ptr<BrokerShared> shared, std::function<void()> on_end)
      : strand_(asio::make_strand(ioc)),
        timer_(strand_),
        shared_(std::move(shared)),
        on_end_(std::move(on_end)) {}

  void start() {
    // Posting to strand_ keeps the timer, started_, due_ and stopped_ on one strand although
    // several workers run the io_context.
    asio::post(strand_, [self = shared_from_this()] {
      self->started_ = Clock::now();
      self->due_ = self->started_;
      // The flag lives in shared_, which this loop owns, so a strong pointer in the watcher would
      // form a cycle until the flag is set. The watcher runs on the thread that sets the flag,
      // hence the post back to the strand.
      self->shared_->shutdown.watch([weak = std::weak_ptr<RunLoop>(self)] {
        if (auto loop = weak.lock()) asio::post(loop->strand_, [loop] { loop->stop(); });
      });
      self->wait();
    });
  }

 private:
  void wait() {
    if (stopped_) return;
    if (shared_->shutdown.is_set()) return stop();
    timer_.expires_at(due_);
    timer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
      if (self->stopped_) return;
      if (ec) return self->wait();
      self->tick();
    });
  }

  // Keeps ticks on a grid counted from started_. With a start at 0, a tick due at 250 ms and taken
  // at 253 moves due_ to 500. Taken at 610 it gives 610 / 250 + 1 = 3 periods, so due_ becomes 750
  // and the missed tick at 500 is not made up.
  void tick() {
    const Instant taken = Clock::now();
    if (taken <= due_ + kTickTolerance) {
      due_ += kTickPeriod;
    } else {
      const auto periods = (taken - started_) / kTickPeriod + 1;
      due_ = started_ + periods * kTickPeriod;
    }
    run_housekeeping_pass(*shared_);
    wait();
  }

  // Reached from wait() or from the posted watcher, possibly both; stopped_ makes on_end_ run
  // once. Cancelling wakes a pending wait, whose handler then returns at once.
  void stop() {
    if (stopped_) return;
    stopped_ = true;
    timer_.cancel();
    if (on_end_) on_end_();
  }

  asio::strand<asio::io_context::executor_type> strand_;
  asio::steady_timer timer_;
  std::shared_ptr<BrokerShared> shared_;
  std::function<void()> on_end_;
  Instant started_;
  Instant due_;
  bool stopped_ = false;
};

// What serve_broker waits for.
struct ServeProgress {
  std::mutex mutex;
  std::condition_variable changed;
  bool public_done = false;
  bool metrics_done = false;
  bool loop_done = false;
  bool stop_requested = false;
  asio::io_context* ioc = nullptr;  // cleared before the runtime goes away

  // The flag changes under the mutex, so serve_broker cannot test its predicate and fall asleep
  // between the change and the notify.
  void mark(bool ServeProgress::*flag) {
    {
      std::lock_guard lock(mutex);
      this->*flag = true;
    }
    changed.notify_all();
  }
};

// Closes the rooms, posts a close to each registered connection and then raises the shutdown flag;
// the exchange lets just the first caller through. The flag comes last because its watchers stop
// the servers and the run loop, and the closes should be posted by then.
void run_shutdown_sequence(BrokerShared& shared) {
  if (shared.shutting_down.exchange(true)) return;
  std::lock_guard admission(shared.admission);
  std::vector<ClosedRoom> closed;
  {
    std::lock_guard lock(shared.state_mutex);
    closed = close_all_rooms(shared.state, Clock::now());
  }
  // Keyed by connection so that the loop over the registry can pick the right close: members of a
  // closed room get its Closed message, others are closed without one. An id no longer in the
  // registry is skipped.
  std::unordered_map<std::uint64_t, relay::ControlWireV1> final_messages;
  for (const auto& room : closed) {
    log_room_closed(shared.counters, room);
    relay::control::Closed message;
    message.sid = room.sid;
    message.reason = CloseReason::BrokerShutdown;
    final_messages[room.host_conn_id] = message;
    for (auto joiner : room.joiner_conn_ids) final_messages[joiner] = message;
  }
  ConnMap<ConnHandle> registry = make_conn_map<ConnHandle>();
  {
    std::lock_guard lock(shared.outbound_mutex);
    registry.swap(shared.outbound);
  }
  for (auto& [conn_id, handle] : registry) {
    auto message = final_messages.find(conn_id);
    if (message != final_messages.end()) {
      handle.post_close(CloseWithMessage{message->second});
    } else {
      handle.post_close(CloseWithoutMessage{});
    }
  }
  registry.clear();
  shared.shutdown.set();
}

expected<tcp::acceptor, BrokerServeError> metrics_acceptor(asio::io_context& ioc,
                                                           const SocketAddress& address) {
  auto listener = bind_broker_listener(address);
  if (!listener) return fail(BrokerServeError{listener.error(), std::nullopt});
  const bool v6 = listener->address().ip.v6;
  boost::system::error_code ec;
  tcp::acceptor acceptor(ioc);
  // release() hands the descriptor over to the acceptor, and the protocol given here must match
  // the family of the bound address.
  acceptor.assign(v6 ? tcp::v6() : tcp::v4(), listener->release(), ec);
  if (ec) return fail(BrokerServeError{IoError{IoErrorKind::other, ec.message()}, std::nullopt});
  return acceptor;
}

// A quarter of the hardware threads, held between 2 and 4: 12 give 3, 32 give 4, and 0, which the
// standard library reports when the number is unknown, gives 2.
unsigned worker_count() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return std::clamp(hardware / 4, 2u, 4u);
}

}  // namespace

expected<void, BrokerServeError> serve_broker(BrokerListener listener, BrokerConfig config,
                                              BrokerStopToken stop) {
  if (auto ok = validate_broker_config(config); !ok) {
    return fail(BrokerServeError{IoError{IoErrorKind::invalid_input, ok.error().text()}, ok.error()});
  }
  asio::io_context ioc;
  std::optional<tcp::acceptor> metrics;
  if (config.metrics_listen) {
    auto acceptor = metrics_acceptor(ioc, *config.metrics_listen);
    if (!acceptor) return fail(acceptor.error());
    metrics.emplace(std::move(*acceptor));
  }
  tcp::acceptor public_acceptor(ioc);
  {
    boost::system::error_code ec;
    const bool v6 = listener.address().ip.v6;
    public_acceptor.assign(v6 ? tcp::v6() : tcp::v4(), listener.release(), ec);
    if (ec) return fail(BrokerServeError{IoError{IoErrorKind::other, ec.message()}, std::nullopt});
  }

  auto shared = std::make_shared<BrokerShared>(config);
  auto progress = std::make_shared<ServeProgress>();
  progress->ioc = &ioc;
  auto public_server =
      std::make_shared<HttpServer>(ioc, std::move(public_acceptor), shared, RouterKind::Public,
                                   [progress] { progress->mark(&ServeProgress::public_done); });
  std::shared_ptr<HttpServer> metrics_server;
  if (metrics) {
    metrics_server =
        std::make_shared<HttpServer>(ioc, std::move(*metrics), shared, RouterKind::Metrics,
                                     [progress] { progress->mark(&ServeProgress::metrics_done); });
  }
  auto run_loop =
      std::make_shared<RunLoop>(ioc, shared, [progress] { progress->mark(&ServeProgress::loop_done); });

  shared->shutdown.watch([public_server, metrics_server, progress] {
    public_server->stop();
    if (metrics_server) {
      metrics_server->stop();
    } else {
      // Without a metrics server nothing else would set metrics_done, and the wait below would not
      // end.
      progress->mark(&ServeProgress::metrics_done);
    }
  });

  // Keeps run() from returning while no handler is pending; it is reset after the wait so that the
  // workers can finish.
  auto work = asio::make_work_guard(ioc);
  public_server->start();
  if (metrics_server) metrics_server->start();
  run_loop->start();
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < worker_count(); ++i) workers.emplace_back([&ioc] { ioc.run(); });

  stop.on_stop([progress, shared] {
    std::lock_guard lock(progress->mutex);
    progress->stop_requested = true;
    // asio::post does not run the handler inline, so the shutdown sequence starts without
    // progress->mutex held by this callback. Testing ioc under that mutex keeps a late callback
    // from posting to an io_context that is gone.
    if (progress->ioc != nullptr) asio::post(*progress->ioc, [shared] { run_shutdown_sequence(*shared); });
  });

  {
    std::unique_lock lock(progress->mutex);
    progress->changed.wait(
        lock, [&] { return progress->public_done && progress->metrics_done && progress->loop_done; });
  }
  stop.clear_callback();
  // Connections end by themselves after their close signal; give them the time their last writes may take.
  work.reset();
  const auto drain_limit = std::chrono::seconds(2 * config.websocket_write_timeout_seconds + 2);
  std::mutex drain_mutex;
  std::condition_variable drain_done;
  bool drained = false;
  // If the workers are still busy at the limit, ioc.stop() makes run() return so that the joins
  // below can end. With a write timeout of 10 seconds the limit is 2 * 10 + 2 = 22 seconds.
  std::thread watchdog([&] {
    std::unique_lock lock(drain_mutex);
    if (!drain_done.wait_for(lock, drain_limit, [&] { return drained; })) ioc.stop();
  });
  for (auto& worker : workers) worker.join();
  {
    std::lock_guard lock(drain_mutex);
    drained = true;
  }
  drain_done.notify_all();
  watchdog.join();
  {
    std::lock_guard lock(progress->mutex);
    progress->ioc = nullptr;
  }
  return {};
}

}  // namespace velbrin::broker
