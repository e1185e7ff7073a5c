// A pane that a split below makes shorter keeps its newest rows in view, and gets its older rows
// back from the history when the split closes: what the program printed is never cut away.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>

#include "support/journey_names.h"

namespace {

// The first pane fills its screen exactly: a red block on the top row, numbered lines, a blue
// block on the row above the cursor. Later panes only read.
std::string filling_program(const std::filesystem::path& folder) {
  return paint_on_go_program(
      folder, "fill.sh",
      "  rows=$(stty size | cut -d' ' -f1)\n"
      "  printf '\\033[41m%40s\\033[0m\\r\\n' ''\n"
      "  i=3; while [ $i -lt \"$rows\" ]; do printf 'line %d\\r\\n' $i; i=$((i+1)); done\n"
      "  printf '\\033[44m%40s\\033[0m\\r\\n' ''\n",
      "", "exec cat > /dev/null\n");
}

TEST(SplitKeepsScreenJourney, APaneMadeShorterKeepsItsNewestRowsAndGetsItsOldestBack) {
  velbrin::testing_support::TempFolder scratch;
  Journey journey(JourneyOptions{.shell = filling_program(scratch.path())});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(paint_first_pane(journey, scratch.path()));

  const auto blocks = [&](unsigned char r, unsigned char g, unsigned char b) {
    const auto shot = journey.shot();
    return count_near(shot, Rect{0, 0, shot.width, shot.height}, r, g, b, 12);
  };
  const auto red = [&] { return blocks(205, 49, 49); };
  const auto blue = [&] { return blocks(36, 114, 200); };
  ASSERT_TRUE(eventually([&] { return red() > 3000 && blue() > 3000; }, kHangDeadline))
      << "red " << red() << ", blue " << blue();

  journey.chord({XK_Control_L, XK_Shift_L, XK_backslash});  // a split below
  EXPECT_TRUE(eventually([&] { return red() < 100 && blue() > 3000; }, kHangDeadline))
      << "after the split: red " << red() << ", blue " << blue() << "\n"
      << journey.log();

  journey.chord({XK_Control_L, XK_Shift_L, XK_w});  // closes the new pane
  EXPECT_TRUE(eventually([&] { return red() > 3000 && blue() > 3000; }, kHangDeadline))
      << "after closing the split: red " << red() << ", blue " << blue();
}

}  // namespace
