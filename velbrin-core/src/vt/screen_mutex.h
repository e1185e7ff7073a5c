#pragma once

// The lock of a screen shared between a thread that feeds it and the threads that draw and read
// it. It hands itself over in the order it was asked for: a feeder that gives it up between two
// slices of a long stream and asks again at once queues behind the window that waited meanwhile,
// where a plain mutex would usually let the feeder take it straight back.

#include <atomic>
#include <cstdint>

namespace velbrin::vt {

class ScreenMutex {
 public:
  ScreenMutex() = default;
  ScreenMutex(const ScreenMutex&) = delete;
  ScreenMutex& operator=(const ScreenMutex&) = delete;

  void lock() {
    const std::uint32_t ticket = next_.fetch_add(1, std::memory_order_relaxed);
    for (std::uint32_t now = serving_.load(std::memory_order_acquire); now != ticket;
         now = serving_.load(std::memory_order_acquire)) {
      serving_.wait(now, std::memory_order_relaxed);
    }
  }

  // Takes the lock only when nobody holds it or waits for it.
  bool try_lock() {
    std::uint32_t now = serving_.load(std::memory_order_acquire);
    return next_.compare_exchange_strong(now, now + 1, std::memory_order_acquire, std::memory_order_relaxed);
  }

  void unlock() {
    serving_.fetch_add(1, std::memory_order_release);
    serving_.notify_all();
  }

  // How many threads hold the lock or wait for it, as of some moment of the call.
  std::uint32_t holders_and_waiters() const {
    // Served first: a ticket served is never ahead of the tickets taken.
    const std::uint32_t served = serving_.load(std::memory_order_acquire);
    return next_.load(std::memory_order_acquire) - served;
  }

 private:
  std::atomic<std::uint32_t> next_{0};     // the ticket the next caller of lock() takes
  std::atomic<std::uint32_t> serving_{0};  // the ticket that holds the lock
};

}  // namespace velbrin::vt
