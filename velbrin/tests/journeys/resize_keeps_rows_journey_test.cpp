// A shell's few lines at the top of its pane stay where they are while the pane changes size: a
// larger font, the font back, a split below. And a split's new pane shows what is typed into it
// at once.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>

#include "support/journey_names.h"

namespace {

// The first pane, once told to go, paints a red block on its top row and a blue one on its third,
// and leaves its cursor on the fourth: the rest of its screen is blank. Every later pane is a
// shell without a prompt.
std::string painting_program(const std::filesystem::path& folder) {
  return paint_on_go_program(
      folder, "paint.sh",
      "  printf '\\033[41m%40s\\033[0m\\r\\nline 2\\r\\n\\033[44m%40s\\033[0m\\r\\n' '' ''\n",
      "  exec cat > /dev/null\n", "touch '" + folder.string() + "/second'\nPS1='' exec /bin/sh -i\n");
}

int pixels_near(const Shot& shot, const Rect& area, unsigned char r, unsigned char g, unsigned char b) {
  return count_near(shot, area, r, g, b, 12);
}

TEST(ResizeKeepsRowsJourney, APanesFewLinesStayOnScreenThroughFontAndSplitChanges) {
  velbrin::testing_support::TempFolder scratch;
  Journey journey(JourneyOptions{.shell = painting_program(scratch.path())});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(paint_first_pane(journey, scratch.path()));

  const auto whole = [](const Shot& shot) { return Rect{0, 0, shot.width, shot.height}; };
  const auto both_blocks = [&] {
    const Shot shot = journey.shot();
    return pixels_near(shot, whole(shot), 205, 49, 49) > 2000 &&
           pixels_near(shot, whole(shot), 36, 114, 200) > 2000;
  };
  ASSERT_TRUE(eventually(both_blocks, kHangDeadline));

  const struct {
    const char* step;
    std::vector<KeySym> chord;
  } steps[] = {
      {"a larger font", {XK_Control_L, XK_equal}},
      {"a larger font again", {XK_Control_L, XK_equal}},
      {"the font as it was", {XK_Control_L, XK_0}},
      {"a split below", {XK_Control_L, XK_Shift_L, XK_backslash}},
  };
  for (const auto& step : steps) {
    journey.chord(step.chord);
    // The change has been laid out when the window holds still again.
    journey.settled_shot();
    EXPECT_TRUE(eventually(both_blocks, kHangDeadline)) << "after " << step.step;
    journey.shot(std::string("resize-keeps-rows-") + step.step);
  }
}

TEST(ResizeKeepsRowsJourney, WhatIsTypedRightAfterASplitShowsInTheNewPane) {
  velbrin::testing_support::TempFolder scratch;
  Journey journey(JourneyOptions{.shell = painting_program(scratch.path())});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(scratch.path() / "first"); }))
      << journey.log();
  journey.settled_shot();

  journey.chord({XK_Control_L, XK_backslash});  // a new pane beside, which takes the focus
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(scratch.path() / "second"); }, kHangDeadline));
  // Typed at once: the shell paints a green block in its pane, and touches a file once it has.
  const std::filesystem::path done = scratch.path() / "green";
  journey.type("printf '\\033[42m%30s\\033[0m\\n' ''; touch " + done.string() + "\n");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(done); }, kHangDeadline)) << journey.log();
  const auto green_on_the_right = [&] {
    const Shot shot = journey.shot();
    return pixels_near(shot, Rect{shot.width / 2, 0, shot.width / 2, shot.height}, 13, 188, 121);
  };
  // Nothing else changes the layout: what the shell printed must be drawn all the same.
  EXPECT_TRUE(eventually([&] { return green_on_the_right() > 2000; }, kHangDeadline)) << green_on_the_right();
  journey.shot("resize-keeps-rows-split-typed");
}

}  // namespace
