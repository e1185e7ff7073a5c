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

std::vector<std::string> last_column_x() {
  std::string row(80, ' ');
  row.back() = 'X';
  return {row};
}

std::vector<std::string> x_then_y() {
  std::vector<std::string> rows = only_row(3, "   y");
  rows[1] = "  x";
  return rows;
}

// HPR and VPR move relative to the cursor; VPA counts rows from the region's top in origin mode.
INSTANTIATE_TEST_SUITE_P(
    RelativePositions, ScreenTable,
    ::testing::Values(
        ScreenCase{"column_relative", "a\x1b[3aX", {"a   X"}, 0, 5},
        ScreenCase{"column_relative_stops_at_the_edge", "\x1b[999aX", last_column_x(), 0, 79},
        ScreenCase{"row_relative", "\x1b[2;3Hx\x1b[2ey", x_then_y(), 3, 4},
        ScreenCase{"row_relative_stops_at_the_edge", "\x1b[99eZ", only_row(23, "Z"), 23, 1},
        ScreenCase{"row_absolute_in_origin_mode", "\x1b[5;10r\x1b[?6h\x1b[3dV", only_row(6, "V"), 6, 1},
        ScreenCase{"row_absolute_in_origin_mode_stays_in_region", "\x1b[5;10r\x1b[?6h\x1b[99dV",
                   only_row(9, "V"), 9, 1},
        ScreenCase{"row_absolute_without_origin_mode", "\x1b[5;10r\x1b[12dV", only_row(11, "V"), 11, 1}),
    testing::screen_case_name);

}  // namespace
}  // namespace velbrin::vt
