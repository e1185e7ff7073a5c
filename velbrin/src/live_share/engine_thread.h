#pragma once

// The thread of a host or joiner engine, with a flag the engine raises as it returns: the
// application can wait for an engine to finish (its last words to the broker sent) without
// joining its thread on the interface thread.

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace velbrin::live_share {

// Raised once the engine has returned; stays readable after its thread is gone.
using EngineFinished = std::shared_ptr<const std::atomic<bool>>;

class EngineThread {
 public:
  EngineThread() = default;
  template <class Run>
  explicit EngineThread(Run run) : finished_(std::make_shared<std::atomic<bool>>(false)) {
    thread_ = std::thread([finished = finished_, run = std::move(run)]() mutable {
      run();
      finished->store(true);
    });
  }

  EngineFinished finished() const { return finished_; }
  bool joinable() const { return thread_.joinable(); }
  void join() { thread_.join(); }
  void detach() { thread_.detach(); }

 private:
  std::shared_ptr<std::atomic<bool>> finished_;
  std::thread thread_;
};

}  // namespace velbrin::live_share
