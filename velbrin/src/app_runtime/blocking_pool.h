#pragma once

// The pool on which blocking jobs run (file stores, scans, polls). Jobs own copies of their
// inputs and never touch the application state.

#include <cstddef>
#include <functional>
#include <memory>

namespace velbrin::app_runtime {

// Worker count from the machine, capped like the runtime's blocking pool.
std::size_t default_blocking_threads();

class BlockingPool {
 public:
  explicit BlockingPool(std::size_t threads = default_blocking_threads());
  ~BlockingPool();  // waits for the jobs already submitted
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  void submit(std::function<void()> job);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velbrin::app_runtime
