#pragma once

// Wakes an engine waiting for any of its inputs: broker messages, queued relay events and
// commands. Producers notify after they put an item; the engine waits, with or without a deadline.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace velbrin::relay_link {

class Wakeup {
 public:
  void notify() {
    {
      std::lock_guard lock(mutex_);
      ++pending_;
    }
    changed_.notify_all();
  }

  // Returns once notified since the last wait, or at the deadline.
  void wait_until(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    changed_.wait_until(lock, deadline, [&] { return pending_ != 0; });
    pending_ = 0;
  }

  // Returns once notified since the last wait.
  void wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return pending_ != 0; });
    pending_ = 0;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t pending_ = 0;
};

using SharedWakeup = std::shared_ptr<Wakeup>;

}  // namespace velbrin::relay_link
