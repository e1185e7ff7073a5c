// A user's shell sets left/right margins and scrolls: only the cells between the margins move,
// and what lies outside them stays where it was drawn, after one scroll or a burst of hundreds.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/journey_names.h"

namespace {

// Colours bright enough that the low-contrast rule leaves them alone.
constexpr Rgb kGreen{0, 201, 0};
constexpr Rgb kYellow{201, 201, 0};
constexpr Rgb kMagenta{201, 0, 201};
constexpr Rgb kCyan{0, 201, 201};
constexpr Rgb kBlue{0, 0, 201};

// Shell lines clearing the screen and painting one row of twelve cells in each colour, from the
// top, the cursor left at the end of the last.
std::string painted_rows(const std::vector<Rgb>& colours) {
  std::string lines = "printf '\\e[H\\e[2J'\n";
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Rgb& c = colours[i];
    lines += "printf '\\e[48;2;" + std::to_string(c.r) + ";" + std::to_string(c.g) + ";" +
             std::to_string(c.b) + "m            \\e[0m" + (i + 1 < colours.size() ? "\\r\\n" : "") + "'\n";
  }
  return lines;
}

// The window once a script has run whose picture holds `measured` and `also`: the cells' grid is
// taken from the run of twelve `measured` cells, on row `measured_row` of the painted rows.
struct MarginPicture {
  Shot shot;
  Rect measured;
  int measured_row = 0;

  Rgb at(int row, int col) const {
    const int cell_width = measured.width / 12;
    return pixel(shot, measured.x + col * cell_width + cell_width / 2,
                 measured.y + (row - measured_row) * measured.height + measured.height / 2);
  }
};

void run_and_measure(const std::string& script, const char* picture, const Rgb& measured, int measured_row,
                     const Rgb& also, MarginPicture& out) {
  Journey journey(JourneyOptions{.shell = "/bin/bash", .environment = {{"LC_ALL", "C.UTF-8"}}});
  ASSERT_TRUE(journey.shown()) << journey.log();
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("bash") > 0; })) << journey.log();
  write_program(journey.home() / "margins.sh", "#!/bin/bash\n" + script);
  journey.type("~/margins.sh\n");
  std::optional<Rect> run;
  ASSERT_TRUE(eventually(
      [&] {
        out.shot = journey.shot(picture);
        run = bounds_of(out.shot, measured);
        return run && bounds_of(out.shot, also).has_value();
      },
      kHangDeadline))
      << journey.log();
  // Twelve cells wide, one row tall.
  ASSERT_GT(run->width / 12, 0);
  ASSERT_EQ(run->width % 12, 0);
  out.measured = *run;
  out.measured_row = measured_row;
}

TEST(SideMarginsJourney, ScrollingMovesOnlyTheCellsBetweenTheMargins) {
  // A line feed on the bottom row of a region of the three rows with margins at columns 5 to 10.
  MarginPicture shown;
  ASSERT_NO_FATAL_FAILURE(run_and_measure(painted_rows({kGreen, kYellow, kMagenta}) +
                                              "printf '\\e[1;3r\\e[?69h\\e[5;10s\\e[3;5H\\n'\n"
                                              "printf '\\e[?69l\\e[r\\e[12;1H'\n",
                                          "side-margins", kGreen, 0, kMagenta, shown));
  const Rgb background = shown.at(6, 30);
  ASSERT_NE(background, kGreen);
  for (const int col : {0, 3, 10, 11}) {
    EXPECT_EQ(shown.at(0, col), kGreen) << "column " << col;
    EXPECT_EQ(shown.at(1, col), kYellow) << "column " << col;
    EXPECT_EQ(shown.at(2, col), kMagenta) << "column " << col;
  }
  for (const int col : {4, 6, 9}) {
    EXPECT_EQ(shown.at(0, col), kYellow) << "column " << col;
    EXPECT_EQ(shown.at(1, col), kMagenta) << "column " << col;
    EXPECT_EQ(shown.at(2, col), background) << "column " << col;
  }
}

// The pane shows the cells where the whole run leaves them, each opened row in the colour of its
// own scroll.
TEST(SideMarginsJourney, ABurstOfScrollsShowsWhereTheWholeRunLeavesTheCells) {
  // Each of 200 pairs of scrolls down and up in a region of the four rows with margins at columns
  // 5 to 10 blanks the bottom row between the margins and keeps the rest; a last scroll down in a
  // blue pen opens the top row in blue.
  MarginPicture shown;
  ASSERT_NO_FATAL_FAILURE(
      run_and_measure(painted_rows({kGreen, kYellow, kMagenta, kCyan}) +
                          "run='\\e[1;4r\\e[?69h\\e[5;10s'\n"
                          "for i in $(seq 200); do run+='\\e[T\\e[S'; done\n"
                          "printf \"$run\\e[48;2;0;0;201m\\e[T\\e[0m\\e[?69l\\e[r\\e[12;1H\"\n",
                      "margin-scroll-runs", kCyan, 3, kBlue, shown));
  // Cyan stays only at both ends of the last row.
  for (const int col : {0, 3, 10, 11}) {
    EXPECT_EQ(shown.at(0, col), kGreen) << "column " << col;
    EXPECT_EQ(shown.at(1, col), kYellow) << "column " << col;
    EXPECT_EQ(shown.at(2, col), kMagenta) << "column " << col;
    EXPECT_EQ(shown.at(3, col), kCyan) << "column " << col;
  }
  for (const int col : {4, 6, 9}) {
    EXPECT_EQ(shown.at(0, col), kBlue) << "column " << col;
    EXPECT_EQ(shown.at(1, col), kGreen) << "column " << col;
    EXPECT_EQ(shown.at(2, col), kYellow) << "column " << col;
    EXPECT_EQ(shown.at(3, col), kMagenta) << "column " << col;
  }
}

}  // namespace
