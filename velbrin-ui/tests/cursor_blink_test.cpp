/*
 * Feeds a cursor style and an output stamp to tick() and checks its repaint answer, then the state
 * that dark() reports.
 */
#include "pane_state/cursor_blink.h"

#include <gtest/gtest.h>

namespace velbrin::pane_state {
namespace {

TEST(CursorBlink, QuietTicksAlternateOutputRelightsSteadyStaysLit) {
  struct Step {
    vt::CursorStyle style;
    std::uint64_t stamp;
    bool dark;
    bool repaint;
  };
  using enum vt::CursorStyle;
  const Step steps[] = {
      {BlinkingBar, 0, true, true},         {BlinkingBar, 0, false, true},
      {BlinkingBar, 0, true, true},         {BlinkingBar, 1, false, true},  // output: lit at once
      {BlinkingBlock, 1, true, true},       {SteadyBlock, 1, false, true},  // steady: lit
      {SteadyBlock, 1, false, false},       {SteadyUnderline, 2, false, false},
      {BlinkingUnderline, 2, true, true},   {BlinkingUnderline, 3, false, true},
      {BlinkingUnderline, 4, false, false},
  };
  // One object runs through all the steps, so their order matters. A repaint is expected just when
  // dark changes: the last step brings a new stamp, but the cursor is already lit, so nothing is
  // repainted.
  CursorBlink blink;
  int index = 0;
  for (const Step& step : steps) {
    EXPECT_EQ(blink.tick(step.style, step.stamp), step.repaint) << "step " << index;
    EXPECT_EQ(blink.dark(), step.dark) << "step " << index;
    ++index;
  }
}

}  // namespace
}  // namespace velbrin::pane_state
