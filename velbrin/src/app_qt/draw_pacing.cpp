/*
 * Turns a refresh rate into a frame length and measures it against the last recorded draw, so a
 * caller learns how long to hold back the next one.
 */
#include "app_qt/draw_pacing.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace velbrin::app_qt {

DrawPacing::Clock::duration DrawPacing::frame_period(double refresh_rate) {
  constexpr double kUnknownRate = 60;
  const double rate =
      std::isfinite(refresh_rate) && refresh_rate >= 20 && refresh_rate <= 1000 ? refresh_rate : kUnknownRate;
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

DrawPacing::Clock::duration DrawPacing::wait(Clock::time_point now, Clock::duration period) const {
  if (!last_) return Clock::duration::zero();
  // With a 16 ms period and a draw 10 ms ago this gives 6 ms; 20 ms after the draw it would be
  // negative, and the clamp gives zero.
  return std::max(Clock::duration::zero(), *last_ + period - now);
}

DrawPacing::Clock::duration DrawPacing::wait_in(const QWidget& widget) const {
  const QScreen* screen = widget.screen();
  return wait(Clock::now(), frame_period(screen ? screen->refreshRate() : 0));
}

}  // namespace velbrin::app_qt
