#pragma once

// Kills a process group when a deadline passes before the guard is dropped; dropping the guard
// disarms it and waits for its thread.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace velbrin::os {

class ProcessWatchdog {
 public:
  ProcessWatchdog(pid_t process_group, std::chrono::nanoseconds timeout);
  ~ProcessWatchdog();
  ProcessWatchdog(const ProcessWatchdog&) = delete;
  ProcessWatchdog& operator=(const ProcessWatchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable disarmed_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace velbrin::os
