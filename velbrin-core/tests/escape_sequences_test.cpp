#include <gtest/gtest.h>

#include "screen_case.h"

namespace velbrin::vt {
namespace {

using testing::ScreenCase;
using testing::ScreenTable;

// The rows of a screen whose given row holds `text` and all others are blank.
std::vector<std::string> only_row(std::size_t row, const std::string& text) {
  std::vector<std::string> rows(row + 1);
  rows[row] = text;
  return rows;
}

const std::string kFullRow(80, 'x');
std::vector<std::string> full_row_then_y() {
  std::string last_column_y(80, ' ');
  last_column_y.back() = 'y';
  std::vector<std::string> rows = only_row(1, last_column_y);
  rows[0] = kFullRow;
  return rows;
}

// ESC D moves down a line and ESC E to the start of the next line, scrolling at the region's
// bottom like a line feed.
INSTANTIATE_TEST_SUITE_P(IndexAndNextLine, ScreenTable,
                         ::testing::Values(ScreenCase{"three_rows",
                                                      "\x1b[2;5HA\x1b"
                                                      "DB\x1b"
                                                      "EC",
                                                      {"", "    A", "     B", "C"},
                                                      3,
                                                      1},
                                           ScreenCase{"index_scrolls_at_the_bottom",
                                                      "top\x1b[24;1H\x1b"
                                                      "Dx",
                                                      only_row(23, "x"), 23, 1},
                                           ScreenCase{"next_line_scrolls_the_region",
                                                      "\x1b[2;3r\x1b[3;4Ha\x1b"
                                                      "Eb",
                                                      {"", "   a", "b"},
                                                      2,
                                                      1},
                                           ScreenCase{"index_ends_the_pending_wrap",
                                                      kFullRow + "\x1b"
                                                                 "Dy",
                                                      full_row_then_y(), 1, 79}),
                         testing::screen_case_name);

}  // namespace
}  // namespace velbrin::vt
