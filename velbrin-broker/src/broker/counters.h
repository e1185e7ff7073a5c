#pragma once

// The broker's counters and the global relay byte budget. Counters are atomics moved from any
// task without a lock; the budget is reserved once per received frame and given back when the
// last copy of the frame is gone.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "relay/control_codes.h"

namespace velbrin::broker {

enum class BackpressureAction : std::uint8_t { Disconnect, RejectSource, CloseRoom, AbortAttachment };
// Text index of a connection's role: host 0, joiner 1, unauthenticated 2, unknown 3.
enum class RoleIndex : std::uint8_t { Host, Joiner, Unauthenticated, Unknown };
enum class BootstrapResult : std::uint8_t {
  Success,
  Timeout,
  TooLarge,
  BufferOverflow,
  Incompatible,
  Invalid
};
enum class Direction : std::uint8_t { HostToJoiner, JoinerToHost };
enum class RateScope : std::uint8_t { HostOpen, Join };

std::string_view action_text(BackpressureAction action);
std::string_view role_text(RoleIndex role);
std::string_view bootstrap_result_text(BootstrapResult result);
std::string_view direction_text(Direction direction);
std::string_view scope_text(RateScope scope);
// The bootstrap failure a code stands for, for the five bootstrap codes.
std::optional<BootstrapResult> bootstrap_failure_of(relay::ControlErrorCode code);
// Whether a disconnect for this code is logged as a protocol violation.
bool reports_violation(relay::ControlErrorCode code);

using Counter = std::atomic<std::uint64_t>;

struct BrokerCounters {
  std::array<Counter, 16> backpressure{};
  std::array<Counter, 6> bootstrap{};
  std::array<Counter, 2> frames_relayed{};
  std::array<Counter, 2> bytes_relayed{};
  std::array<Counter, 2> rate_limit_hits{};
  Counter host_open{0};
  Counter host_resume{0};
  Counter join_attempt{0};
  Counter join_success{0};
  Counter invite_rotate{0};
  Counter attachment_offer{0};
  Counter attachment_completed{0};
  std::array<Counter, relay::kControlErrorCodeCount> join_reject{};
  std::array<Counter, relay::kCloseReasonCount> room_close{};
  std::array<Counter, relay::kAttachmentAbortReasonCount> attachment_abort{};
  std::array<Counter, relay::kControlErrorCodeCount> protocol_error{};

  void add_backpressure(BackpressureAction action, RoleIndex role);
  void add_bootstrap(BootstrapResult result);
  void add_relayed(Direction direction, std::uint64_t bytes);
  void add_rate_limit_hit(RateScope scope);
  void add_join_reject(relay::ControlErrorCode code);
  void add_room_close(relay::CloseReason reason);
  void add_attachment_abort(relay::AttachmentAbortReason reason);
  void add_protocol_error(relay::ControlErrorCode code);
};

inline std::uint64_t load(const Counter& counter) { return counter.load(std::memory_order_relaxed); }
inline void bump(Counter& counter, std::uint64_t by = 1) { counter.fetch_add(by, std::memory_order_relaxed); }

struct RelayBudget {
  std::uint64_t limit = 0;
  std::atomic<std::uint64_t> used{0};

  std::uint64_t free_bytes() const;
};

// A share of the relay budget; gives its bytes back when destroyed.
class RelayReservation {
 public:
  RelayReservation(std::shared_ptr<RelayBudget> budget, std::uint64_t bytes)
      : budget_(std::move(budget)), bytes_(bytes) {}
  RelayReservation(const RelayReservation&) = delete;
  RelayReservation& operator=(const RelayReservation&) = delete;
  ~RelayReservation();

  std::uint64_t bytes() const { return bytes_; }

 private:
  std::shared_ptr<RelayBudget> budget_;
  std::uint64_t bytes_ = 0;
};

// One received sealed frame: its unchanged bytes and its reservation, shared by every copy.
struct SharedFrame {
  std::vector<std::uint8_t> bytes;
  RelayReservation reservation;
};
using FramePtr = std::shared_ptr<const SharedFrame>;

// Reserves the frame's length in the budget; none when the budget cannot take it.
FramePtr reserve_relay_bytes(std::vector<std::uint8_t> bytes, const std::shared_ptr<RelayBudget>& budget);

}  // namespace velbrin::broker
