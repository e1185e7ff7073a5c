// A user's shell sets left/right margins and scrolls: only the cells between the margins move up,
// and what lies outside them stays where it was drawn.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/journey_names.h"

namespace {

TEST(SideMarginsJourney, ScrollingMovesOnlyTheCellsBetweenTheMargins) {
  Journey journey(JourneyOptions{.shell = "/bin/bash", .environment = {{"LC_ALL", "C.UTF-8"}}});
  ASSERT_TRUE(journey.shown()) << journey.log();
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("bash") > 0; })) << journey.log();
  // Three rows of twelve coloured cells, then a line feed on the bottom row of a region of those
  // rows with margins at columns 5 to 10. Colours bright enough that the low-contrast rule leaves
  // them alone.
  const Rgb green{0, 201, 0};
  const Rgb yellow{201, 201, 0};
  const Rgb magenta{201, 0, 201};
  write_program(journey.home() / "margins.sh",
                "#!/bin/bash\n"
                "printf '\\e[H\\e[2J'\n"
                "printf '\\e[48;2;0;201;0m            \\e[0m\\r\\n'\n"
                "printf '\\e[48;2;201;201;0m            \\e[0m\\r\\n'\n"
                "printf '\\e[48;2;201;0;201m            \\e[0m'\n"
                "printf '\\e[1;3r\\e[?69h\\e[5;10s\\e[3;5H\\n'\n"
                "printf '\\e[?69l\\e[r\\e[12;1H'\n");
  journey.type("~/margins.sh\n");

  Shot shot;
  std::optional<Rect> top_row;
  ASSERT_TRUE(eventually(
      [&] {
        shot = journey.shot("side-margins");
        top_row = bounds_of(shot, green);
        return top_row && bounds_of(shot, magenta).has_value();
      },
      kHangDeadline))
      << journey.log();
  // The first row keeps its green cells at both ends: twelve cells wide, one row tall.
  const int cell_width = top_row->width / 12;
  const int cell_height = top_row->height;
  ASSERT_GT(cell_width, 0);
  ASSERT_EQ(top_row->width, 12 * cell_width);
  auto at = [&](int row, int col) {
    return pixel(shot, top_row->x + col * cell_width + cell_width / 2,
                 top_row->y + row * cell_height + cell_height / 2);
  };
  const Rgb background = at(6, 30);
  ASSERT_NE(background, green);
  for (const int col : {0, 3, 10, 11}) {
    EXPECT_EQ(at(0, col), green) << "column " << col;
    EXPECT_EQ(at(1, col), yellow) << "column " << col;
    EXPECT_EQ(at(2, col), magenta) << "column " << col;
  }
  for (const int col : {4, 6, 9}) {
    EXPECT_EQ(at(0, col), yellow) << "column " << col;
    EXPECT_EQ(at(1, col), magenta) << "column " << col;
    EXPECT_EQ(at(2, col), background) << "column " << col;
  }
}

}  // namespace
