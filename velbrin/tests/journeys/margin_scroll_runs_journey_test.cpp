// A user's program sends hundreds of scrolls between left/right margins in one burst: the pane
// shows the cells where the whole run leaves them, each opened row in the colour of its own scroll.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/journey_names.h"

namespace {

TEST(MarginScrollRunsJourney, ABurstOfScrollsShowsWhereTheWholeRunLeavesTheCells) {
  Journey journey(JourneyOptions{.shell = "/bin/bash", .environment = {{"LC_ALL", "C.UTF-8"}}});
  ASSERT_TRUE(journey.shown()) << journey.log();
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("bash") > 0; })) << journey.log();
  // Four rows of twelve coloured cells in a region of those rows with margins at columns 5 to 10.
  // Each of 200 pairs of scrolls down and up blanks the bottom row between the margins and keeps
  // the rest; a last scroll down in a blue pen opens the top row in blue. Colours bright enough
  // that the low-contrast rule leaves them alone.
  const Rgb green{0, 201, 0};
  const Rgb yellow{201, 201, 0};
  const Rgb magenta{201, 0, 201};
  const Rgb cyan{0, 201, 201};
  const Rgb blue{0, 0, 201};
  write_program(journey.home() / "margin_runs.sh",
                "#!/bin/bash\n"
                "printf '\\e[H\\e[2J'\n"
                "printf '\\e[48;2;0;201;0m            \\e[0m\\r\\n'\n"
                "printf '\\e[48;2;201;201;0m            \\e[0m\\r\\n'\n"
                "printf '\\e[48;2;201;0;201m            \\e[0m\\r\\n'\n"
                "printf '\\e[48;2;0;201;201m            \\e[0m'\n"
                "run='\\e[1;4r\\e[?69h\\e[5;10s'\n"
                "for i in $(seq 200); do run+='\\e[T\\e[S'; done\n"
                "printf \"$run\\e[48;2;0;0;201m\\e[T\\e[0m\\e[?69l\\e[r\\e[12;1H\"\n");
  journey.type("~/margin_runs.sh\n");

  Shot shot;
  std::optional<Rect> bottom_row;
  ASSERT_TRUE(eventually(
      [&] {
        shot = journey.shot("margin-scroll-runs");
        bottom_row = bounds_of(shot, cyan);
        return bottom_row && bounds_of(shot, blue).has_value();
      },
      kHangDeadline))
      << journey.log();
  // Cyan stays only at both ends of the last row: twelve cells wide, one row tall.
  const int cell_width = bottom_row->width / 12;
  const int cell_height = bottom_row->height;
  ASSERT_GT(cell_width, 0);
  ASSERT_EQ(bottom_row->width, 12 * cell_width);
  auto at = [&](int row, int col) {
    return pixel(shot, bottom_row->x + col * cell_width + cell_width / 2,
                 bottom_row->y + (row - 3) * cell_height + cell_height / 2);
  };
  for (const int col : {0, 3, 10, 11}) {
    EXPECT_EQ(at(0, col), green) << "column " << col;
    EXPECT_EQ(at(1, col), yellow) << "column " << col;
    EXPECT_EQ(at(2, col), magenta) << "column " << col;
    EXPECT_EQ(at(3, col), cyan) << "column " << col;
  }
  for (const int col : {4, 6, 9}) {
    EXPECT_EQ(at(0, col), blue) << "column " << col;
    EXPECT_EQ(at(1, col), green) << "column " << col;
    EXPECT_EQ(at(2, col), yellow) << "column " << col;
    EXPECT_EQ(at(3, col), magenta) << "column " << col;
  }
}

}  // namespace
