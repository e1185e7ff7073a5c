#pragma once

// The pool on which blocking jobs run (file stores, scans, polls). Jobs own copies of their
// inputs and never touch the application state. A worker starts when a job finds none idle, up
// to the pool's limit, and ends once it has been idle for a while, so a quiet program keeps no
// threads for jobs that are not there.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace velbrin::job_threads {

inline constexpr std::chrono::milliseconds kBlockingIdleTime{10'000};

// The most workers at once: one per core, capped like the runtime's blocking pool.
std::size_t default_blocking_threads();

class BlockingPool {
 public:
  explicit BlockingPool(std::size_t max_threads = default_blocking_threads(),
                        std::chrono::milliseconds idle_time = kBlockingIdleTime);
  ~BlockingPool();  // waits for the jobs already submitted
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  void submit(std::function<void()> job);
  // The workers that exist now, busy or idle.
  std::size_t worker_count() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace velbrin::job_threads
