// Rows that an erase or the alignment pattern fills whole are written when next reached: what
// reads them, writes over them or scrolls them sees the fill, never the cells they held before.

#include <gtest/gtest.h>

#include <string>

#include "screen_case.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;
using testing::rows_with;
using testing::ScreenCase;
using testing::ScreenTable;

const std::string kPattern(80, 'E');

// A screen of the pattern with rows replaced as given.
std::vector<std::string> pattern_with(std::initializer_list<std::pair<std::size_t, std::string>> rows) {
  std::vector<std::string> screen(24, kPattern);
  for (const auto& [row, text] : rows) screen[row] = text;
  return screen;
}

INSTANTIATE_TEST_SUITE_P(
    WholeRowFill, ScreenTable,
    ::testing::Values(
        ScreenCase{"text_after_the_pattern_is_erased", "\x1b#8\x1b[2Jab", {"ab"}, 0, 2},
        ScreenCase{"the_pattern_written_over", "\x1b#8ab\x1b[3;2Hc",
                   pattern_with({{0, "ab" + kPattern.substr(2)}, {2, "EcE" + kPattern.substr(3)}}), 2, 2},
        // The row a line feed brings in at the bottom held the pattern: it comes in blank.
        ScreenCase{"text_scrolls_a_pattern_row_in", "\x1b#8\x1b[24;1Hab\r\ncd",
                   pattern_with({{22, "ab" + kPattern.substr(2)}, {23, "cd"}}), 23, 2},
        ScreenCase{"erase_below_from_mid_row", "\x1b#8\x1b[2;5H\x1b[J",
                   rows_with({{0, kPattern}, {1, "EEEE"}}), 1, 4},
        ScreenCase{"erase_above_to_mid_row", "\x1b#8\x1b[23;5H\x1b[1J",
                   rows_with({{22, "     " + kPattern.substr(5)}, {23, kPattern}}), 22, 4},
        ScreenCase{"erase_a_line_of_the_pattern", "\x1b#8\x1b[4;1H\x1b[2K", pattern_with({{3, ""}}), 3, 0},
        ScreenCase{"insert_lines_into_the_pattern", "\x1b#8\x1b[3;1H\x1b[2L",
                   pattern_with({{2, ""}, {3, ""}}), 2, 0},
        ScreenCase{"delete_lines_from_the_pattern", "\x1b#8\x1b[23;1H\x1b[5M",
                   pattern_with({{22, ""}, {23, ""}}), 22, 0},
        ScreenCase{"the_alternate_screen_over_the_pattern", "\x1b#8\x1b[?1049hx\x1b[?1049l", pattern_with({}),
                   0, 0},
        ScreenCase{"the_pattern_after_a_reset",
                   "\x1b#8\x1b"
                   "c"
                   "\x1b[2;2Hx",
                   {"", " x"},
                   1,
                   2},
        ScreenCase{"the_pattern_twice_then_erased_twice", "\x1b#8\x1b#8\x1b[2J\x1b[2Jz", {"z"}, 0, 1}),
    testing::screen_case_name);

TEST(WholeRowFill, RowsScrolledIntoTheHistoryKeepTheirFill) {
  Harness h;
  h.feed("\x1b#8\x1b[2;1H\x1b[41m\x1b[2K\x1b[m\x1b[3S");
  ASSERT_EQ(h.screen().primary_scrollback.size(), 3u);
  EXPECT_EQ(h.history_text(0), kPattern);
  EXPECT_EQ(h.history_text(1), "");
  EXPECT_EQ(expand_row(h.screen().primary_scrollback[1]),
            std::vector<Cell>(80, blank_cell(Pen{{}, Color::indexed(1)})));
  EXPECT_EQ(h.history_text(2), kPattern);
  EXPECT_EQ(h.row_text(20), kPattern);
  EXPECT_EQ(h.row_text(21), std::string(80, ' '));
}

// An erase in a colour leaves blanks of that colour wherever later text does not reach.
TEST(WholeRowFill, ColouredBlanksStayAroundLaterText) {
  Harness h(10, 3);
  h.feed("\x1b[44m\x1b[2J\x1b[mab\x1b[3;9Hc");
  const Cell blue = blank_cell(Pen{{}, Color::indexed(4)});
  for (std::uint16_t r = 0; r < 3; ++r) {
    for (std::uint16_t c = 0; c < 10; ++c) {
      const bool text = (r == 0 && c < 2) || (r == 2 && c == 8);
      if (!text) {
        EXPECT_EQ(h.grid().at(r, c), blue) << r << "," << c;
      }
    }
  }
  EXPECT_EQ(h.row_text(0), "ab        ");
  EXPECT_EQ(h.grid().at(2, 8).ch, U'c');
}

}  // namespace
}  // namespace velbrin::vt
