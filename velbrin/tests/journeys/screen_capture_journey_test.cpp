// Screenshot tools read the whole screen while a pane shows through the native surface: the
// surface's child window keeps its colours readable like every other window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/green_screen.h"
#include "support/journey_names.h"

namespace {

using velbrin::journeys::green_pixels;
using velbrin::journeys::green_program;

TEST(ScreenCaptureJourney, XwdReadsTheScreenWhileTheNativeSurfaceShowsAPane) {
  velbrin::testing_support::TempFolder scratch;
  Journey journey(JourneyOptions{.shell = green_program(scratch.path())});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(scratch.path() / "started"); }))
      << journey.log();
  ASSERT_TRUE(eventually(
      [&] {
        return !journey.mapped_children().empty() &&
               green_pixels(journey.shot(), Rect{300, 150, 400, 200}) > 40000;
      },
      kHangDeadline))
      << "the pane is not shown on the native surface\n"
      << journey.log();

  const std::string capture = "xwd -root -silent -display " + journey.display_name() + " -out '" +
                              (scratch.path() / "screen.xwd").string() + "'";
  EXPECT_EQ(std::system(capture.c_str()), 0) << capture;
  EXPECT_GT(std::filesystem::file_size(scratch.path() / "screen.xwd"), 1600u * 1000u);
}

}  // namespace
