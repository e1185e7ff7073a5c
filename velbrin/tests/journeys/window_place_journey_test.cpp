// A user moves and resizes the window, quits, and starts the program again: the window comes back
// where it was and as large, and a place no screen can show any more is brought onto the screen.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "support/journey_names.h"

namespace {

using namespace std::chrono_literals;

// The per-user folders one user keeps from one run to the next.
std::map<std::string, std::string> same_folders(const std::filesystem::path& base) {
  return {{"XDG_CONFIG_HOME", (base / "config").string()},
          {"XDG_DATA_HOME", (base / "data").string()},
          {"XDG_CACHE_HOME", (base / "cache").string()},
          {"XDG_STATE_HOME", (base / "state").string()}};
}

// Quits as a user does, with the title bar's close button, and waits for the program to end.
::testing::AssertionResult quit(Journey& journey) {
  const std::optional<Rect> window = journey.geometry();
  if (!window) return ::testing::AssertionFailure() << "no window to close";
  journey.click(window->width - 20, 14);
  const std::optional<int> status = journey.program().wait(40s);
  if (!status) return ::testing::AssertionFailure() << "the program did not end\n" << journey.log();
  if (*status != 0)
    return ::testing::AssertionFailure() << "it ended with " << *status << "\n" << journey.log();
  return ::testing::AssertionSuccess();
}

TEST(WindowPlaceJourney, ARestartOpensTheWindowWhereAndAsLargeAsItWasWhenItClosed) {
  TempFolder user;
  constexpr Rect kPlace{150, 120, 1000, 640};
  {
    Journey journey(JourneyOptions{.environment = same_folders(user.path())});
    ASSERT_TRUE(journey.shown());
    const std::optional<Window> window = journey.window();
    ASSERT_TRUE(window);
    XMoveResizeWindow(journey.display(), *window, kPlace.x, kPlace.y, kPlace.width, kPlace.height);
    XSync(journey.display(), False);
    ASSERT_TRUE(eventually([&] { return journey.geometry() == kPlace; }, kHangDeadline));
    journey.settled_shot();
    ASSERT_TRUE(quit(journey));
  }
  Journey again(JourneyOptions{.environment = same_folders(user.path())});
  ASSERT_TRUE(again.shown());
  again.settled_shot();
  const std::optional<Rect> place = again.geometry();
  ASSERT_TRUE(place);
  EXPECT_EQ(*place, kPlace) << place->x << "," << place->y << " " << place->width << "x" << place->height
                            << "\n"
                            << again.log();
}

// The saved place of a larger screen, or of a screen to the right that is gone, on this
// 1600 x 1000 screen.
TEST(WindowPlaceJourney, ASavedPlaceTheScreenCannotShowIsBroughtOntoIt) {
  const struct {
    const char* name;
    const char* saved;
    Rect placed;
  } cases[] = {
      {"larger than the screen", "position 40 30\nsize 2400 1500\nmaximized no\n", {0, 0, 1600, 1000}},
      {"on a screen that has gone", "position 2100 300\nsize 900 600\nmaximized no\n", {700, 300, 900, 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Journey journey(JourneyOptions{.config_files = {{"window_place", c.saved}}});
    ASSERT_TRUE(journey.shown());
    journey.settled_shot();
    const std::optional<Rect> place = journey.geometry();
    ASSERT_TRUE(place);
    EXPECT_EQ(*place, c.placed) << place->x << "," << place->y << " " << place->width << "x" << place->height;
  }
}

}  // namespace
