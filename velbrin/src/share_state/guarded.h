#pragma once

// A record behind its own mutex that remembers when a holder failed while changing it: later
// users see the lock as poisoned and fall back to fixed texts instead of half-changed fields.

#include <mutex>
#include <optional>
#include <type_traits>

namespace velbrin::share_state {

template <class T>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}

  // Runs `change` on the record under the lock; none when the lock is poisoned. An exception
  // leaving `change` poisons the lock and propagates.
  template <class F>
  auto with(F&& change) -> std::optional<std::invoke_result_t<F, T&>>
  requires(!std::is_void_v<std::invoke_result_t<F, T&>>) {
    std::lock_guard lock(mutex_);
    if (poisoned_) return std::nullopt;
    try {
      return change(value_);
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

  // As above for changes without a result; false when the lock is poisoned.
  template <class F>
  bool apply(F&& change) requires std::is_void_v<std::invoke_result_t<F, T&>> {
    std::lock_guard lock(mutex_);
    if (poisoned_) return false;
    try {
      change(value_);
    } catch (...) {
      poisoned_ = true;
      throw;
    }
    return true;
  }

  // Marks the lock as poisoned, as a holder that failed would.
  void poison() {
    std::lock_guard lock(mutex_);
    poisoned_ = true;
  }

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  T value_{};
};

}  // namespace velbrin::share_state
