// The connection task of one WebSocket: registration, the priority loop over the close signal,
// the control queue, the two data lanes, the socket and the authentication deadline, and the
// unregistration when the connection ends. It is the only writer of its socket.
// The receivers of the frames it relays are woken once per batch: when everything one socket read
// brought has been dispatched (the read is about to wait), before a control message is handled,
// before any write of its own and when it ends.

#include <boost/asio/post.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <array>
#include <span>

#include "broker/dispatch.h"
#include "broker/event_log.h"
#include "broker/net_internal.h"
#include "relay/secure_memory.h"

namespace velbrin::broker {
namespace {

using Code = ControlErrorCode;

// A read buffer keeps at most this much between messages; one that grew for a larger message is
// counted against the relay budget while it holds it and is given back once it was dispatched.
constexpr std::size_t kKeptReadCapacity = 16384;
// A batch stops growing past this many bytes, so one write's deadline covers a bounded amount.
constexpr std::size_t kBatchBytes = 256 * 1024;

// What follows a write once it has finished.
enum class After : std::uint8_t { NextTurn, NextTurnIfWritten, CloseThenEnd, End };

class BrokerConnection : public std::enable_shared_from_this<BrokerConnection> {
 public:
  BrokerConnection(WebSocket ws, std::shared_ptr<BrokerShared> shared, IpAddress source,
                   ConnectionPermit permit)
      : ws_(std::move(ws)),
        shared_(std::move(shared)),
        source_(source),
        permit_(std::move(permit)),
        write_timer_(ws_.get_executor()),
        auth_timer_(ws_.get_executor()),
        conn_id_(shared_->next_conn_id.fetch_add(1)),
        write_timeout_(std::chrono::seconds(shared_->config.websocket_write_timeout_seconds)) {}

  ~BrokerConnection() {
    if (!queues_) return;
    std::deque<DataItem> frames;
    std::deque<DataItem> transfers;
    {
      std::lock_guard lock(queues_->mutex);
      frames.swap(queues_->frames);
      transfers.swap(queues_->transfers);
    }
  }

  void start() {
    asio::post(ws_.get_executor(), [self = shared_from_this()] { self->register_and_serve(); });
  }

 private:
  void register_and_serve() {
    const auto& c = shared_->config;
    queues_ = std::make_shared<ConnQueues>(c.control_queue_frames, c.data_queue_frames, c.data_queue_bytes);
    std::weak_ptr<BrokerConnection> weak = shared_from_this();
    queues_->wake = [weak] {
      if (auto self = weak.lock()) self->wake();
    };
    if (auto refusal = register_connection()) {
      shared_->counters.add_protocol_error(*refusal);
      refused_ = true;
      return write_error_and_close(*refusal);
    }
    ws_.next_layer().on_read_wait([](void* wakes) { static_cast<WakeBatch*>(wakes)->release(); },
                                  &relayed_wakes_);
    ws_.control_callback([weak](websocket::frame_type kind, beast::string_view) {
      if (kind == websocket::frame_type::close) return;
      if (auto self = weak.lock()) refresh_connection(*self->shared_, self->conn_id_);
    });
    auth_timer_.expires_after(std::chrono::seconds(c.unauthenticated_timeout_seconds));
    auth_timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->auth_expired_ = true;
      self->pump();
    });
    pump();
  }

  std::optional<Code> register_connection() {
    std::lock_guard admission(shared_->admission);
    if (shared_->shutting_down.load()) return Code::RoomClosed;
    {
      std::lock_guard lock(shared_->state_mutex);
      if (auto refusal = insert_connection(shared_->state, conn_id_, Clock::now())) return refusal;
    }
    std::optional<ConnHandle> replaced;
    {
      std::lock_guard lock(shared_->outbound_mutex);
      auto [it, inserted] = shared_->outbound.try_emplace(conn_id_, queues_);
      if (!inserted) {
        replaced.emplace(std::move(it->second));
        it->second = ConnHandle(queues_);
        replaced_by_self_ = true;
      }
    }
    if (replaced_by_self_) {
      replaced.reset();
      {
        std::lock_guard lock(shared_->outbound_mutex);
        shared_->outbound.erase(conn_id_);
      }
      std::lock_guard lock(shared_->state_mutex);
      remove_connection(shared_->state, conn_id_, CloseReason::HostDisconnected, Clock::now());
      return Code::InternalError;
    }
    return std::nullopt;
  }

  void wake() {
    if (wake_posted_.exchange(true)) return;
    asio::post(ws_.get_executor(), [self = shared_from_this()] {
      self->wake_posted_ = false;
      self->pump();
    });
  }

  // One turn: the first ready source in priority order. Data goes out in batches of what one
  // lane has queued, so a joiner that fell behind catches up with one write per batch.
  void pump() {
    if (ended_ || writing_ || refused_) return;
    std::optional<CloseSignal> close;
    std::optional<ControlItem> control;
    std::vector<DataItem> batch;
    bool queue_ended = false;
    // Once the WebSocket layer has begun its closing handshake no data may follow its Close.
    const bool open = ws_.is_open();
    {
      std::lock_guard lock(queues_->mutex);
      if (queues_->close_changed) {
        queues_->close_changed = false;
        close = queues_->close_signal;
      } else if (!queues_->control.empty()) {
        control.emplace(std::move(queues_->control.front()));
        queues_->control.pop_front();
      } else if (queues_->senders_gone) {
        queue_ended = true;
      } else if (open && released(queues_->frames, queues_->withheld_frames) > 0) {
        take_batch(queues_->frames, released(queues_->frames, queues_->withheld_frames), batch);
      } else if (open && released(queues_->transfers, queues_->withheld_transfers) > 0) {
        take_batch(queues_->transfers, released(queues_->transfers, queues_->withheld_transfers), batch);
      }
    }
    if (close) return handle_close_signal(std::move(*close));
    if (control) {
      const After after =
          control->action == ControlAction::Send ? After::NextTurnIfWritten : After::CloseThenEnd;
      return write_control(control->message, after);
    }
    if (queue_ended) return finish();
    if (!batch.empty()) return write_data(std::move(batch));
    if (inbound_ready_) return dispatch_inbound();
    if (auth_expired_ && !authenticated_) {
      shared_->counters.add_protocol_error(Code::AuthenticationFailed);
      return write_error_and_close(Code::AuthenticationFailed);
    }
    if (!reading_) read();
  }

  // The items at the front of a lane that no unreleased wake batch holds back.
  static std::size_t released(const std::deque<DataItem>& lane, std::uint32_t withheld) {
    return lane.size() - std::min<std::size_t>(lane.size(), withheld);
  }

  // The front of the lane and the released frames behind it, up to the batch limits; a bootstrap
  // marker goes alone, since it acts only once every frame before it has been written.
  static void take_batch(std::deque<DataItem>& lane, std::size_t available, std::vector<DataItem>& batch) {
    if (!lane.front().frame) {
      batch.push_back(std::move(lane.front()));
      lane.pop_front();
      return;
    }
    const std::size_t limit = std::min(available, GatheringSocket::kBatchMessages);
    batch.reserve(limit);
    std::size_t bytes = 0;
    while (!lane.empty() && lane.front().frame && batch.size() < limit) {
      const std::size_t length = lane.front().frame->bytes.size();
      if (!batch.empty() && bytes + length > kBatchBytes) break;
      bytes += length;
      batch.push_back(std::move(lane.front()));
      lane.pop_front();
    }
  }

  void handle_close_signal(CloseSignal signal) {
    if (auto* with = std::get_if<CloseWithMessage>(&signal))
      return write_control(with->message, After::CloseThenEnd);
    if (std::holds_alternative<CloseWithoutMessage>(signal)) return write_close();
    pump();
  }

  void read() {
    reading_ = true;
    read_buffer_.clear();
    ws_.async_read(read_buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->reading_ = false;
      if (self->ended_) return;
      self->charge_read_buffer();
      self->inbound_ready_ = true;
      self->inbound_failed_ = static_cast<bool>(ec);
      self->inbound_text_ = !ec && self->ws_.got_text();
      self->pump();
    });
  }

  void charge_read_buffer() {
    const std::uint64_t held = read_buffer_.capacity();
    if (held <= kKeptReadCapacity) return;
    shared_->relay_budget->used.fetch_add(held, std::memory_order_acq_rel);
    read_charge_.emplace(shared_->relay_budget, held);
  }

  void release_read_buffer() {
    read_buffer_.clear();
    if (read_buffer_.capacity() > kKeptReadCapacity) read_buffer_.shrink_to_fit();
    read_charge_.reset();
  }

  void dispatch_inbound() {
    inbound_ready_ = false;
    if (inbound_failed_) return finish();
    const auto data = read_buffer_.cdata();
    const auto* bytes = static_cast<const std::uint8_t*>(data.data());
    DispatchResult result;
    if (inbound_text_) {
      relayed_wakes_.release();
      result = dispatch_text(*shared_, conn_id_, source_,
                             std::string_view(reinterpret_cast<const char*>(bytes), data.size()));
    } else {
      result = dispatch_binary(*shared_, conn_id_, std::vector<std::uint8_t>(bytes, bytes + data.size()),
                               relayed_wakes_);
      // What a read queued back to this connection (a joiner's bootstrap hand-over, which ends in
      // its activation) goes out before the next message is read: a joiner may send right after
      // its acknowledgement, and that message must find it active.
      if (relayed_wakes_.includes(queues_)) relayed_wakes_.release();
    }
    release_read_buffer();
    if (result.violation) return write_error_and_close(*result.violation);
    if (result.verdict == DispatchVerdict::End) return finish();
    if (result.verdict == DispatchVerdict::Authenticated) {
      authenticated_ = true;
      auth_timer_.cancel();
    }
    pump();
  }

  void write_error_and_close(Code code) { write_control(error_message(code), After::CloseThenEnd); }

  void write_control(const relay::ControlWireV1& message, After after) {
    auto text = relay::write_control_message(message);
    if (!text) return after == After::CloseThenEnd ? write_close() : finish();
    write_text_ = std::move(*text);
    // Replies may carry tokens: they are sent from `write_text_`, which is wiped afterwards.
    ws_.text(true);
    begin_write();
    ws_.async_write(asio::buffer(write_text_),
                    [self = shared_from_this(), after](beast::error_code ec, std::size_t) {
                      self->end_write();
                      // Open and rotation replies carry tokens in clear: leave no copy behind.
                      relay::wipe_memory(self->write_text_.data(), self->write_text_.size());
                      self->write_text_.clear();
                      if (after == After::CloseThenEnd) return self->write_close();
                      if (ec) return self->finish();
                      self->pump();
                    });
  }

  void write_data(std::vector<DataItem> items) {
    if (!items.front().frame) {
      // The bootstrap marker: every released frame of the joiner has been written before it.
      const BootstrapDone marker = items.front().marker;
      std::optional<PresenceBroadcast> broadcast;
      {
        std::lock_guard lock(shared_->state_mutex);
        broadcast = activate_joiner(shared_->state, conn_id_, marker.sid, marker.client_id, Clock::now());
      }
      if (!broadcast) return finish();
      shared_->counters.add_bootstrap(BootstrapResult::Success);
      write_broker_event(event::BootstrapCompleted{marker.sid, marker.client_id});
      send_control_batch(*shared_, presence_deliveries(*broadcast));
      return pump();
    }
    batch_ = std::move(items);
    std::array<std::span<const std::uint8_t>, GatheringSocket::kBatchMessages> payloads;
    for (std::size_t i = 0; i < batch_.size(); ++i) payloads[i] = batch_[i].frame->bytes;
    begin_write();
    ws_.next_layer().async_write_binary_messages(
        std::span(payloads.data(), batch_.size()),
        [self = shared_from_this()](beast::error_code ec, std::size_t) {
          self->end_write();
          // Gives the permits and the reservation shares back; an idle connection keeps no batch.
          std::vector<DataItem>().swap(self->batch_);
          if (ec) return self->finish();
          self->pump();
        });
  }

  void write_close() {
    // After our Close the peer's answer is awaited only briefly: the connection is ending anyway.
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = std::min<Duration>(write_timeout_, std::chrono::seconds(1));
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws_.set_option(timeouts);
    begin_write();
    ws_.async_close(websocket::close_reason{}, [self = shared_from_this()](beast::error_code) {
      self->end_write();
      self->finish();
    });
  }

  void begin_write() {
    relayed_wakes_.release();
    writing_ = true;
    write_deadline_ = Clock::now() + write_timeout_;
    if (!watchdog_armed_) arm_watchdog();
  }

  void end_write() { writing_ = false; }

  // One timer per connection: a write still running at its deadline closes the socket.
  void arm_watchdog() {
    watchdog_armed_ = true;
    write_timer_.expires_at(write_deadline_);
    write_timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      self->watchdog_armed_ = false;
      if (ec || self->ended_ || !self->writing_) return;
      if (Clock::now() >= self->write_deadline_) {
        beast::error_code ignored;
        beast::get_lowest_layer(self->ws_).close(ignored);
        return;
      }
      self->arm_watchdog();
    });
  }

  void finish() {
    if (ended_) return;
    ended_ = true;
    relayed_wakes_.release();
    auth_timer_.cancel();
    write_timer_.cancel();
    // Drop the receiving sides: queued items give their permits and reservations back.
    std::deque<ControlItem> control;
    std::deque<DataItem> frames;
    std::deque<DataItem> transfers;
    {
      std::lock_guard lock(queues_->mutex);
      queues_->receiver_gone = true;
      control.swap(queues_->control);
      frames.swap(queues_->frames);
      transfers.swap(queues_->transfers);
    }
    control.clear();
    frames.clear();
    transfers.clear();
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).close(ignored);
    if (refused_) return;
    std::optional<ConnHandle> handle;
    {
      std::lock_guard lock(shared_->outbound_mutex);
      auto node = shared_->outbound.extract(conn_id_);
      if (!node.empty()) handle.emplace(std::move(node.mapped()));
    }
    handle.reset();
    DepartureOutcome outcome;
    {
      std::lock_guard lock(shared_->state_mutex);
      outcome = remove_connection(shared_->state, conn_id_, CloseReason::HostDisconnected, Clock::now());
    }
    publish_departure(*shared_, std::move(outcome));
  }

  WebSocket ws_;
  std::shared_ptr<BrokerShared> shared_;
  IpAddress source_;
  ConnectionPermit permit_;
  asio::steady_timer write_timer_;
  asio::steady_timer auth_timer_;
  const std::uint64_t conn_id_;
  const Duration write_timeout_;
  std::shared_ptr<ConnQueues> queues_;
  beast::flat_buffer read_buffer_;
  std::optional<RelayReservation> read_charge_;
  std::string write_text_;
  std::vector<DataItem> batch_;  // the frames of the write in flight
  WakeBatch relayed_wakes_;
  Instant write_deadline_;
  std::atomic<bool> wake_posted_{false};
  bool reading_ = false;
  bool writing_ = false;
  bool watchdog_armed_ = false;
  bool inbound_ready_ = false;
  bool inbound_failed_ = false;
  bool inbound_text_ = false;
  bool authenticated_ = false;
  bool auth_expired_ = false;
  bool refused_ = false;
  bool replaced_by_self_ = false;
  bool ended_ = false;
};

}  // namespace

void run_broker_connection(WebSocket socket, std::shared_ptr<BrokerShared> shared, IpAddress source,
                           ConnectionPermit permit) {
  std::make_shared<BrokerConnection>(std::move(socket), std::move(shared), source, std::move(permit))
      ->start();
}

}  // namespace velbrin::broker
