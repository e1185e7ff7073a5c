/*
 * Maps enumerators to fixed texts and counter slots, and keeps the byte budget for relayed data.
 * Texts and slots are found by the enumerator's numeric value, so the declaration order in the
 * header is part of the contract. `reserve_relay_bytes` takes a frame's bytes from the budget and
 * stores the reservation inside the frame, whose destruction gives them back. Counter updates are
 * relaxed and order nothing else; the budget uses acquire and release ordering.
 */
#include "broker/counters.h"

#include <limits>

namespace velbrin::broker {

using relay::ControlErrorCode;

// The texts stand in enumerator order: CloseRoom is 2 and yields "close_room". A new action needs
// its text at the same position and four more slots in `backpressure`.
std::string_view action_text(BackpressureAction action) {
  static constexpr std::string_view kTexts[] = {"disconnect", "reject_source", "close_room",
                                                "abort_attachment"};
  return kTexts[static_cast<std::size_t>(action)];
}

std::string_view role_text(RoleIndex role) {
  static constexpr std::string_view kTexts[] = {"host", "joiner", "unauthenticated", "unknown"};
  return kTexts[static_cast<std::size_t>(role)];
}

std::string_view bootstrap_result_text(BootstrapResult result) {
  static constexpr std::string_view kTexts[] = {"success",         "timeout",      "too_large",
                                                "buffer_overflow", "incompatible", "invalid"};
  return kTexts[static_cast<std::size_t>(result)];
}

std::string_view direction_text(Direction direction) {
  return direction == Direction::HostToJoiner ? "host_to_joiner" : "joiner_to_host";
}

std::string_view scope_text(RateScope scope) { return scope == RateScope::HostOpen ? "host_open" : "join"; }

// Codes not listed, such as BootstrapTimeout, still reach the protocol error counter in
// `record_protocol_error` but write no violation event.
bool reports_violation(ControlErrorCode code) {
  switch (code) {
    case ControlErrorCode::ProtocolMismatch:
    case ControlErrorCode::InvalidRole:
    case ControlErrorCode::InvalidMessage:
    case ControlErrorCode::InvalidSequence:
    case ControlErrorCode::SnapshotIncompatible:
    case ControlErrorCode::SnapshotInvalid:
    case ControlErrorCode::FrameTooLarge:
      return true;
    default:
      return false;
  }
}

std::optional<BootstrapResult> bootstrap_failure_of(ControlErrorCode code) {
  switch (code) {
    case ControlErrorCode::BootstrapTimeout:
      return BootstrapResult::Timeout;
    case ControlErrorCode::BootstrapTooLarge:
      return BootstrapResult::TooLarge;
    case ControlErrorCode::BootstrapOverflow:
      return BootstrapResult::BufferOverflow;
    case ControlErrorCode::SnapshotIncompatible:
      return BootstrapResult::Incompatible;
    case ControlErrorCode::SnapshotInvalid:
      return BootstrapResult::Invalid;
    default:
      return std::nullopt;
  }
}

// The flat array holds four role slots per action: CloseRoom (2) for a Joiner (1) lands in 2 * 4 +
// 1 = 9, and the highest pair gives 15, the last of the 16 slots.
void BrokerCounters::add_backpressure(BackpressureAction action, RoleIndex role) {
  bump(backpressure[static_cast<std::size_t>(action) * 4 + static_cast<std::size_t>(role)]);
}
void BrokerCounters::add_bootstrap(BootstrapResult result) {
  bump(bootstrap[static_cast<std::size_t>(result)]);
}
void BrokerCounters::add_relayed(Direction direction, std::uint64_t bytes) {
  bump(frames_relayed[static_cast<std::size_t>(direction)]);
  bump(bytes_relayed[static_cast<std::size_t>(direction)], bytes);
}
void BrokerCounters::add_rate_limit_hit(RateScope scope) {
  bump(rate_limit_hits[static_cast<std::size_t>(scope)]);
}
void BrokerCounters::add_join_reject(ControlErrorCode code) {
  bump(join_reject[static_cast<std::size_t>(code)]);
}
void BrokerCounters::add_room_close(relay::CloseReason reason) {
  bump(room_close[static_cast<std::size_t>(reason)]);
}
void BrokerCounters::add_attachment_abort(relay::AttachmentAbortReason reason) {
  bump(attachment_abort[static_cast<std::size_t>(reason)]);
}
void BrokerCounters::add_protocol_error(ControlErrorCode code) {
  bump(protocol_error[static_cast<std::size_t>(code)]);
}

// `used` can exceed `limit`, because a connection charges an enlarged read buffer without checking
// the limit. With limit 100 and 130 in use this returns 0 instead of wrapping around.
std::uint64_t RelayBudget::free_bytes() const {
  const auto in_use = used.load(std::memory_order_acquire);
  return in_use > limit ? 0 : limit - in_use;
}

RelayReservation::~RelayReservation() {
  if (budget_ && bytes_ > 0) budget_->used.fetch_sub(bytes_, std::memory_order_acq_rel);
}

FramePtr reserve_relay_bytes(std::vector<std::uint8_t> bytes, const std::shared_ptr<RelayBudget>& budget) {
  const std::uint64_t n = bytes.size();
  auto used = budget->used.load(std::memory_order_acquire);
  for (;;) {
    // The first test keeps `used + n` from wrapping. A frame may fill the budget exactly: with
    // limit 100 and 60 in use, 40 bytes pass and 41 are refused.
    if (used > std::numeric_limits<std::uint64_t>::max() - n || used + n > budget->limit) return nullptr;
    // A failed exchange loads the current value into `used`, so the next round checks the limit
    // against what other tasks have reserved meanwhile.
    if (budget->used.compare_exchange_weak(used, used + n, std::memory_order_acq_rel)) break;
  }
  // The reservation can be neither copied nor moved, so it is built in place inside the frame.
  return FramePtr(new SharedFrame{std::move(bytes), RelayReservation(budget, n)});
}

}  // namespace velbrin::broker
