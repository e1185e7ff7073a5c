#include "os/process_watchdog.h"

#include <signal.h>

namespace velbrin::os {

ProcessWatchdog::ProcessWatchdog(pid_t process_group, std::chrono::nanoseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const auto now = Clock::now();
  // A deadline beyond the clock's range means no deadline at all.
  const bool bounded = timeout < Clock::time_point::max() - now;
  const auto deadline =
      bounded ? now + std::chrono::duration_cast<Clock::duration>(timeout) : Clock::time_point::max();
  thread_ = std::thread([this, process_group, bounded, deadline] {
    std::unique_lock lock(mutex_);
    if (!bounded) {
      disarmed_.wait(lock, [this] { return done_; });
      return;
    }
    if (!disarmed_.wait_until(lock, deadline, [this] { return done_; })) ::kill(-process_group, SIGKILL);
  });
}

ProcessWatchdog::~ProcessWatchdog() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  disarmed_.notify_all();
  thread_.join();
}

}  // namespace velbrin::os
