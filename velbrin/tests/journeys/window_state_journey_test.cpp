// A window nobody can see stops drawing its panes while the programs in them go on, and shows
// their latest output again once it is seen: minimised and restored, hidden and shown again, or
// lying under another window until that one goes.
//
// The private X server runs no window manager, so the tests do a window manager's part on the
// window's properties (support/window_states.h).

#include <gtest/gtest.h>

#include <string>

#include "support/journey_names.h"
#include "support/window_states.h"

namespace {

using velbrin::journeys::cover_screen;
using velbrin::journeys::kIconicState;
using velbrin::journeys::kNormalState;
using velbrin::journeys::set_hidden;
using velbrin::journeys::set_wm_state;

// Inside the first tab's pane at the main window's first size, clear of the tab strip.
constexpr Rect kPane{300, 70, 600, 400};

// How many lines the pane's program has printed; it writes the number to a file after each line.
long lines_printed(const std::filesystem::path& count) { return number_in(count); }

bool same_size(const Shot& a, const Shot& b) {
  return a.width > 0 && a.width == b.width && a.height == b.height;
}

// The main window with one tab whose program prints a numbered line every 50 ms.
class PrintingPane {
 public:
  PrintingPane()
      : journey_(JourneyOptions{
            .shell =
                write_program(scratch_.path() / "counter",
                              "#!/bin/sh\ni=0\nwhile :; do\n  i=$((i+1))\n  echo \"line $i\"\n  echo $i > '" +
                                  count().string() + "'\n  sleep 0.05\ndone\n")
                    .string()}) {}

  Journey& journey() { return journey_; }

  ::testing::AssertionResult started() {
    if (!journey_.shown()) return ::testing::AssertionFailure() << "no window\n" << journey_.log();
    if (!journey_.open_tab([&] { return lines_printed(count()) > 0; }))
      return ::testing::AssertionFailure() << "the tab's program did not start\n" << journey_.log();
    // The pane follows its program while the window is seen.
    const Shot first = journey_.shot();
    if (!eventually(
            [&] {
              const Shot now = journey_.shot();
              return same_size(first, now) && count_changed(first, now, kPane) > 0;
            },
            kHangDeadline))
      return ::testing::AssertionFailure() << "the pane never followed its program\n" << journey_.log();
    return ::testing::AssertionSuccess();
  }

  // The pane shows none of the twenty lines the program prints next. Until the program has taken
  // the window's new state in the pane may still move; a pane that keeps drawing never holds still.
  ::testing::AssertionResult holds_still() {
    const bool held = eventually(
        [&] {
          const Shot before = journey_.shot();
          const long from = lines_printed(count());
          if (!eventually([&] { return lines_printed(count()) >= from + 20; }, kHangDeadline)) return false;
          const Shot after = journey_.shot();
          if (!same_size(before, after) || count_changed(before, after, kPane) != 0) return false;
          still_ = after;
          return true;
        },
        kHangDeadline);
    if (!held) return ::testing::AssertionFailure() << "the pane kept drawing\n" << journey_.log();
    return ::testing::AssertionSuccess();
  }

  // The pane moves on from the picture it held.
  ::testing::AssertionResult draws_again() {
    const bool drawn = eventually(
        [&] {
          const Shot now = journey_.shot();
          return same_size(still_, now) && count_changed(still_, now, kPane) > 0;
        },
        kHangDeadline);
    if (!drawn) return ::testing::AssertionFailure() << "the pane did not draw again\n" << journey_.log();
    return ::testing::AssertionSuccess();
  }

 private:
  std::filesystem::path count() const { return scratch_.path() / "count"; }

  velbrin::testing_support::TempFolder scratch_;
  Journey journey_;
  Shot still_;
};

TEST(WindowStateJourney, AMinimisedWindowStopsDrawingItsPanesAndCatchesUpWhenRestored) {
  PrintingPane pane;
  ASSERT_TRUE(pane.started());
  const std::optional<Window> window = pane.journey().window();
  ASSERT_TRUE(window);

  set_wm_state(pane.journey().display(), *window, kIconicState);
  ASSERT_TRUE(pane.holds_still());
  pane.journey().shot("window_state_minimised");

  set_wm_state(pane.journey().display(), *window, kNormalState);
  EXPECT_TRUE(pane.draws_again());
  pane.journey().shot("window_state_restored");
}

// Qt knows nothing of this state and keeps painting what it is given: only the program's own
// occlusion stream stops the pane.
TEST(WindowStateJourney, AHiddenWindowStopsDrawingItsPanesAndCatchesUpWhenShown) {
  PrintingPane pane;
  ASSERT_TRUE(pane.started());
  const std::optional<Window> window = pane.journey().window();
  ASSERT_TRUE(window);

  set_hidden(pane.journey().display(), *window, true);
  ASSERT_TRUE(pane.holds_still());

  set_hidden(pane.journey().display(), *window, false);
  EXPECT_TRUE(pane.draws_again());
}

TEST(WindowStateJourney, AWindowUnderAnOpaqueWindowIsCoveredUntilItGoes) {
  Journey journey(JourneyOptions{.environment = {{"VELBRIN_DEBUG", "1"}}});
  ASSERT_TRUE(journey.shown());
  Display* display = journey.display();
  const Window cover = cover_screen(display);
  EXPECT_TRUE(eventually(
      [&] { return journey.log().find("occlusion changed: covered") != std::string::npos; }, kHangDeadline))
      << journey.log();

  XDestroyWindow(display, cover);
  XFlush(display);
  EXPECT_TRUE(eventually(
      [&] { return journey.log().find("occlusion changed: visible") != std::string::npos; }, kHangDeadline))
      << journey.log();
}

}  // namespace
