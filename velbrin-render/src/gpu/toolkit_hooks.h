#pragma once

// The callback the program hands to the windowing side of the renderer at start-up: the request
// that a pane leave its native frame worker for the portable renderer. It sits in a process-wide
// slot that takes its first callback and refuses every later one.

#include <atomic>
#include <cstdint>

namespace velbrin::gpu {

// A native frame registry key, a value passed through as given, and the fallback generation.
using PortableFallbackCallback = void (*)(std::uint64_t key, std::uint64_t value, std::uint64_t generation);

template <class Callback>
class SetOnceSlot {
 public:
  // True when the slot was empty and now holds `callback`; a null callback never fills it.
  bool fill(Callback callback) {
    Callback empty = nullptr;
    return callback != nullptr && slot_.compare_exchange_strong(empty, callback, std::memory_order_acq_rel);
  }
  Callback get() const { return slot_.load(std::memory_order_acquire); }

 private:
  std::atomic<Callback> slot_{nullptr};
};

SetOnceSlot<PortableFallbackCallback>& portable_fallback_slot();

}  // namespace velbrin::gpu
