/*
 * Keeps a counter and a closed flag under one lock; a change to either wakes all waiters, which
 * compare the counter with the value they last saw.
 */
#include "orchestrator_web/change_signal.h"

namespace velbrin::orchestrator_web {

void ChangeSignal::note() {
  {
    std::lock_guard held(lock_);
    ++count_;
  }
  changed_.notify_all();
}

void ChangeSignal::close() {
  {
    std::lock_guard held(lock_);
    closed_ = true;
  }
  changed_.notify_all();
}

std::optional<std::uint64_t> ChangeSignal::wait_past(std::uint64_t seen, std::stop_token stop) {
  std::unique_lock held(lock_);
  changed_.wait(held, stop, [&] { return closed_ || count_ > seen; });
  // A stop wins even over a newer count, but a close does not: with the count at 5, a closed wait
  // past 4 gives 5 and one past 5 gives none.
  if (stop.stop_requested() || count_ <= seen) return std::nullopt;
  return count_;
}

}  // namespace velbrin::orchestrator_web
