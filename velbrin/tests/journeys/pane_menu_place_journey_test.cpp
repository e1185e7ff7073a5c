// A user whose window fills the screen and reaches past its edges (as a window dragged larger than
// the screen does) right-clicks near the screen's bottom right corner: the pane's menu opens
// wholly on the screen, and its entries still do their work.

#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/clipboard_owner.h"
#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

using velbrin::journeys::ClipboardOwner;

constexpr int kScreenWidth = 1600, kScreenHeight = 1000;
// The window covers the screen and 50 pixels more on each side.
constexpr Rect kWindow{-50, -50, kScreenWidth + 100, kScreenHeight + 100};
// Menu rows in pixels at the default interface scale (1.2 per unit): the card's padding, then
// rows 28 units high with 2 between them.
constexpr double kUnit = 1.2;
constexpr int kRightClickX = kScreenWidth - 10, kRightClickY = kScreenHeight - 10;  // on the screen

Rgb theme_colour(ThemeSlot slot) { return rgb_of(velbrin::theme::default_theme_colors().color(slot)); }

bool near(const Rgb& a, const Rgb& b, int tolerance = 24) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// How many pixels of the row from x0 to x1 are drawn in about the colour.
int near_in_row(const Shot& shot, int y, int x0, int x1, const Rgb& colour) {
  int count = 0;
  for (int x = x0; x < x1; ++x) count += near(pixel(shot, x, y), colour) ? 1 : 0;
  return count;
}

TEST(PaneMenuPlaceJourney, AMenuOpenedNearTheScreensCornerLiesWhollyOnTheScreenAndWorks) {
  TempFolder scratch;
  const auto record = scratch.path() / "received";
  Journey journey(
      JourneyOptions{.screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24",
                     .shell = recording_shell(scratch.path(), record)});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));
  const std::optional<Window> window = journey.window();
  ASSERT_TRUE(window);
  XMoveResizeWindow(journey.display(), *window, kWindow.x, kWindow.y, kWindow.width, kWindow.height);
  XSync(journey.display(), False);
  ASSERT_TRUE(eventually([&] { return journey.geometry() == kWindow; }, kHangDeadline));
  // Shots of a window that reaches past the screen cannot be taken: the screen's are.
  journey.idle();

  const Window root = DefaultRootWindow(journey.display());
  const Shot before = journey.shot_of(root);
  journey.click(kRightClickX - kWindow.x, kRightClickY - kWindow.y, 3);
  // The menu is what changed in the screen's bottom right quarter (the pane's cursor is far away).
  const Rect quarter{kScreenWidth / 2, kScreenHeight / 2, kScreenWidth / 2, kScreenHeight / 2};
  std::optional<Rect> menu;
  Shot shown;
  ASSERT_TRUE(eventually(
      [&] {
        journey.idle();
        shown = journey.shot_of(root);
        menu = bounding_box(shown.width, shown.height, [&](int x, int y) {
          return x >= quarter.x && y >= quarter.y && pixel(before, x, y) != pixel(shown, x, y);
        });
        return menu && menu->height > 200;
      },
      kHangDeadline))
      << journey.log();
  journey.shot_of(root, "pane-menu-near-screen-corner");

  // The card's frame is drawn on all four sides on the screen: its bottom and right edges are not
  // cut off by the screen's edges.
  const Rgb border = theme_colour(ThemeSlot::border);
  const int bottom = menu->y + menu->height - 1;
  const int right = menu->x + menu->width - 1;
  const int inner_x0 = menu->x + 8, inner_x1 = right - 8;
  int bottom_edge = 0;
  for (int y = bottom - 2; y <= bottom; ++y)
    bottom_edge = std::max(bottom_edge, near_in_row(shown, y, inner_x0, inner_x1, border));
  EXPECT_GT(bottom_edge, (inner_x1 - inner_x0) * 8 / 10) << "no frame along the menu's bottom";
  const int inner_y0 = menu->y + 8, inner_y1 = bottom - 8;
  int right_edge = 0;
  for (int x = right - 2; x <= right; ++x) {
    int count = 0;
    for (int y = inner_y0; y < inner_y1; ++y) count += near(pixel(shown, x, y), border) ? 1 : 0;
    right_edge = std::max(right_edge, count);
  }
  EXPECT_GT(right_edge, (inner_y1 - inner_y0) * 8 / 10) << "no frame along the menu's right side";
  EXPECT_GT(menu->height, static_cast<int>(250 * kUnit)) << "the menu is cut short";

  // Its "Paste" entry, the third row, pastes what another program copied.
  ClipboardOwner owner(journey.display_name(), "pasted from the menu");
  ASSERT_TRUE(owner.owns());
  const int paste_y = menu->y + static_cast<int>((4 + 2 * 30 + 14) * kUnit);
  journey.click(menu->x + menu->width / 2 - kWindow.x, paste_y - kWindow.y);
  EXPECT_TRUE(eventually([&] { return file_bytes(record) == "pasted from the menu"; }, kHangDeadline))
      << "received " << escaped(file_bytes(record)) << "\n"
      << journey.log();
}

}  // namespace
