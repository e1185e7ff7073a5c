#pragma once

// A pane draws at most once a display frame, as a present that waits for the display would let
// it: output that streams faster than the display shows costs no frames nobody sees, while a
// draw after a quiet spell (a key's echo) goes at once.

#include <chrono>
#include <optional>

class QWidget;

namespace velbrin::app_qt {

class DrawPacing {
 public:
  using Clock = std::chrono::steady_clock;

  // One frame of a display showing `refresh_rate` frames a second; 60 when the rate is unknown
  // (not a number, or outside what displays show).
  static Clock::duration frame_period(double refresh_rate);

  // How long a draw asked for at `now` waits: until a frame has passed since the last draw.
  Clock::duration wait(Clock::time_point now, Clock::duration period) const;
  // The same for a draw asked for now in `widget`, at the frame rate of its screen.
  Clock::duration wait_in(const QWidget& widget) const;
  void drew(Clock::time_point now) { last_ = now; }

 private:
  std::optional<Clock::time_point> last_;
};

}  // namespace velbrin::app_qt
