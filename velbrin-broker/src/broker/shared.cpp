/*
 * Implements the one-shot shutdown flag, the counters behind the connection limits and the permit
 * that ties them to one connection. A permit can hold a source count together with a slot or an
 * overflow place, and its destructor gives back what is still marked as held. Slots and overflow
 * places are taken with compare-and-exchange loops, so they need no lock.
 */
#include "broker/shared.h"

#include <utility>

#include "base/descriptor_limit.h"

namespace velbrin::broker {
namespace {

// Connections kept past the slots only to be told 429: enough for a short burst of refusals.
constexpr std::uint64_t kOverflowSockets = 64;
// Descriptors never given to public connections: listeners, log, the metrics connections,
// accept retries.
constexpr std::uint64_t kDescriptorReserve = 64;
// With 8 metrics connections this compares 32 with 64; raising them above 16 fails the build.
static_assert(kMetricsConnections * 4 <= kDescriptorReserve);

}  // namespace

void ShutdownFlag::watch(std::function<void()> callback) {
  {
    std::lock_guard lock(mutex_);
    // Tested under the mutex, so a callback either joins the list that set() swaps out or finds
    // the flag set here; it cannot be lost in between.
    if (!is_set()) {
      watchers_.push_back(std::move(callback));
      return;
    }
  }
  callback();
}

void ShutdownFlag::set() {
  std::vector<std::function<void()>> watchers;
  {
    std::lock_guard lock(mutex_);
    if (set_.exchange(true, std::memory_order_acq_rel)) return;
    watchers.swap(watchers_);
  }
  // Run after the mutex is released, so a watcher may itself call watch() without a deadlock.
  for (auto& watcher : watchers) watcher();
}

namespace {

BrokerState initial_state(const BrokerConfig& c) {
  BrokerState state;
  state.max_connections = c.max_connections;
  state.max_rooms = c.max_rooms;
  state.max_joiners_per_room = c.max_joiners_per_room;
  state.data_queue_frames = c.data_queue_frames;
  state.data_queue_bytes = c.data_queue_bytes;
  state.attachment_max_bytes = c.attachment_max_bytes;
  state.attachment_credit_chunks = c.attachment_credit_chunks;
  return state;
}

std::shared_ptr<RelayBudget> make_budget(std::uint64_t limit) {
  auto budget = std::make_shared<RelayBudget>();
  budget->limit = limit;
  return budget;
}

}  // namespace

BrokerShared::BrokerShared(const BrokerConfig& c)
    : config(c),
      started_at(Clock::now()),
      relay_budget(make_budget(c.max_buffered_relay_bytes_total)),
      connection_slots(c.max_connections),
      descriptor_limit(open_file_limit()),
      source_slots(c.max_connections_per_source),
      state(initial_state(c)),
      rate_state(SourceRateState::from_config(c)) {}

bool BrokerShared::try_take_slot() {
  auto free = connection_slots.load(std::memory_order_acquire);
  while (free > 0) {
    // A failed exchange reloads free, so the loop goes on with the current count and ends at zero
    // before the unsigned counter could wrap.
    if (connection_slots.compare_exchange_weak(free, free - 1, std::memory_order_acq_rel)) return true;
  }
  return false;
}

void BrokerShared::return_slot() { connection_slots.fetch_add(1, std::memory_order_acq_rel); }

// With 100 slots, 30 of them free, and 2 overflow sockets this gives 72.
std::uint64_t BrokerShared::sockets_held() const {
  return config.max_connections - connection_slots.load(std::memory_order_acquire) +
         overflow_sockets.load(std::memory_order_acquire);
}

// Clears the marks in the other permit so that nothing is given back twice; its shared_ is null
// afterwards, so it must not be used to take anything.
ConnectionPermit::ConnectionPermit(ConnectionPermit&& other) noexcept
    : shared_(std::move(other.shared_)),
      source_(std::exchange(other.source_, std::nullopt)),
      slot_(std::exchange(other.slot_, false)),
      overflow_(std::exchange(other.overflow_, false)) {}

ConnectionPermit::~ConnectionPermit() {
  if (!shared_) return;
  if (slot_) shared_->return_slot();
  if (overflow_) shared_->overflow_sockets.fetch_sub(1, std::memory_order_acq_rel);
  if (source_) shared_->source_slots.give_back(*source_);
}

bool ConnectionPermit::count_source(const IpAddress& source) {
  // The earlier count goes back first, so recounting a source that is at its cap does not refuse
  // itself. After a false return no source is held.
  if (source_) shared_->source_slots.give_back(*source_);
  source_.reset();
  if (!shared_->source_slots.try_take(source)) return false;
  source_ = source;
  return true;
}

bool ConnectionPermit::take_slot() {
  if (slot_) return true;
  // An overflow holder passes the descriptor test because its socket is already part of
  // sockets_held().
  if (shared_->sockets_held() + kDescriptorReserve >= shared_->descriptor_limit && !overflow_) return false;
  if (!shared_->try_take_slot()) return false;
  slot_ = true;
  // Given up after the slot is taken, so the socket may briefly count twice but is not left out.
  if (std::exchange(overflow_, false)) shared_->overflow_sockets.fetch_sub(1, std::memory_order_acq_rel);
  return true;
}

bool ConnectionPermit::take_overflow() {
  if (overflow_ || slot_) return true;
  if (shared_->sockets_held() + kDescriptorReserve >= shared_->descriptor_limit) return false;
  auto held = shared_->overflow_sockets.load(std::memory_order_acquire);
  while (held < kOverflowSockets) {
    if (shared_->overflow_sockets.compare_exchange_weak(held, held + 1, std::memory_order_acq_rel)) {
      overflow_ = true;
      return true;
    }
  }
  return false;
}

bool BrokerShared::relay_admission_allows() const {
  return relay_budget->free_bytes() >= kRelayAdmissionHeadroom;
}

}  // namespace velbrin::broker
