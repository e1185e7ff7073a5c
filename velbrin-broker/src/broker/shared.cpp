#include "broker/shared.h"

namespace velbrin::broker {

void ShutdownFlag::watch(std::function<void()> callback) {
  {
    std::lock_guard lock(mutex_);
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
      state(initial_state(c)),
      rate_state(SourceRateState::from_config(c)) {}

bool BrokerShared::try_take_slot() {
  auto free = connection_slots.load(std::memory_order_acquire);
  while (free > 0) {
    if (connection_slots.compare_exchange_weak(free, free - 1, std::memory_order_acq_rel)) return true;
  }
  return false;
}

void BrokerShared::return_slot() { connection_slots.fetch_add(1, std::memory_order_acq_rel); }

bool BrokerShared::relay_admission_allows() const {
  return relay_budget->free_bytes() >= kRelayAdmissionHeadroom;
}

}  // namespace velbrin::broker
