#pragma once

// The one record every task of the broker shares by reference count.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "broker/config.h"
#include "broker/counters.h"
#include "broker/queues.h"
#include "broker/rate_limits.h"
#include "broker/state.h"

namespace velbrin::broker {

// A boolean that moves from false to true once and tells its watchers.
class ShutdownFlag {
 public:
  bool is_set() const { return set_.load(std::memory_order_acquire); }
  // Runs the callback once the flag is set; at once when it already is.
  void watch(std::function<void()> callback);
  void set();

 private:
  std::atomic<bool> set_{false};
  std::mutex mutex_;
  std::vector<std::function<void()>> watchers_;
};

struct BrokerShared {
  explicit BrokerShared(const BrokerConfig& config);

  const BrokerConfig config;
  const Instant started_at;
  const std::shared_ptr<RelayBudget> relay_budget;
  std::atomic<std::uint64_t> connection_slots;  // free permits of max_connections
  ShutdownFlag shutdown;
  std::mutex relay_gate;
  std::mutex state_mutex;
  BrokerState state;
  std::mutex outbound_mutex;
  ConnMap<ConnHandle> outbound = make_conn_map<ConnHandle>();
  std::mutex rate_mutex;
  SourceRateState rate_state;
  std::atomic<std::uint64_t> next_conn_id{1};
  BrokerCounters counters;
  std::mutex admission;
  std::atomic<bool> shutting_down{false};

  // Non-waiting take of one connection permit.
  bool try_take_slot();
  void return_slot();
  // Whether the relay budget leaves at least the admission headroom free.
  bool relay_admission_allows() const;
};

// Runs `fn` on the broker state under its lock and returns what it returns.
template <class Fn>
auto with_state(BrokerShared& shared, Fn&& fn) {
  std::lock_guard lock(shared.state_mutex);
  return fn(shared.state);
}

// Gives a connection permit back when destroyed.
class ConnectionPermit {
 public:
  explicit ConnectionPermit(std::shared_ptr<BrokerShared> shared) : shared_(std::move(shared)) {}
  ConnectionPermit(ConnectionPermit&&) noexcept = default;
  ConnectionPermit& operator=(ConnectionPermit&&) = delete;
  ConnectionPermit(const ConnectionPermit&) = delete;
  ~ConnectionPermit() {
    if (shared_) shared_->return_slot();
  }

 private:
  std::shared_ptr<BrokerShared> shared_;
};

}  // namespace velbrin::broker
