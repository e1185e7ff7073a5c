// A user shrinks the window below 200 pixels: the pane's native surface stops presenting while the
// program in it goes on, and when the window grows again the surface shows the program's screen as
// it is now.

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/drawn_areas.h"
#include "support/filling_program.h"
#include "support/journey_names.h"

namespace {

using velbrin::journeys::DrawnAreas;
using velbrin::journeys::kFillColour;

// Counts on one line, each number also written to `count`, until the test creates `go`; then fills
// every cell with one colour (again after each resize). The cursor is hidden, so that only the
// count draws.
std::string counting_then_filling(const std::filesystem::path& folder) {
  const std::string at = folder.string();
  return write_program(folder / "count_then_fill.sh",
                       "#!/bin/bash\n" + velbrin::journeys::fill_function(folder) +
                           "printf '\\033[?25l\\033[2J\\033[H'\n"
                           "i=0\n"
                           "while [ ! -e '" +
                           at + "/go' ]; do i=$((i+1)); printf '\\rcount %d' $i; echo $i > '" + at +
                           "/count'; sleep 0.05; done\n"
                           "trap paint WINCH\n"
                           "paint\n"
                           "while :; do sleep 1 & wait $!; done\n")
      .string();
}

long counted(const std::filesystem::path& folder) { return number_in(folder / "count"); }

TEST(TinyWindowJourney, TheSurfaceStopsPresentingWhileTheWindowIsTinyAndShowsTheScreenWhenItGrows) {
  TempFolder scratch;
  // Unset, the switch leaves the native surface on.
  Journey journey(JourneyOptions{.shell = counting_then_filling(scratch.path()),
                                 .environment = {{"VELBRIN_NATIVE_TERMINAL", ""}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return counted(scratch.path()) > 0; }));
  ASSERT_TRUE(eventually([&] { return journey.mapped_children().size() == 1; }, kHangDeadline))
      << "the focused pane gets a native surface\n"
      << journey.log();
  const Window surface = journey.mapped_child_windows().front();
  DrawnAreas drawn(journey.display_name(), surface);
  ASSERT_TRUE(drawn.watching()) << "the X server reports no drawing";
  EXPECT_TRUE(eventually([&] { return !drawn.take().empty(); }, kHangDeadline)) << "the count is presented";

  const std::optional<Window> window = journey.window();
  const std::optional<Rect> start = journey.geometry();
  ASSERT_TRUE(window && start);
  XResizeWindow(journey.display(), *window, 500, 150);
  XSync(journey.display(), False);
  ASSERT_TRUE(eventually([&] { return journey.mapped_children().empty(); }, kHangDeadline))
      << "the tiny window's surface is hidden\n"
      << journey.log();
  drawn.take();  // what was presented before it went

  // Twenty more numbers are printed, then the screen is filled: none of it reaches the surface.
  const long from = counted(scratch.path());
  ASSERT_TRUE(eventually([&] { return counted(scratch.path()) >= from + 20; }, kHangDeadline));
  std::ofstream(scratch.path() / "go");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(scratch.path() / "painted"); }, kHangDeadline));
  journey.shot("tiny-window");
  EXPECT_TRUE(drawn.take().empty()) << "the surface presented while the window was tiny";
  EXPECT_TRUE(journey.mapped_children().empty());

  XResizeWindow(journey.display(), *window, static_cast<unsigned>(start->width),
                static_cast<unsigned>(start->height));
  XSync(journey.display(), False);
  std::vector<Rect> children;
  int filled = 0;
  EXPECT_TRUE(eventually(
      [&] {
        children = journey.mapped_children();
        if (children.size() != 1) return false;
        const Rect& pane = children.front();
        filled = count_near(journey.shot(), pane, kFillColour.r, kFillColour.g, kFillColour.b);
        return filled >= pane.width * pane.height * 95 / 100;
      }, kHangDeadline))
      << children.size() << " surfaces; " << filled << " pixels of the pane show the program's screen\n"
      << journey.log();
  EXPECT_EQ(journey.mapped_child_windows(), std::vector<Window>{surface}) << "the same surface is back";
  EXPECT_FALSE(drawn.take().empty()) << "the surface presents again";
  journey.shot("tiny-window-grown");
}

}  // namespace
