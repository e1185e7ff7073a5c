#pragma once

#include <string_view>

#include "strict_json/strict_json.h"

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

// The "state" member: one of the names, exactly, or an object holding only that name with null.
strict_json::JsonResult<ScheduledInputState> read_scheduled_input_state(const strict_json::JsonNode& node);

}  // namespace velbrin::stores
