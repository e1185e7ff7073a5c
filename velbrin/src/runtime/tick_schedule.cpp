/*
 * Finds the next timer tick by arithmetic on the fixed grid, keeping no state between calls.
 */
#include "runtime/tick_schedule.h"

namespace velbrin::runtime {

Clock::time_point next_tick_after(Clock::time_point start, Clock::duration period, Clock::time_point now) {
  if (period <= Clock::duration::zero()) return now;
  if (now < start) return start + period;
  // Division truncates: with start 0, period 10 and now 20 it gives 2, so the tick is 30.
  const auto elapsed_periods = (now - start) / period;
  return start + period * (elapsed_periods + 1);
}

}  // namespace velbrin::runtime
