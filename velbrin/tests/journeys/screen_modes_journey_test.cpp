// A user's shell prints double-size lines and turns on reverse video, as banners and the
// terminal's visible bell do: double lines are drawn twice as wide (and tall, over their two
// rows), and reverse video swaps the pane's colours until it is turned off again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "support/journey_names.h"

namespace {

// Text ink in magenta, edges blended with the background included.
// Magenta ink below `top` (the command line above it may hold an underlined link of its own).
std::optional<Rect> magenta_ink(const Shot& shot, int top = 0) {
  return bounding_box(shot.width, shot.height, [&](int x, int y) {
    const Rgb p = pixel(shot, x, y);
    // Strong ink only: the edges of other text carry faint purple fringes.
    return y >= top && p.r > 150 && p.b > 150 && p.g < 60 && std::abs(p.r - p.b) < 30;
  });
}

struct BashPane {
  Journey journey{JourneyOptions{.shell = "/bin/bash", .environment = {{"LC_ALL", "C.UTF-8"}}}};
  ::testing::AssertionResult open() {
    if (auto shown = journey.shown(); !shown) return shown;
    return journey.open_tab([&] { return journey.children_named("bash") > 0; });
  }
  // Writes the script into the home folder and runs it, so that few keys are typed.
  void run(const std::string& name, const std::string& script) {
    write_program(journey.home() / name, "#!/bin/bash\n" + script);
    journey.type("~/" + name + "\n");
  }
  // A shot once `ready` holds of it.
  std::optional<Shot> shot_when(const std::string& name, const std::function<bool(const Shot&)>& ready) {
    Shot shot;
    if (!eventually(
            [&] {
              shot = journey.shot(name);
              return ready(shot);
            },
            kHangDeadline))
      return std::nullopt;
    return shot;
  }
};

TEST(ScreenModesJourney, DoubleSizeLinesAreDrawnTwiceAsWideAndTall) {
  BashPane pane;
  ASSERT_TRUE(pane.open()) << pane.journey.log();
  // A one-cell block on a single row gives the cell's size; then two cells of background on a
  // double-width row, a block over a double-height pair, and a letter over another pair.
  // Colours bright enough that the low-contrast rule leaves them alone.
  const Rgb single{0, 201, 201};
  const Rgb wide{0, 201, 0};
  const Rgb tall{201, 201, 0};
  pane.run("double.sh",
           "printf '\\e[38;2;0;201;201m\\u2588\\e[0m\\n'\n"
           "printf '\\e#6\\e[48;2;0;201;0m  \\e[0m\\n'\n"
           "printf '\\e#3\\e[38;2;201;201;0m\\u2588\\e[0m\\n\\e#4\\e[38;2;201;201;0m\\u2588\\e[0m\\n'\n"
           "printf '\\e#3\\e[38;2;201;0;201mM\\e[0m\\n\\e#4\\e[38;2;201;0;201mM\\e[0m\\n'\n");
  const auto shot = pane.shot_when("screen-modes-double", [&](const Shot& s) {
    return bounds_of(s, single) && bounds_of(s, wide) && bounds_of(s, tall) && magenta_ink(s);
  });
  ASSERT_TRUE(shot) << pane.journey.log();
  const Rect cell = *bounds_of(*shot, single);
  const Rect wide_cells = *bounds_of(*shot, wide);
  const Rect tall_block = *bounds_of(*shot, tall);
  const std::optional<Rect> letter = magenta_ink(*shot, tall_block.y + tall_block.height);
  ASSERT_TRUE(letter);
  const Rect tall_letter = *letter;

  // Two cells of a double-width row cover four columns of one row, from the left edge.
  EXPECT_EQ(wide_cells.x, cell.x);
  EXPECT_EQ(wide_cells.width, 4 * cell.width);
  EXPECT_EQ(wide_cells.height, cell.height);
  EXPECT_EQ(wide_cells.y, cell.y + cell.height);
  // The block's upper half on one row and its lower half on the next make one block two cells
  // wide and two rows tall.
  EXPECT_EQ(tall_block.x, cell.x);
  EXPECT_EQ(tall_block.width, 2 * cell.width);
  EXPECT_EQ(tall_block.y, cell.y + 2 * cell.height);
  EXPECT_EQ(tall_block.height, 2 * cell.height);
  // The letter's ink reaches into both rows of its pair and is wider than a cell.
  const int pair_top = cell.y + 4 * cell.height;
  EXPECT_LT(tall_letter.y, pair_top + cell.height);
  EXPECT_GT(tall_letter.y + tall_letter.height, pair_top + cell.height);
  EXPECT_GT(tall_letter.height, cell.height);
  EXPECT_GT(tall_letter.width, cell.width);
  EXPECT_GE(tall_letter.y, pair_top);
  EXPECT_LE(tall_letter.y + tall_letter.height, pair_top + 2 * cell.height);
}

TEST(ScreenModesJourney, ReverseVideoSwapsThePanesColoursUntilItIsTurnedOff) {
  BashPane pane;
  ASSERT_TRUE(pane.open()) << pane.journey.log();
  // A block in the default foreground, after a marker that shows where the text starts.
  const Rgb marker{0, 201, 201};
  pane.run("block.sh", "printf '\\e[38;2;0;201;201m\\u2588\\e[0m\\u2588\\n'\n");
  const auto before =
      pane.shot_when("screen-modes-normal", [&](const Shot& s) { return bounds_of(s, marker).has_value(); });
  ASSERT_TRUE(before) << pane.journey.log();
  const Rect cell = *bounds_of(*before, marker);
  const Rgb foreground = pixel(*before, cell.x + cell.width + cell.width / 2, cell.y + cell.height / 2);
  // A blank cell well below and right of the text.
  const int blank_x = cell.x + 30 * cell.width + cell.width / 2;
  const int blank_y = cell.y + 6 * cell.height + cell.height / 2;
  const Rgb background = pixel(*before, blank_x, blank_y);
  ASSERT_NE(foreground, background);

  // A shot may catch a frame still being put on the screen, so each is taken once the blank cell
  // and the block both show the colours they should.
  const int block_x = cell.x + cell.width + cell.width / 2, block_y = cell.y + cell.height / 2;
  pane.run("reverse.sh", "printf '\\e[?5h'\n");
  const auto reversed = pane.shot_when("screen-modes-reverse", [&](const Shot& s) {
    return pixel(s, blank_x, blank_y) == foreground && pixel(s, block_x, block_y) == background;
  });
  ASSERT_TRUE(reversed)
      << "blank cells do not take the foreground colour, or the default-coloured block the background's\n"
      << pane.journey.log();
  EXPECT_EQ(pixel(*reversed, cell.x + cell.width / 2, cell.y + cell.height / 2), marker)
      << "the marker keeps its own colour";

  pane.run("normal.sh", "printf '\\e[?5l'\n");
  const auto restored = pane.shot_when("screen-modes-restored", [&](const Shot& s) {
    return pixel(s, blank_x, blank_y) == background && pixel(s, block_x, block_y) == foreground;
  });
  ASSERT_TRUE(restored) << "turned off, the colours are not as before\n" << pane.journey.log();
}

}  // namespace
