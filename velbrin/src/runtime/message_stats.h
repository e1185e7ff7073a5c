#pragma once

// Message statistics (VELBRIN_RENDER_STATS): counts per class, one line per second at most,
// each reporting the messages since the line before.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/message_catalogue.h"

namespace velbrin::runtime {

class MessageStats {
 public:
  using Clock = std::chrono::steady_clock;

  explicit MessageStats(Clock::time_point created) : last_report_(created) {}

  // Counts one message; returns the line to write when a whole second has passed since the
  // last report (the counts then start from zero).
  std::optional<std::string> count(MessageClass message_class, Clock::time_point now);

 private:
  std::uint64_t total_ = 0;
  std::array<std::uint64_t, kMessageClassCount> counts_{};
  Clock::time_point last_report_;
};

// Whether VELBRIN_RENDER_STATS is present (any value), read once.
bool message_stats_enabled();

// Counts a message in the process-wide record and writes its line when due.
void record_message(MessageClass message_class);

}  // namespace velbrin::runtime
