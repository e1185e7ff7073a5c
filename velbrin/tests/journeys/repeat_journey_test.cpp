// A program repeats one coloured cell with the largest count: every row of its scroll region shows
// that colour from edge to edge, the row above the region is kept, and a repeat in insert mode
// pushes the cells after the cursor right.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/colour_band.h"
#include "support/journey_names.h"

namespace {

using velbrin::journeys::Band;
using velbrin::journeys::band_of;

// Row 1: two red cells and a green one, then four yellow cells repeated in insert mode before
// them. Rows 2 to the last, the scroll region: one blue cell repeated 65535 times. The cursor is
// hidden so that it covers no cell; the pane's size goes to "size".
std::string repeating_program(const std::filesystem::path& folder) {
  const std::string dir = folder.string();
  return paint_on_go_program(
      folder, "repeat.sh",
      "  stty size > '" + dir +
          "/size'\n"
          "  printf '\\033[?25l\\033[2J\\033[H\\033[48;2;201;0;0m  \\033[48;2;0;201;0m "
          "\\033[0m'\n"
          "  printf '\\033[1;1H\\033[4h\\033[48;2;201;201;0m \\033[3b\\033[4l\\033[0m'\n"
          "  printf '\\033[2;%dr\\033[2;1H\\033[48;2;0;0;201m \\033[65535b\\033[0m' "
          "$(cut -d' ' -f1 '" +
          dir + "/size')\n",
      "  exec cat > /dev/null\n", "exec cat > /dev/null\n");
}

TEST(RepeatJourney, TheLargestRepeatFillsTheRegionAndAnInsertedRepeatPushesTheRowRight) {
  velbrin::testing_support::TempFolder scratch;
  Journey journey(JourneyOptions{.shell = repeating_program(scratch.path())});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(paint_first_pane(journey, scratch.path()));
  int rows = 0;
  int columns = 0;
  std::istringstream(file_bytes(scratch.path() / "size")) >> rows >> columns;
  ASSERT_GT(rows, 2);
  ASSERT_GT(columns, 8);

  Shot shot;
  Band red, green, yellow, blue;
  const bool drawn = eventually(
      [&] {
        shot = journey.shot("repeat");
        red = band_of(shot, 201, 0, 0);
        green = band_of(shot, 0, 201, 0);
        yellow = band_of(shot, 201, 201, 0);
        blue = band_of(shot, 0, 0, 201);
        return red.pixels > 0 && green.pixels > 0 && yellow.pixels > 0 && blue.height() > red.height();
      },
      kHangDeadline);
  ASSERT_TRUE(drawn) << journey.log();
  const int cell_width = red.width() / 2;
  const int cell_height = red.height();
  ASSERT_GT(cell_width, 2);

  // The four inserted cells come first; the red and green cells follow them, in their order.
  EXPECT_EQ(yellow.width(), 4 * cell_width);
  EXPECT_EQ(red.left, yellow.right + 1);
  EXPECT_EQ(green.left, red.right + 1);
  EXPECT_EQ(green.width(), cell_width);
  EXPECT_EQ(yellow.top, red.top);

  // Every cell of the region is blue, right under the first row and from the same left edge.
  EXPECT_EQ(blue.left, yellow.left);
  EXPECT_EQ(blue.top, red.bottom + 1);
  EXPECT_EQ(blue.width(), columns * cell_width);
  EXPECT_EQ(blue.height(), (rows - 1) * cell_height);
  EXPECT_EQ(blue.pixels, blue.width() * blue.height()) << "no cell of the region is left out";
}

}  // namespace
