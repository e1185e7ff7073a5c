/*
 * Checks the rectangle arithmetic that decides where a window opens on a desktop of one or more
 * screens. A saved position first picks a screen area, through nearest_area or area_for_window,
 * and fit_on_screen then shrinks the window to that area and moves it inside. least_shown_size
 * gives the smallest square window that still draws at a given scale. The tests pass in plain
 * rectangles and share no state.
 */
#include "app_qt/window_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace velbrin::app_qt {
namespace {

TEST(WindowPlacement, ANewWindowLiesInsideTheScreenArea) {
  const QRect area(0, 0, 1200, 700);
  struct Case {
    const char* name;
    WindowPlacement wanted;
    WindowPlacement placed;
  };
  // The position is bounded by the size after shrinking: 1920 x 1080 becomes 1200 x 700, which
  // leaves (0, 0) as its one place. For 600 x 400 the furthest corner is 1200 - 600 = 600 and 700
  // - 400 = 300. An absent position stays absent even when the size shrinks.
  const Case cases[] = {
      {"fits as asked", {{600, 400}, QPoint(100, 50)}, {{600, 400}, QPoint(100, 50)}},
      {"wider than the screen, no place asked", {{1230, 600}, std::nullopt}, {{1200, 600}, std::nullopt}},
      {"past the right and bottom edges", {{600, 400}, QPoint(1100, 650)}, {{600, 400}, QPoint(600, 300)}},
      {"past the left and top edges", {{600, 400}, QPoint(-30, -15)}, {{600, 400}, QPoint(0, 0)}},
      {"larger than the screen and off it", {{1920, 1080}, QPoint(500, 500)}, {{1200, 700}, QPoint(0, 0)}},
  };
  for (const Case& c : cases) EXPECT_EQ(fit_on_screen(c.wanted, area), c.placed) << c.name;

  // A second screen to the right keeps its own origin.
  EXPECT_EQ(fit_on_screen({{800, 400}, QPoint(2300, 100)}, QRect(1200, 0, 1280, 800)),
            (WindowPlacement{{800, 400}, QPoint(1680, 100)}));
  // Without a known screen the window opens as asked.
  EXPECT_EQ(fit_on_screen({{800, 400}, QPoint(-5, 9)}, QRect()),
            (WindowPlacement{{800, 400}, QPoint(-5, 9)}));
}

TEST(WindowPlacement, TheLeastShownSizeIsTheSmallestWhoseSidesMeasureNoLessThanTheShortestShown) {
  constexpr float kShortest = 200;
  for (const float scale : {1.0f, 1.2f, 1.44f, 1.728f, 0.8333333f, 2.0736f}) {
    SCOPED_TRACE(scale);
    // The screen passed here is large enough never to limit the result. At 1.728 the side is 200 *
    // 1.728 = 345.6, rounded up to 346, because 345 / 1.728 is about 199.7.
    const QSize least = least_shown_size(kShortest, scale, QSize(4000, 3000));
    ASSERT_EQ(least.width(), least.height());
    EXPECT_GE(static_cast<float>(least.width()) / scale, kShortest) << "a window that small draws nothing";
    EXPECT_LT(static_cast<float>(least.width() - 1) / scale, kShortest) << "a window a pixel smaller draws";
  }
  EXPECT_EQ(least_shown_size(kShortest, 3.0f, QSize(500, 400)), QSize(500, 400)) << "kept within the screen";
}

TEST(WindowPlacement, ThePointPicksTheScreenThatHoldsItOrTheNearestOne) {
  const std::vector<QRect> areas = {QRect(0, 0, 1200, 700), QRect(1200, 0, 1280, 800)};
  EXPECT_EQ(nearest_area(QPoint(10, 10), areas), 0u);
  EXPECT_EQ(nearest_area(QPoint(1200, 10), areas), 1u);
  EXPECT_EQ(nearest_area(QPoint(1199, 10), areas), 0u);
  EXPECT_EQ(nearest_area(QPoint(-20, 300), areas), 0u);
  // The point is 51 rows past the first area's last row, 699, but 50 columns short of the second's
  // first column, 1200.
  EXPECT_EQ(nearest_area(QPoint(1150, 750), areas), 1u);  // below the first, beside the second
  EXPECT_EQ(nearest_area(QPoint(3000, -40), areas), 1u);
  EXPECT_EQ(nearest_area(QPoint(0, 0), {}), std::nullopt);
}

// A saved place opens on the screen that holds it; one whose screen has gone comes back onto the
// nearest screen that is there, shrunk to it when it is larger.
TEST(WindowPlacement, ASavedPlaceOffEveryScreenIsBroughtBackOnTheNearestOne) {
  const std::vector<QRect> areas = {QRect(0, 0, 1200, 700), QRect(1200, 0, 1280, 800)};
  const QRect primary = areas[0];
  struct Case {
    const char* name;
    WindowPlacement saved;
    WindowPlacement placed;
  };
  // The second area ends at 1200 + 1280 = 2480, so a window 800 wide saved at x = 2600 comes back
  // to 2480 - 800 = 1680.
  const Case cases[] = {
      {"on the second screen", {{800, 400}, QPoint(1300, 100)}, {{800, 400}, QPoint(1300, 100)}},
      {"on a third screen that has gone", {{800, 400}, QPoint(2600, 200)}, {{800, 400}, QPoint(1680, 200)}},
      {"above every screen", {{800, 400}, QPoint(300, -900)}, {{800, 400}, QPoint(300, 0)}},
      {"left of every screen and larger than the nearest",
       {{1920, 1080}, QPoint(-2000, 300)},
       {{1200, 700}, QPoint(0, 0)}},
      {"no place saved: the primary screen", {{1920, 1080}, std::nullopt}, {{1200, 700}, std::nullopt}},
  };
  for (const Case& c : cases) {
    const QRect area = area_for_window(c.saved.position, areas, primary);
    EXPECT_EQ(fit_on_screen(c.saved, area), c.placed) << c.name;
  }
  EXPECT_EQ(area_for_window(QPoint(5, 5), {}, primary), primary) << "no screen known";
}

}  // namespace
}  // namespace velbrin::app_qt
