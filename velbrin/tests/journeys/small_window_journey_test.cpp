// A user makes the window small: the side panel gives way to two fifths of the width right of
// the view strip, and the terminal pane, with its tab above it, keeps more than half the window.

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/filling_program.h"
#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

using velbrin::journeys::filling_program;
using velbrin::journeys::kFillColour;

// The active tab's accent line, in the band of the tab strip under the title bar.
std::optional<Rect> active_tab_line(const Shot& shot) {
  const Rgb accent =
      velbrin::journeys::rgb_of(velbrin::theme::default_theme_colors().color(ThemeSlot::accent));
  return bounding_box(shot.width, shot.height,
                      [&](int x, int y) { return y >= 28 && y < 48 && pixel(shot, x, y) == accent; });
}

// The window draws 1.2 pixels a unit; the handle right of the panel is 8 units wide.
constexpr int kHandle = static_cast<int>(8 * 1.2);

TEST(SmallWindowJourney, ASmallWindowGivesThePanelAtMostTwoFifthsAndThePaneTheRest) {
  TempFolder scratch;
  Journey journey(JourneyOptions{.shell = filling_program(scratch.path())});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(scratch.path() / "painted"); }));
  const std::optional<Window> window = journey.window();
  ASSERT_TRUE(window);
  constexpr int kWidth = 640;
  XResizeWindow(journey.display(), *window, kWidth, 400);
  XSync(journey.display(), False);

  // A wide window's panel takes a quarter of the width right of the strip, at least 240 units;
  // here that gives way to two fifths.
  constexpr int kPanelCap = static_cast<int>(0.4 * (kWidth - kViewStripWidth)) + kHandle + 2;
  std::optional<Rect> pane;
  std::optional<Rect> tab;
  // The pane and its tab are laid out for the new size together (the pane's surface may move
  // a frame before the chrome does).
  const bool laid_out = eventually(
      [&] {
        const Shot shot = journey.shot();
        pane = bounds_of(shot, kFillColour);
        tab = active_tab_line(shot);
        return shot.width == kWidth && pane && tab && std::abs(tab->x - pane->x) <= 3 &&
               pane->x - kViewStripWidth <= kPanelCap && pane->width >= kWidth / 2;
      },
      kHangDeadline);
  journey.shot("small-window");
  ASSERT_TRUE(pane && tab) << journey.log();
  EXPECT_TRUE(laid_out) << "the pane is drawn " << pane->width << " pixels wide from x " << pane->x
                        << " and its tab from x " << tab->x << "; the panel may take " << kPanelCap
                        << " pixels\n"
                        << journey.log();
}

}  // namespace
