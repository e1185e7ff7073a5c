/*
 * Counts messages per class and, when a message arrives at least a second after the last report,
 * builds a line and writes it to standard error. Reports are driven by messages alone, so a quiet
 * spell prints nothing until the next one.
 */
#include "runtime/message_stats.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include <fmt/format.h>

namespace velbrin::runtime {

std::optional<std::string> MessageStats::count(MessageClass message_class, Clock::time_point now) {
  ++total_;
  ++counts_[static_cast<std::size_t>(message_class)];
  if (now < last_report_ || now - last_report_ < std::chrono::seconds(1)) return std::nullopt;
  const double seconds = std::chrono::duration<double>(now - last_report_).count();
  // The check above guarantees at least one second, so the division is sound: 300 messages over
  // 1.5 s give 200.0/s. The current message is included.
  const double rate = static_cast<double>(std::min<std::uint64_t>(total_, 4294967295u)) / seconds;
  std::string line = fmt::format("VELBRIN_RENDER_STATS messages total={:.1f}/s", rate);
  for (std::size_t i = 0; i < kMessageClassCount; ++i) {
    line += fmt::format(" {}={}", message_class_name(static_cast<MessageClass>(i)), counts_[i]);
  }
  total_ = 0;
  counts_.fill(0);
  last_report_ = now;
  return line;
}

bool message_stats_enabled() {
  static const bool enabled = std::getenv("VELBRIN_RENDER_STATS") != nullptr;
  return enabled;
}

void record_message(MessageClass message_class) {
  static std::mutex lock;
  static std::optional<MessageStats> stats;
  std::optional<std::string> line;
  {
    std::lock_guard guard(lock);
    if (!stats) stats.emplace(MessageStats::Clock::now());
    line = stats->count(message_class, MessageStats::Clock::now());
  }
  // Writing happens after the lock is released, so a slow standard error does not hold up other
  // threads' counting.
  if (!line) return;
  line->push_back('\n');
  std::string_view rest = *line;
  while (!rest.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
    // An interrupted write is retried; any other failure drops the rest of the line.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace velbrin::runtime
