#pragma once

// Timer ticks on a fixed grid from the start: the first one period after the start, and a
// tick missed while the receiver was busy is skipped rather than delivered late in a burst.

#include <chrono>

namespace velbrin::runtime {

using Clock = std::chrono::steady_clock;

// The first grid point (start + k * period, k >= 1) strictly after `now`.
Clock::time_point next_tick_after(Clock::time_point start, Clock::duration period, Clock::time_point now);

}  // namespace velbrin::runtime
