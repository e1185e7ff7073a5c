#pragma once

// The thread of a host or joiner engine, with a flag the engine raises as it returns: the
// application can wait for an engine to finish (its last words to the broker sent) without
// joining its thread on the interface thread.

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

namespace velbrin::share_engine {

// Raised once the engine has returned; stays readable after its thread is gone.
using EngineFinished = std::shared_ptr<const std::atomic<bool>>;

// How long a dropped engine is given for its last words to the broker.
inline constexpr std::chrono::seconds kEngineGoodbyeWait{2};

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

  // Joins the engine once it has returned, waiting at most `wait` for it; an engine stuck on a
  // dead connection is left to end by itself (it owns everything it still uses).
  void finish_within(std::chrono::steady_clock::duration wait) {
    if (!thread_.joinable()) return;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!finished_->load() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (finished_->load()) {
      thread_.join();
    } else {
      thread_.detach();
    }
  }

 private:
  std::shared_ptr<std::atomic<bool>> finished_;
  std::thread thread_;
};

}  // namespace velbrin::share_engine
