/*
 * Joins a prefix, the wall-clock time, the process id and a process-wide counter into an
 * identifier, the counter keeping apart two calls that fall in the same 100 ns.
 */
#include "os/unique_id.h"

#include <unistd.h>

#include <atomic>
#include <ctime>

#include <fmt/format.h>

namespace velbrin::os {
namespace {

std::atomic<std::uint64_t> sequence_counter{0};

// Wall-clock nanoseconds since 1970, truncated to 100 ns so every platform writes the same
// resolution; a clock set before 1970 reads as 0.
std::uint64_t unix_time_nanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec < 0) return 0;
  const std::uint64_t nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000ULL +
                                    static_cast<std::uint64_t>(now.tv_nsec);
  // Integer division drops the last two digits: 1234567 becomes 1234500.
  return nanoseconds / 100 * 100;
}

}  // namespace

std::string format_unique_id(std::string_view prefix, std::uint64_t unix_nanoseconds,
                             std::uint32_t process_id, std::uint64_t sequence) {
  // Prefix "run", time 255, process 16 and sequence 10 give "run-ff-10-a".
  return fmt::format("{}-{:x}-{:x}-{:x}", prefix, unix_nanoseconds, process_id, sequence);
}

std::string unique_id(std::string_view prefix) {
  const std::uint64_t time = unix_time_nanoseconds();
  // Returns the value before the increment, so the first id of a process ends in 0.
  const std::uint64_t sequence = sequence_counter.fetch_add(1, std::memory_order_seq_cst);
  return format_unique_id(prefix, time, static_cast<std::uint32_t>(::getpid()), sequence);
}

}  // namespace velbrin::os
