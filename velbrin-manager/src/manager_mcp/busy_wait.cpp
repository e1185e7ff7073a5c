/*
 * Spaces out retries with pauses of 2, 4, 8, 16, 32 and then 50 ms, all within a deadline fixed at
 * construction.
 */
#include "manager_mcp/busy_wait.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace velbrin::manager {

namespace {
constexpr std::chrono::milliseconds kLongestPause{50};
}

BusyWait::BusyWait(std::stop_token stop, std::chrono::milliseconds bound)
    : stop_(std::move(stop)), end_(std::chrono::steady_clock::now() + bound) {}

bool BusyWait::pause() {
  const auto now = std::chrono::steady_clock::now();
  if (stop_.stop_requested() || now >= end_) return false;
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  // Nothing notifies this local condition, and the constant false predicate sends spurious
  // wake-ups back to sleep.
  woken.wait_until(lock, stop_, std::min(end_, now + next_), [] { return false; });
  next_ = std::min(next_ * 2, kLongestPause);
  return !stop_.stop_requested();
}

}  // namespace velbrin::manager
