/*
 * Checks how long a draw is held back and how long a frame lasts. All times are offsets from one
 * starting point handed to wait() and drew(), so nothing sleeps and a slow machine changes no
 * result.
 */
#include "app_qt/draw_pacing.h"

#include <gtest/gtest.h>

#include <limits>

namespace velbrin::app_qt {
namespace {

using namespace std::chrono_literals;
using Clock = DrawPacing::Clock;

TEST(DrawPacing, ADrawWaitsOnlyForTheRestOfTheFrameSinceTheLast) {
  const Clock::time_point start = Clock::now();
  DrawPacing pacing;
  EXPECT_EQ(pacing.wait(start, 16ms), Clock::duration::zero()) << "never drawn";
  pacing.drew(start);
  struct Case {
    Clock::duration since_last;
    Clock::duration waits;
  };
  // 5 ms after a draw, 11 of the 16 remain; from a full frame on the wait is zero, never negative.
  for (const Case c : {Case{0ms, 16ms}, Case{5ms, 11ms}, Case{15ms, 1ms}, Case{16ms, 0ms}, Case{1s, 0ms}}) {
    EXPECT_EQ(pacing.wait(start + c.since_last, 16ms), c.waits)
        << std::chrono::duration_cast<std::chrono::milliseconds>(c.since_last).count() << " ms after";
  }
  // At 50 ms, 10 have passed since this draw, leaving 6; counted from the first draw the wait
  // would be zero.
  pacing.drew(start + 40ms);
  EXPECT_EQ(pacing.wait(start + 50ms, 16ms), 6ms) << "counted from the latest draw";
}

TEST(DrawPacing, TheFrameFollowsTheDisplaysRateAndSixtyAFrameWhenItIsUnknown) {
  struct Case {
    double rate;
    double frame_ms;
  };
  // Zero, negative, absurdly high and non-finite rates all fall back to sixty.
  for (const Case c : {Case{60, 1000.0 / 60}, Case{144, 1000.0 / 144}, Case{30, 1000.0 / 30},
                       Case{0, 1000.0 / 60}, Case{-1, 1000.0 / 60}, Case{1e9, 1000.0 / 60},
                       Case{std::numeric_limits<double>::quiet_NaN(), 1000.0 / 60},
                       Case{std::numeric_limits<double>::infinity(), 1000.0 / 60}}) {
    const std::chrono::duration<double, std::milli> frame = DrawPacing::frame_period(c.rate);
    EXPECT_NEAR(frame.count(), c.frame_ms, 1e-3) << c.rate << " frames a second";
  }
}

}  // namespace
}  // namespace velbrin::app_qt
