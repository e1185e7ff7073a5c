// Control functions as xterm carries them out: double-size rows, pending wraps ended by erasing
// and reverse index, tabs held by the side margins, relative moves that are not, and REP, which
// repeats only the character printed right before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_case.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;
using testing::rows_with;
using testing::ScreenCase;
using testing::ScreenTable;
using testing::text_at;

// Exactly as wide as the 80 column screen these tables count on. One character fewer would leave
// no wrap pending, and one more would already wrap.
const std::string kFullRow(80, 'x');
// The mode has to be switched on first, because without it CSI s saves the cursor instead of
// setting side margins. Setting margins also homes the cursor, so the cases position it
// afterwards.
const std::string kMargins = "\x1b[?69h\x1b[1;20s";  // columns 0 to 19
// UTF-8 for U+2500, the character a q turns into while line drawing is selected.
const std::string kLineDrawing = "\xE2\x94\x80";

std::string spaces(std::size_t n) { return std::string(n, ' '); }

// Each case gives its name, the input, the expected rows and the final cursor row and column,
// counted from 0. A double-size row holds 40 of the 80 columns: text starting at column 37 puts
// abc in 37 to 39 and wraps def to the next row. Tabs clamp at column 39 in the same way, and a
// character printed there leaves the cursor on it with a wrap pending. Making the row single again
// brings back all 80 columns.
INSTANTIATE_TEST_SUITE_P(
    DoubleSizeRows, ScreenTable,
    ::testing::Values(ScreenCase{"double_width_text_wraps_at_half", "\x1b#6\x1b[1;38Habcdef",
                                 rows_with({{0, spaces(37) + "abc"}, {1, "def"}}), 1, 3},
                      ScreenCase{"double_height_text_wraps_at_half", "\x1b#3\x1b[1;39Hxyz",
                                 rows_with({{0, spaces(38) + "xy"}, {1, "z"}}), 1, 1},
                      ScreenCase{"double_width_tabs_stop_at_half", "\x1b#6abc\t\t\t\t\t\t\tX",
                                 text_at(0, 0, "abc" + spaces(36) + "X"), 0, 39},
                      ScreenCase{"double_width_tab_forward_stops_at_half", "\x1b#6\x1b[9IX",
                                 text_at(0, 39, "X"), 0, 39},
                      ScreenCase{"single_width_again_wraps_at_the_edge", "\x1b#6\x1b#5\x1b[1;79Habc",
                                 rows_with({{0, spaces(78) + "ab"}, {1, "c"}}), 1, 1}),
    testing::screen_case_name);

// A full first row leaves a wrap pending at the last column; the next character lands on it
// when the wrap was ended, on the next row when not.
INSTANTIATE_TEST_SUITE_P(
    PendingWrapEnds, ScreenTable,
    ::testing::Values(ScreenCase{"erase_line_right", kFullRow + "\x1b[Ky",
                                 text_at(0, 0, std::string(79, 'x') + "y"), 0, 79},
                      ScreenCase{"erase_line_left", kFullRow + "\x1b[1Ky", text_at(0, 79, "y"), 0, 79},
                      ScreenCase{"erase_whole_line", kFullRow + "\x1b[2Ky", text_at(0, 79, "y"), 0, 79},
                      ScreenCase{"erase_display_below", kFullRow + "\x1b[Jy",
                                 text_at(0, 0, std::string(79, 'x') + "y"), 0, 79},
                      ScreenCase{"erase_display_above", kFullRow + "\x1b[1Jy", text_at(0, 79, "y"), 0, 79},
                      ScreenCase{"erase_whole_display", kFullRow + "\x1b[2Jy", text_at(0, 79, "y"), 0, 79},
                      ScreenCase{"selective_erase_line", kFullRow + "\x1b[?Ky",
                                 text_at(0, 0, std::string(79, 'x') + "y"), 0, 79},
                      ScreenCase{"selective_erase_display", kFullRow + "\x1b[?Jy",
                                 text_at(0, 0, std::string(79, 'x') + "y"), 0, 79},
                      ScreenCase{"reverse_index", "\x1b[2;1H" + kFullRow + "\x1bMy",
                                 rows_with({{0, spaces(79) + "y"}, {1, kFullRow}}), 0, 79},
                      ScreenCase{"reverse_index_scrolling_down", kFullRow + "\x1bMy",
                                 rows_with({{0, spaces(79) + "y"}, {1, kFullRow}}), 0, 79},
                      ScreenCase{"erase_line_with_an_unknown_mode_keeps_it", kFullRow + "\x1b[5Ky",
                                 rows_with({{0, kFullRow}, {1, "y"}}), 1, 1}),
    testing::screen_case_name);

// Tab stops stand at every eighth column. From column 4 the tabs reach 8 and 16, and the next
// stop, 24, lies past the margin, so the cursor stays at 19. With the margin at column 15 even the
// stop at 16 is out of reach. A cursor that already stands beyond the margin is not held by it:
// from 29 it goes on to 32.
INSTANTIATE_TEST_SUITE_P(
    SideMarginTabs, ScreenTable,
    ::testing::Values(ScreenCase{"tabs_stop_at_the_right_margin", kMargins + "\x1b[1;5H\t\t\t\tX",
                                 text_at(0, 19, "X"), 0, 19},
                      ScreenCase{"tab_forward_stops_at_the_right_margin", kMargins + "\x1b[1;5H\x1b[5IX",
                                 text_at(0, 19, "X"), 0, 19},
                      ScreenCase{"tab_stop_past_the_margin_is_not_reached", "\x1b[?69h\x1b[1;16s\t\tX",
                                 text_at(0, 15, "X"), 0, 15},
                      ScreenCase{"text_after_a_tab_to_the_margin_wraps", "\x1b[?69h\x1b[1;16s\t\tXY",
                                 rows_with({{0, spaces(15) + "X"}, {1, "Y"}}), 1, 1},
                      ScreenCase{"tab_beyond_the_margin_goes_on_to_the_next_stop", kMargins + "\x1b[1;30H\tX",
                                 text_at(0, 32, "X"), 0, 33}),
    testing::screen_case_name);

// The pairs differ in what stops them. From column 4 a relative move of 50 lands on 54 straight
// through the margin, while cursor forward halts at 19. Vertically the relative move runs on to
// the last row, 23, and cursor down halts at the region's bottom, row 4. The screen edge limits
// both kinds.
INSTANTIATE_TEST_SUITE_P(
    RelativeMoves, ScreenTable,
    ::testing::Values(ScreenCase{"horizontal_relative_passes_the_right_margin",
                                 kMargins + "\x1b[1;5H\x1b[50aX", text_at(0, 54, "X"), 0, 55},
                      ScreenCase{"cursor_forward_stops_at_the_right_margin", kMargins + "\x1b[1;5H\x1b[50CX",
                                 text_at(0, 19, "X"), 0, 19},
                      ScreenCase{"horizontal_relative_stops_at_the_edge", "\x1b[65535aX", text_at(0, 79, "X"),
                                 0, 79},
                      ScreenCase{"vertical_relative_passes_the_bottom_margin", "\x1b[2;5r\x1b[3;5H\x1b[50eX",
                                 text_at(23, 4, "X"), 23, 5},
                      ScreenCase{"cursor_down_stops_at_the_bottom_margin", "\x1b[2;5r\x1b[3;5H\x1b[50BX",
                                 text_at(4, 4, "X"), 4, 5}),
    testing::screen_case_name);

// Anything between the character and REP, even a control that changes nothing visible, leaves
// nothing to repeat, and REP itself uses the character up: a second one adds no copies. The
// literals split after \x1b because a hex escape takes in every hex digit that follows, so a 7
// written directly behind it would become part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Repeat, ScreenTable,
    ::testing::Values(ScreenCase{"right_after_a_character", "a\x1b[3b", {"aaaa"}, 0, 4},
                      ScreenCase{"after_a_carriage_return", "a\r\x1b[3b", {"a"}, 0, 0},
                      ScreenCase{"after_a_line_end", "a\r\n\x1b[3b", {"a"}, 1, 0},
                      ScreenCase{"after_a_rendition_change", "a\x1b[1m\x1b[3b", {"a"}, 0, 1},
                      ScreenCase{"after_a_rendition_change_among_text", "ab\x1b[31m\x1b[3b", {"ab"}, 0, 2},
                      ScreenCase{"after_another_repeat", "a\x1b[3b\x1b[3b", {"aaaa"}, 0, 4},
                      ScreenCase{"after_a_cursor_motion", "a\x1b[C\x1b[3b", {"a"}, 0, 2},
                      ScreenCase{"after_a_title", "a\x1b]0;t\x07\x1b[3b", {"a"}, 0, 1},
                      ScreenCase{"after_saving_the_cursor",
                                 "a\x1b"
                                 "7\x1b[3b",
                                 {"a"},
                                 0,
                                 1},
                      ScreenCase{"after_a_mode_change", "a\x1b[?25l\x1b[3b", {"a"}, 0, 1},
                      ScreenCase{"after_a_bell", "a\x07\x1b[3b", {"a"}, 0, 1},
                      ScreenCase{"after_a_shift", "a\x0e\x1b[3b", {"a"}, 0, 1},
                      ScreenCase{"after_a_control_string", "a\x1bP0;1|17/ab\x1b\\\x1b[3b", {"a"}, 0, 1},
                      ScreenCase{"after_a_cancelled_sequence", "a\x1b[\x18\x1b[3b", {"a"}, 0, 1},
                      ScreenCase{"line_drawing_character",
                                 "\x1b(0q\x1b[3b",
                                 {kLineDrawing + kLineDrawing + kLineDrawing + kLineDrawing},
                                 0,
                                 4}),
    testing::screen_case_name);

// Every row the alignment pattern is shown again over, whatever changed it since the last one.
const std::vector<std::string> kAllE(24, std::string(80, 'E'));

// The pattern fills the screen with E and homes the cursor, so every case ends at 0, 0. Between
// two patterns each case disturbs the rows in another way, by printing, erasing, scrolling,
// inserting or resetting, and the second pattern has to restore every cell however little of a row
// was changed.
INSTANTIATE_TEST_SUITE_P(
    AlignmentPattern, ScreenTable,
    ::testing::Values(ScreenCase{"once", "\x1b#8", kAllE, 0, 0},
                      ScreenCase{"over_a_letter", "\x1b#8x\x1b#8", kAllE, 0, 0},
                      ScreenCase{"over_a_cleared_screen", "\x1b#8\x1b[2J\x1b#8", kAllE, 0, 0},
                      ScreenCase{"over_erased_characters", "\x1b#8\x1b[10;10H\x1b[5X\x1b#8", kAllE, 0, 0},
                      ScreenCase{"over_scrolled_in_rows", "\x1b#8\x1b[24H\n\n\n\x1b#8", kAllE, 0, 0},
                      ScreenCase{"over_inserted_lines", "\x1b#8\x1b[5H\x1b[3L\x1b#8", kAllE, 0, 0},
                      ScreenCase{"over_rows_scrolled_between_margins",
                                 "\x1b#8\x1b[?69h\x1b[5;10s\x1b[3S\x1b#8", kAllE, 0, 0},
                      ScreenCase{"over_a_full_reset",
                                 "\x1b#8\x1b"
                                 "c\x1b#8",
                                 kAllE, 0, 0},
                      ScreenCase{"over_a_double_width_row", "\x1b#8\x1b[5H\x1b#6\x1b#8", kAllE, 0, 0},
                      ScreenCase{"after_the_alternate_screen",
                                 "\x1b#8\x1b[?1049h\x1b#8x\x1b[?1049l\x1b[?1049h\x1b#8", kAllE, 0, 0}),
    testing::screen_case_name);

TEST(AlignmentPattern, MakesDoubleSizeRowsSingleAgain) {
  Harness h;
  // Row 4 becomes double width and row 5 the top half of double height before the second pattern.
  // The text alone would not show a size left behind, so the loop asks each row for it.
  h.feed("\x1b#8\x1b[5H\x1b#6\x1b[6H\x1b#3\x1b#8");
  for (std::uint16_t r = 0; r < 24; ++r) EXPECT_EQ(h.grid().line_size(r), LineSize::Single) << r;
}

// What a grid shows and where its cursor stands, wrap flags included.
struct GridState {
  std::string text;
  std::vector<std::uint8_t> wrapped;
  std::uint16_t row = 0;
  std::uint16_t col = 0;
  // Two grids can agree in text and cursor column and still differ here, which decides whether the
  // next character lands on this row or the next.
  bool pending_wrap = false;
  // The defaulted comparison takes in every member, so a field added to the struct is compared
  // without further work.
  friend bool operator==(const GridState&, const GridState&) = default;
};

// Copies the text and the flags out of the grid, so the result does not change with later input.
GridState grid_state(Harness& h) {
  const ScreenGrid& grid = h.grid();
  return {h.screen_text(), {grid.wrapped.begin(), grid.wrapped.end()}, grid.row, grid.col, grid.pending_wrap};
}

// REP in insert mode leaves the grid as inserting every copy one by one.
TEST(InsertModeRepeat, LeavesWhatInsertingEachCopyLeaves) {
  // On the 40 column screen the 110 characters fill two rows and 30 cells of the third. The cursor
  // then goes back to column 4 of the first row, so that inserting pushes existing text along, and
  // the digits show how far.
  const std::string filled = "\x1b[H" + std::string(100, '-') + "0123456789" + "\x1b[1;5H";
  struct Case {
    std::string name;
    std::string setup;
    std::string character;
    // The parameter given to REP. The character is also printed once beforehand, so count + 1
    // copies appear in all.
    std::size_t count;
  };
  // The counts are chosen around the row ends. From column 4, 36 copies fill the row exactly to
  // column 39, while 131 run over several rows. The wide character needs two cells, so its 41
  // copies take 82. In the pending wrap case the first x lands on the last column, and REP starts
  // from there. The margin cases place the cursor again after the margins have homed it.
  const std::vector<Case> cases = {
      {"a few", filled, "x", 3},
      {"to the end of the row", filled, "x", 35},
      {"over several rows", filled, "x", 130},
      {"a wide character", filled, "\xE4\xB8\xAD", 40},
      {"between side margins", filled + "\x1b[?69h\x1b[3;30s\x1b[1;5H", "x", 70},
      {"beyond the right margin", filled + "\x1b[?69h\x1b[3;20s\x1b[1;25H", "x", 30},
      {"without autowrap", filled + "\x1b[?7l", "x", 60},
      {"from a pending wrap", std::string(40, '-') + "\x1b[1;40H", "x", 50},
      {"line drawing", filled + "\x1b(0", "q", 20},
  };
  for (const Case& c : cases) {
    Harness repeated(40, 6);
    // Insert mode goes on after the setup, since the setup text itself must be written plainly.
    // The character comes directly before REP, as anything in between would leave nothing to
    // repeat.
    repeated.feed(c.setup + "\x1b[4h" + c.character + "\x1b[" + std::to_string(c.count) + "b");
    Harness one_by_one(40, 6);
    one_by_one.feed(c.setup + "\x1b[4h");
    // Runs to count inclusive, to match the one printed character plus its repeats: a count of 3
    // feeds four.
    for (std::size_t i = 0; i <= c.count; ++i) one_by_one.feed(c.character);
    EXPECT_EQ(grid_state(repeated), grid_state(one_by_one)) << c.name;
  }
}

}  // namespace
}  // namespace velbrin::vt
