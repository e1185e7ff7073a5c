// The window's own caption controls answer the pointer: the close control turns red under it and
// no other does; minimize takes the theme's hover fill instead.

#include <gtest/gtest.h>

#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

// The window draws 1.2 pixels a unit; each control is 40 units wide in the 28-unit title bar.
constexpr double kScale = 1.2;
constexpr int px(double units) { return static_cast<int>(units * kScale); }
constexpr int kControl = px(40);
constexpr int kTitleBar = px(28);

// The inside of the control `from_right` places from the window's right edge (0: close), clear of
// its glyph's middle and of its edges.
Rect control_face(int window_width, int from_right) {
  const int left = window_width - (from_right + 1) * kControl;
  return Rect{left + 3, 3, kControl / 4, kTitleBar - 6};
}

int pixels_in(const Shot& shot, const Rect& area, const Rgb& colour) {
  return count_near(shot, area, static_cast<unsigned char>(colour.r), static_cast<unsigned char>(colour.g),
                    static_cast<unsigned char>(colour.b), 6);
}

TEST(CaptionHoverJourney, TheCloseControlTurnsRedUnderThePointerAndMinimizeTakesTheHoverFill) {
  Journey journey;
  ASSERT_TRUE(journey.shown());
  const Shot start = journey.settled_shot();
  const Rgb red{196, 43, 28};
  const Rgb hover = velbrin::journeys::rgb_of(velbrin::theme::default_theme_colors().color(ThemeSlot::hover));
  const Rect close = control_face(start.width, 0);
  const Rect minimize = control_face(start.width, 2);
  const int face = close.width * close.height;
  EXPECT_EQ(pixels_in(start, close, red), 0) << "red before the pointer came";

  journey.move_pointer(start.width - kControl / 2, kTitleBar / 2);
  EXPECT_TRUE(eventually([&] { return pixels_in(journey.shot(), close, red) == face; }, kHangDeadline))
      << pixels_in(journey.shot("caption-close-hovered"), close, red) << " of " << face << " red\n"
      << journey.log();

  journey.move_pointer(start.width - 3 * kControl + kControl / 2, kTitleBar / 2);
  EXPECT_TRUE(eventually(
      [&] {
        const Shot shot = journey.shot();
        return pixels_in(shot, close, red) == 0 && pixels_in(shot, minimize, hover) == face &&
               pixels_in(shot, minimize, red) == 0;
      }, kHangDeadline))
      << pixels_in(journey.shot("caption-minimize-hovered"), minimize, hover) << " of " << face
      << " in the hover colour\n"
      << journey.log();
}

}  // namespace
