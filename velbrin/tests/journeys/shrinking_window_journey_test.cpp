// A user shrinks the window while a full-screen program runs: every picture on the way shows the
// program's screen, never an empty pane, on the native surface and on the portable renderer.

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/filling_program.h"
#include "support/journey_names.h"

namespace {

using velbrin::journeys::filling_program;
using velbrin::journeys::kFillColour;

struct Path {
  const char* name;
  const char* native_switch;  // VELBRIN_NATIVE_TERMINAL; empty: the default
};

TEST(ShrinkingWindowJourney, EveryPictureWhileTheWindowShrinksShowsTheProgramsScreen) {
  const std::vector<Path> paths = {{"native surface", ""}, {"portable renderer", "0"}};
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    TempFolder scratch;
    Journey journey(JourneyOptions{.shell = filling_program(scratch.path()),
                                   .environment = {{"VELBRIN_NATIVE_TERMINAL", path.native_switch}}});
    ASSERT_TRUE(journey.shown());
    ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(scratch.path() / "painted"); }));
    std::optional<Rect> filled;
    ASSERT_TRUE(eventually(
        [&] {
          filled = bounds_of(journey.shot(), kFillColour);
          return filled && filled->width > 400 && filled->height > 300;
        },
        kHangDeadline))
        << "the program's screen does not show\n"
        << journey.log();
    // The pane's top left part stays inside the pane however far the window shrinks here.
    const Rect probe{filled->x + 4, filled->y + 4, 240, 160};
    const std::optional<Window> window = journey.window();
    const std::optional<Rect> start = journey.geometry();
    ASSERT_TRUE(window && start);

    int shots = 0;
    int blank = 0;
    for (int step = 1; step <= 6; ++step) {
      XResizeWindow(journey.display(), *window, static_cast<unsigned>(start->width - step * 50),
                    static_cast<unsigned>(start->height - step * 30));
      XSync(journey.display(), False);
      // Only the probe, as fast as it comes for a while after each step: a picture that shows
      // for one frame is caught.
      const auto until = std::chrono::steady_clock::now() + 400ms;
      while (std::chrono::steady_clock::now() < until) {
        const Shot now = velbrin::test_support::grab(journey.display(), *window, probe.x, probe.y,
                                                     probe.width, probe.height);
        if (now.width == 0) continue;
        ++shots;
        const int filled_pixels =
            count_near(now, {0, 0, now.width, now.height}, kFillColour.r, kFillColour.g, kFillColour.b);
        if (filled_pixels < now.width * now.height * 9 / 10) ++blank;
      }
    }
    journey.shot("shrinking-window-" + std::string(path.name));
    EXPECT_GT(shots, 60);
    EXPECT_EQ(blank, 0) << blank << " of " << shots
                        << " pictures did not show the program's screen in the pane"
                        << "\n"
                        << journey.log();
  }
}

}  // namespace
