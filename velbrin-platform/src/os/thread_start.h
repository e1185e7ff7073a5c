#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <string>

#include "base/expected.h"

namespace velbrin::os {

struct ThreadOptions {
  std::string name;            // empty: the thread keeps the process's name
  std::size_t stack_size = 0;  // 0: the system default
};

// A started thread that must be joined or detached before it is released.
class StartedThread {
 public:
  StartedThread() = default;
  explicit StartedThread(pthread_t thread) : thread_(thread), joinable_(true) {}
  StartedThread(StartedThread&& other) noexcept;
  StartedThread& operator=(StartedThread&& other) noexcept;
  StartedThread(const StartedThread&) = delete;
  ~StartedThread();

  bool joinable() const { return joinable_; }
  void join();
  void detach();

 private:
  pthread_t thread_{};
  bool joinable_ = false;
};

// Starts `body` on a new thread with the given name (Linux keeps its first 15 bytes) and stack
// size; fails with the system's text when the thread cannot be created.
expected<StartedThread, std::string> start_thread(const ThreadOptions& options,
                                                  std::move_only_function<void()> body);

}  // namespace velbrin::os
