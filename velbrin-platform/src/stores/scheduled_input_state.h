#pragma once

#include <string_view>

namespace velbrin::stores {

// The state of a scheduled input delivery; the Manager's records read and write the same names.
enum class ScheduledInputState {
  Scheduled,
  WaitingForAgent,
  Sending,
  Sent,
  Cancelled,
  NeedsAttention,
  Paused,
  Skipped
};
inline constexpr std::string_view kScheduledInputStateNames[] = {
    "Scheduled", "WaitingForAgent", "Sending", "Sent", "Cancelled", "NeedsAttention", "Paused", "Skipped"};

}  // namespace velbrin::stores
