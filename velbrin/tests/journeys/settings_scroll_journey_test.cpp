// A user scrolls a settings page with the wheel: a field that scrolls into the page from below
// shows only as far as it is inside, its text included, and nothing of it is drawn below the
// settings.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>

#include "support/journey.h"
#include "testing/eventually.h"

namespace {

using namespace std::chrono_literals;
using velbrin::journeys::count_changed;
using velbrin::journeys::Journey;
using velbrin::journeys::kHangDeadline;
using velbrin::journeys::Rect;
using velbrin::journeys::Shot;
using velbrin::testing_support::eventually;

// Places in the first window with the settings open on their first page: the search field, a
// point on the page, and the strip of the window below the settings, across the page's width.
constexpr Rect kSearchField{68, 66, 250, 20};
constexpr int kPageX = 760, kPageY = 300;
constexpr Rect kBelowThePage{345, 556, 835, 14};

TEST(SettingsScrollJourney, FieldsScrolledIntoThePageDrawNothingBelowIt) {
  Journey journey;
  ASSERT_TRUE(journey.shown());
  const Shot closed = journey.settled_shot();
  journey.chord({XK_Control_L, XK_comma});
  ASSERT_TRUE(
      eventually([&] { return count_changed(closed, journey.shot(), kSearchField) > 100; }, kHangDeadline))
      << "the settings did not open\n"
      << journey.log();
  const Shot opened = journey.settled_shot();
  journey.move_pointer(kPageX, kPageY);

  int worst = 0;
  int worst_step = 0;
  for (int step = 1; step <= 24; ++step) {
    journey.click(kPageX, kPageY, 5);
    const Shot now = journey.settled_shot();
    const int changed = count_changed(opened, now, kBelowThePage);
    if (changed > worst) {
      worst = changed;
      worst_step = step;
      journey.shot("settings-scroll-drawn-below");
    }
  }
  journey.shot("settings-scroll-end");
  EXPECT_LT(worst, 10) << worst << " pixels below the page changed at wheel step " << worst_step;
}

}  // namespace
