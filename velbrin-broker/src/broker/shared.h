#pragma once

// The one record every task of the broker shares by reference count.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "broker/config.h"
#include "broker/counters.h"
#include "broker/queues.h"
#include "broker/rate_limits.h"
#include "broker/source_slots.h"
#include "broker/state.h"

namespace velbrin::broker {

// The loopback reports take no more than this many connections at once, each for at most the
// deadline: they must never use up what the public listener needs.
inline constexpr std::size_t kMetricsConnections = 8;
inline constexpr std::chrono::seconds kMetricsDeadline{10};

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
  // Accepted connections that found no free slot and wait for their refusal.
  std::atomic<std::uint64_t> overflow_sockets{0};
  const std::uint64_t descriptor_limit;  // the process's descriptor limit when the broker started
  SourceSlots source_slots;
  ShutdownFlag shutdown;
  std::mutex relay_gate;
  std::mutex state_mutex;
  BrokerState state;
  // May be taken while `state_mutex` is held (a join queues its answer so), never the reverse.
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
  // Sockets held by the public listener's connections, with or without a slot.
  std::uint64_t sockets_held() const;
  // Whether the relay budget leaves at least the admission headroom free.
  bool relay_admission_allows() const;
};

// Runs `fn` on the broker state under its lock and returns what it returns.
template <class Fn>
auto with_state(BrokerShared& shared, Fn&& fn) {
  std::lock_guard lock(shared.state_mutex);
  return fn(shared.state);
}

// What one accepted connection holds of the broker's limits, from the accept until it closes:
// its source's count, and a connection slot once one is free (or, while none is, a place among
// the few connections kept only to be refused). Everything held goes back when it is destroyed.
class ConnectionPermit {
 public:
  explicit ConnectionPermit(std::shared_ptr<BrokerShared> shared) : shared_(std::move(shared)) {}
  ConnectionPermit(ConnectionPermit&& other) noexcept;
  ConnectionPermit& operator=(ConnectionPermit&&) = delete;
  ConnectionPermit(const ConnectionPermit&) = delete;
  ~ConnectionPermit();

  // Counts the connection against the source's cap; false when the source holds its cap.
  bool count_source(const IpAddress& source);
  // Takes a connection slot without waiting; true when one is held afterwards.
  bool take_slot();
  // A place among the connections kept only to answer with a refusal; false when none is left.
  bool take_overflow();
  bool holds_slot() const { return slot_; }

 private:
  std::shared_ptr<BrokerShared> shared_;
  std::optional<IpAddress> source_;
  bool slot_ = false;
  bool overflow_ = false;
};

}  // namespace velbrin::broker
