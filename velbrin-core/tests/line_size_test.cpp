/*
 * Feeds escape sequences to a terminal harness and compares the screen state they leave behind. A
 * table case gets a fresh harness, takes its input in a single feed, and is then checked for row
 * sizes, text, cursor position and the screen's own invariants. The reverse video test instead
 * keeps one harness for all its steps, so its later checks build on the mode and the change
 * counter left by the earlier ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_check.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;

// Double-size lines (ESC # 3 to 6) on a 10 x 4 screen: the size of every row afterwards, the text
// the screen holds and where the cursor stands.
struct LineSizeCase {
  std::string name;
  std::string input;
  std::string sizes;  // per row: s single, w double width, t top half, b bottom half
  // Rows are joined by '|' and their trailing blanks are left out, so an empty screen of four rows
  // reads "|||".
  std::string text;   // Harness::screen_text
  // Row and column count from 0 while the escape sequences count from 1: "\x1b[3;1H" gives row 2,
  // column 0.
  std::uint16_t row;
  std::uint16_t col;
};
// Failures and test lists name the row, not its bytes.
void PrintTo(const LineSizeCase& c, std::ostream* os) { *os << c.name; }

class LineSizeTable : public ::testing::TestWithParam<LineSizeCase> {};

// Single width falls under the default, so a size missing from this switch would also read as 's'.
char size_letter(LineSize size) {
  switch (size) {
    case LineSize::DoubleWidth:
      return 'w';
    case LineSize::DoubleHeightTop:
      return 't';
    case LineSize::DoubleHeightBottom:
      return 'b';
    default:
      return 's';
  }
}

TEST_P(LineSizeTable, SetsTheRowsSizes) {
  const LineSizeCase& c = GetParam();
  Harness h(10, 4);
  h.feed(c.input);
  std::string sizes;
  // Adds one letter per row from the top, so the result has as many letters as the grid has rows.
  for (std::uint16_t r = 0; r < h.grid().rows; ++r) sizes += size_letter(h.grid().line_size(r));
  EXPECT_EQ(sizes, c.sizes);
  EXPECT_EQ(h.screen_text(), c.text);
  EXPECT_EQ(h.grid().row, c.row);
  EXPECT_EQ(h.grid().col, c.col);
  EXPECT_TRUE(screen_invariant_violations(h.screen()).empty());
}

// A double-width row shows half its columns: of "0123456789" the first five stay, and the cursor
// moves from the last column to 4. A size travels with its row when the screen scrolls, so 'w' on
// row 1 is found on row 0 after a line feed at the bottom. Erasing below from column 0 clears the
// whole cursor row and its size, but from column 1 the row keeps both 'a' and its size.
INSTANTIATE_TEST_SUITE_P(
    LineSizes, LineSizeTable,
    ::testing::Values(
        LineSizeCase{"double_width", "\x1b#6ab", "wsss", "ab|||", 0, 2},
        LineSizeCase{"double_height_pair", "\x1b#3Big\r\n\x1b#4Big", "tbss", "Big|Big||", 1, 3},
        LineSizeCase{"single_again", "\x1b#6\x1b#5x", "ssss", "x|||", 0, 1},
        LineSizeCase{"right_half_is_lost_and_the_cursor_kept_in_the_left", "0123456789\x1b#6", "wsss",
                     "01234|||", 0, 4},
        LineSizeCase{"only_the_cursor_row", "\x1b[3;1H\x1b#6", "ssws", "|||", 2, 0},
        LineSizeCase{"scrolls_with_its_row", "\x1b[2;1H\x1b#6d\x1b[4;1H\r\n", "wsss", "d|||", 3, 0},
        LineSizeCase{"a_row_scrolled_in_is_single", "\x1b[4;1H\x1b#6e\r\n", "ssws", "||e|", 3, 0},
        LineSizeCase{"inserted_line_is_single", "\x1b#6f\x1b[L", "swss", "|f||", 0, 0},
        LineSizeCase{"erase_display_resets_all", "\x1b#6\x1b[2;1H\x1b#3\x1b[2J", "ssss", "|||", 1, 0},
        LineSizeCase{"erase_below_from_column_0_resets_the_cursor_row",
                     "\x1b#6\x1b[2;1H\x1b#6\x1b[3;1H\x1b#6\x1b[2;1H\x1b[J", "wsss", "|||", 1, 0},
        LineSizeCase{"erase_below_mid_row_keeps_the_cursor_row",
                     "\x1b[2;1H\x1b#6ab\x1b[3;1H\x1b#6\x1b[2;2H\x1b[J", "swss", "|a||", 1, 1},
        LineSizeCase{"erase_above_keeps_the_cursor_row", "\x1b#6\x1b[2;1H\x1b#6\x1b[2;2H\x1b[1J", "swss",
                     "|||", 1, 1},
        LineSizeCase{"erase_line_keeps_it", "\x1b#6ab\x1b[2K", "wsss", "|||", 0, 2},
        LineSizeCase{"selective_erase_keeps_it", "\x1b#6\x1b[?2J", "wsss", "|||", 0, 0},
        LineSizeCase{"alignment_pattern_resets_all", "\x1b#6\x1b#8", "ssss",
                     "EEEEEEEEEE|EEEEEEEEEE|EEEEEEEEEE|EEEEEEEEEE", 0, 0},
        LineSizeCase{"full_reset_resets_all",
                     "\x1b#6\x1b"
                     "c",
                     "ssss", "|||", 0, 0},
        LineSizeCase{"alternate_screen_starts_single", "\x1b#6\x1b[?1049h", "ssss", "|||", 0, 0},
        LineSizeCase{"primary_keeps_its_sizes_across_the_alternate_screen",
                     "\x1b#6p\x1b[?1049h\x1b#3\x1b[?1049l", "wsss", "p|||", 0, 1}),
    [](const ::testing::TestParamInfo<LineSizeCase>& info) { return info.param.name; });

// DECSCNM swaps the default colours of the whole screen: a change every cell shows.
TEST(ReverseVideo, ModeFiveSetsAndResetsItAndRecordsAChange) {
  Harness h(10, 4);
  EXPECT_FALSE(h.screen().reverse_video);
  const auto before = h.screen().change_counter;
  h.feed("\x1b[?5h");
  EXPECT_TRUE(h.screen().reverse_video);
  EXPECT_GT(h.screen().change_counter, before);
  // Read again so that the reset has to move the counter too, not just the earlier set.
  const auto set = h.screen().change_counter;
  h.feed("\x1b[?5l");
  EXPECT_FALSE(h.screen().reverse_video);
  EXPECT_GT(h.screen().change_counter, set);
  // One sequence with two parameters has to apply both modes.
  h.feed("\x1b[?1;5h");
  EXPECT_TRUE(h.screen().reverse_video);
  EXPECT_TRUE(h.screen().app_cursor_keys);
  // The literal is split because a hex escape takes in every hex digit after it: "\x1bc" would be
  // one character, not ESC and 'c'.
  h.feed(
      "\x1b"
      "c");
  EXPECT_FALSE(h.screen().reverse_video);
}

}  // namespace
}  // namespace velbrin::vt
