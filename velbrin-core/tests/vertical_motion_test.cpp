#include <gtest/gtest.h>

#include "screen_case.h"

namespace velbrin::vt {
namespace {

using testing::ScreenCase;
using testing::ScreenTable;

std::vector<std::string> only_row(std::size_t row, const std::string& text) {
  std::vector<std::string> rows(row + 1);
  rows[row] = text;
  return rows;
}

// Cursor up and down stop at the scroll region's edge when they start inside it, with or without
// origin mode; from outside the region they stop at the screen's edge.
INSTANTIATE_TEST_SUITE_P(
    VerticalMotion, ScreenTable,
    ::testing::Values(
        ScreenCase{"up_stops_at_region_top", "\x1b[3;6r\x1b[5;2H\x1b[9AU", only_row(2, " U"), 2, 2},
        ScreenCase{"down_stops_at_region_bottom", "\x1b[3;6r\x1b[4;1H\x1b[20BD", only_row(5, "D"), 5, 1},
        ScreenCase{"previous_line_stops_at_region_top", "\x1b[3;6r\x1b[5;4H\x1b[9FX", only_row(2, "X"), 2, 1},
        ScreenCase{"next_line_stops_at_region_bottom", "\x1b[3;6r\x1b[5;4H\x1b[9EX", only_row(5, "X"), 5, 1},
        ScreenCase{"up_from_above_the_region", "\x1b[10;20r\x1b[5;1H\x1b[9AU", only_row(0, "U"), 0, 1},
        ScreenCase{"down_from_below_the_region", "\x1b[3;6r\x1b[10;1H\x1b[99BD", only_row(23, "D"), 23, 1},
        ScreenCase{"up_in_origin_mode", "\x1b[3;6r\x1b[?6h\x1b[3;1H\x1b[9AU", only_row(2, "U"), 2, 1}),
    testing::screen_case_name);

}  // namespace
}  // namespace velbrin::vt
