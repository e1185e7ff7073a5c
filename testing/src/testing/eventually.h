#pragma once

// Asks a condition again and again until it holds or the time runs out. Between two asks `wait`
// runs: a short sleep by default, or whatever lets the awaited thing happen (an event loop).
// The last answer counts, so a condition that turns true right at the deadline still holds.

#include <chrono>
#include <thread>

namespace velbrin::testing_support {

// How long a test waits for something a program does: only a hang takes this long, even on a
// machine whose every core is busy with other work. A wait that expects nothing to happen keeps
// a short limit of its own.
inline constexpr std::chrono::milliseconds kHangDeadline = std::chrono::minutes(3);

inline void sleep_briefly() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

template <class Condition, class Wait = void (*)()>
bool eventually(Condition&& condition, std::chrono::milliseconds limit = kHangDeadline,
                Wait&& wait = sleep_briefly) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    wait();
  }
  return condition();
}

}  // namespace velbrin::testing_support
