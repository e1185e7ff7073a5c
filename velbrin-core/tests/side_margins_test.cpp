// Streams that set left/right margins, and the whole screen they leave, as xterm shows it.

#include <gtest/gtest.h>

#include <string>

#include "screen_case.h"
#include "screen_check.h"
#include "vt/reflow.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;
using testing::rows_with;
using testing::ScreenCase;
using testing::ScreenTable;
using testing::text_at;

// Margins at columns 5 to 10 (4 to 9 counted from 0), cursor home.
const std::string kMargins = "\x1b[?69h\x1b[5;10s";
// Three distinct rows in a region of rows 1 to 3, then the margins.
const std::string kThreeRows = "aaaaaaaaaaaa\r\nbbbbbbbbbbbb\r\ncccccccccccc\x1b[1;3r" + kMargins;
// Each character is the hexadecimal number of its own column, which makes a shift easy to read.
// Two blanks inserted at column 5 give "01234  567ABCDEF": 8 and 9 fell out at the right margin,
// and A to F did not move.
const std::string kDigits = "0123456789ABCDEF";

// A row holds a name, the bytes, the expected screen rows and the cursor's row and column counted
// from 0. Example: ten digits from column 4 fill 4 to 9 with 012345, then 6789 follows in the next
// row and the cursor ends at 1, 8. The same digits from column 74 tell whether margins are set:
// the wrapped 6789 starts at column 4 with them and at column 0 without. Some literals are split
// after "\x1b" or "\xad" because a following D, E, c or b would be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    SideMargins, ScreenTable,
    ::testing::Values(
        ScreenCase{"line_feed_at_the_bottom_scrolls_between_the_margins",
                   kThreeRows + "\x1b[3;5H\n",
                   {"aaaabbbbbbaa", "bbbbccccccbb", "cccc      cc"},
                   2,
                   4},
        ScreenCase{"line_feed_at_the_bottom_outside_the_margins_stays",
                   kThreeRows + "\x1b[3;2H\n",
                   {"aaaaaaaaaaaa", "bbbbbbbbbbbb", "cccccccccccc"},
                   2,
                   1},
        ScreenCase{"index_at_the_bottom_scrolls_between_the_margins",
                   kThreeRows + "\x1b[3;10H\x1b"
                                "D",
                   {"aaaabbbbbbaa", "bbbbccccccbb", "cccc      cc"},
                   2,
                   9},
        ScreenCase{"reverse_index_at_the_top_scrolls_between_the_margins",
                   kThreeRows + "\x1b[1;5H\x1bM",
                   {"aaaa      aa", "bbbbaaaaaabb", "ccccbbbbbbcc"},
                   0,
                   4},
        ScreenCase{"reverse_index_at_the_top_outside_the_margins_stays",
                   kThreeRows + "\x1b[1;11H\x1bM",
                   {"aaaaaaaaaaaa", "bbbbbbbbbbbb", "cccccccccccc"},
                   0,
                   10},
        ScreenCase{"scroll_up_moves_only_the_cells_between_the_margins",
                   kThreeRows + "\x1b[2S",
                   {"aaaaccccccaa", "bbbb      bb", "cccc      cc"},
                   0,
                   0},
        ScreenCase{"scroll_down_moves_only_the_cells_between_the_margins",
                   kThreeRows + "\x1b[T",
                   {"aaaa      aa", "bbbbaaaaaabb", "ccccbbbbbbcc"},
                   0,
                   0},
        ScreenCase{"insert_line_inside_goes_to_the_left_margin",
                   kThreeRows + "\x1b[2;6H\x1b[L",
                   {"aaaaaaaaaaaa", "bbbb      bb", "ccccbbbbbbcc"},
                   1,
                   4},
        ScreenCase{"delete_line_inside_goes_to_the_left_margin",
                   kThreeRows + "\x1b[1;6H\x1b[M",
                   {"aaaabbbbbbaa", "bbbbccccccbb", "cccc      cc"},
                   0,
                   4},
        ScreenCase{"insert_line_outside_the_margins_does_nothing",
                   kThreeRows + "\x1b[2;2H\x1b[L",
                   {"aaaaaaaaaaaa", "bbbbbbbbbbbb", "cccccccccccc"},
                   1,
                   1},
        ScreenCase{"delete_line_outside_the_margins_does_nothing",
                   kThreeRows + "\x1b[2;12H\x1b[M",
                   {"aaaaaaaaaaaa", "bbbbbbbbbbbb", "cccccccccccc"},
                   1,
                   11},
        ScreenCase{"text_wraps_at_the_right_margin_to_the_left_margin",
                   kMargins + "\x1b[1;5H0123456789",
                   {"    012345", "    6789"},
                   1,
                   8},
        ScreenCase{"text_from_left_of_the_margins_wraps_at_the_right_margin",
                   kMargins + "0123456789ABC",
                   {"0123456789", "    ABC"},
                   1,
                   7},
        ScreenCase{"text_right_of_the_margins_runs_to_the_edge_then_wraps_to_the_left_margin",
                   kMargins + "\x1b[1;75H0123456789",
                   rows_with({{0, std::string(74, ' ') + "012345"}, {1, "    6789"}}), 1, 8},
        ScreenCase{"wrap_at_the_bottom_scrolls_between_the_margins",
                   "aaaaaaaaaaaa\r\nbbbbbbbbbbbb\x1b[1;2r" + kMargins + "\x1b[2;5H0123456789",
                   {"aaaa012345aa", "bbbb6789  bb"},
                   1,
                   8},
        ScreenCase{"wide_character_at_the_right_margin_wraps",
                   kMargins + "\x1b[1;10H\xe4\xb8\xad",
                   {"", "    \xe4\xb8\xad"},
                   1,
                   6},
        ScreenCase{"wide_character_right_of_the_margins_wraps_between_them",
                   "\x1b[?69h\x1b[5;6s\x1b[1;80H\xe4\xb8\xadX",
                   {"", "    \xe4\xb8\xad", "    X"},
                   2,
                   5},
        ScreenCase{"without_autowrap_text_stops_at_the_right_margin",
                   kMargins + "\x1b[?7l\x1b[1;8H0123",
                   {"       013"},
                   0,
                   9},
        ScreenCase{"insert_characters_stop_at_the_right_margin",
                   kDigits + kMargins + "\x1b[1;6H\x1b[2@",
                   {"01234  567ABCDEF"},
                   0,
                   5},
        ScreenCase{"delete_characters_pull_in_blanks_at_the_right_margin",
                   kDigits + kMargins + "\x1b[1;6H\x1b[2P",
                   {"01234789  ABCDEF"},
                   0,
                   5},
        ScreenCase{"insert_characters_outside_the_margins_do_nothing",
                   kDigits + kMargins + "\x1b[1;2H\x1b[2@",
                   {kDigits},
                   0,
                   1},
        ScreenCase{"delete_characters_outside_the_margins_do_nothing",
                   kDigits + kMargins + "\x1b[1;12H\x1b[2P",
                   {kDigits},
                   0,
                   11},
        ScreenCase{"insert_mode_pushes_cells_to_the_right_margin_only",
                   kDigits + kMargins + "\x1b[1;6H\x1b[4hXY\x1b[4l",
                   {"01234XY567ABCDEF"},
                   0,
                   7},
        ScreenCase{"erase_characters_ignores_the_margins",
                   kDigits + kMargins + "\x1b[1;8H\x1b[6X",
                   {"0123456      DEF"},
                   0,
                   7},
        ScreenCase{"carriage_return_goes_to_the_left_margin",
                   kDigits + kMargins + "\x1b[1;8H\rX",
                   {"0123X56789ABCDEF"},
                   0,
                   5},
        ScreenCase{"carriage_return_right_of_the_margins_goes_to_the_left_margin",
                   kDigits + kMargins + "\x1b[1;14H\rX",
                   {"0123X56789ABCDEF"},
                   0,
                   5},
        ScreenCase{"carriage_return_left_of_the_margins_goes_to_the_first_column",
                   kDigits + kMargins + "\x1b[1;3H\rX",
                   {"X123456789ABCDEF"},
                   0,
                   1},
        ScreenCase{"next_line_goes_to_the_left_margin",
                   kMargins + "\x1b[1;8H\x1b"
                              "EX",
                   {"", "    X"},
                   1,
                   5},
        ScreenCase{"origin_mode_counts_from_the_margins_corner_and_stays_inside",
                   "\x1b[3;10r" + kMargins + "\x1b[?6h\x1b[HX\x1b[99;99HY",
                   rows_with({{2, "    X"}, {9, "         Y"}}), 9, 9},
        ScreenCase{"origin_mode_column_address_is_relative_to_the_left_margin",
                   kMargins + "\x1b[?6h\x1b[3GX\x1b[99GY",
                   {"      X  Y"},
                   0,
                   9},
        ScreenCase{"origin_mode_carriage_return_goes_to_the_left_margin",
                   kMargins + "\x1b[?6hab\rX",
                   {"    Xb"},
                   0,
                   5},
        ScreenCase{"setting_origin_mode_homes_to_the_margins_corner",
                   kMargins + "\x1b[5;20H\x1b[?6hX",
                   {"    X"},
                   0,
                   5},
        ScreenCase{"cursor_forward_stops_at_the_right_margin",
                   kMargins + "\x1b[1;6H\x1b[20CX",
                   {"         X"},
                   0,
                   9},
        ScreenCase{"cursor_forward_right_of_the_margins_stops_at_the_edge", kMargins + "\x1b[1;12H\x1b[99CX",
                   text_at(0, 79, "X"), 0, 79},
        ScreenCase{"cursor_back_stops_at_the_left_margin", kMargins + "\x1b[1;8H\x1b[20DX", {"    X"}, 0, 5},
        ScreenCase{"cursor_back_left_of_the_margins_stops_at_the_first_column",
                   kMargins + "\x1b[1;3H\x1b[20DX",
                   {"X"},
                   0,
                   1},
        ScreenCase{"backspace_stops_at_the_left_margin", kMargins + "\x1b[1;5H\bX", {"    X"}, 0, 5},
        ScreenCase{"soft_reset_puts_the_margins_back", kMargins + "\x1b[!p\x1b[1;75H0123456789",
                   rows_with({{0, std::string(74, ' ') + "012345"}, {1, "6789"}}), 1, 4},
        ScreenCase{"soft_reset_ends_the_margin_mode",
                   kMargins + "\x1b[!p\x1b[2;3H\x1b[3;6s\x1b[1;3H012345\x1b[uX",
                   {"  012345", "  X"},
                   1,
                   3},
        ScreenCase{"full_reset_puts_the_margins_back_and_csi_s_saves_again",
                   kMargins + "\x1b"
                              "cab\x1b[s\x1b[5;5H\x1b[uX\x1b[1;75H0123456789",
                   rows_with({{0, "abX" + std::string(71, ' ') + "012345"}, {1, "6789"}}), 1, 4},
        ScreenCase{
            "csi_s_saves_the_cursor_while_the_mode_is_reset", "ab\x1b[5;10s\x1b[3;3H\x1b[uX", {"abX"}, 0, 3},
        ScreenCase{"alignment_pattern_puts_the_margins_back", kMargins + "\x1b#8\x1b[2J\x1b[1;75H0123456789",
                   rows_with({{0, std::string(74, ' ') + "012345"}, {1, "6789"}}), 1, 4},
        ScreenCase{"resetting_the_mode_puts_the_margins_back", kMargins + "\x1b[?69l\x1b[1;75H0123456789",
                   rows_with({{0, std::string(74, ' ') + "012345"}, {1, "6789"}}), 1, 4},
        ScreenCase{"margins_too_close_are_refused", "ab\x1b[?69h\x1b[5;5s\x1b[6;5sX", {"abX"}, 0, 3},
        ScreenCase{"a_right_margin_past_the_screen_is_its_last_column",
                   kDigits + "\x1b[?69h\x1b[5;99s\x1b[1;78H0123456789",
                   rows_with({{0, kDigits + std::string(61, ' ') + "012"}, {1, "    3456789"}}), 1, 11},
        ScreenCase{"a_wide_pair_cut_by_a_margin_becomes_blanks",
                   "xxxxxxxxxxxx\r\naaa\xe4\xb8\xad"
                   "bbbbbbbb\x1b[1;2r" +
                       kMargins + "\x1b[S",
                   {"xxxx bbbbbxx", "aaa       bbb"},
                   0,
                   0}),
    testing::screen_case_name);

// Rows go to the scrollback when the whole width scrolls. A scroll between margins moves only part
// of each row, so it must neither add history nor log a scroll event.
TEST(SideMargins, ScrollingBetweenMarginsKeepsTheHistoryAndScrollLog) {
  Harness h(20, 4);
  // Setting the margins homes the cursor, so it is sent to the bottom row, inside the margins,
  // before the two line feeds. Both then scroll only columns 4 to 9, and "r0" in columns 0 and 1
  // stays where it is.
  h.feed("r0\r\nr1\r\nr2\r\nr3" + kMargins + "\x1b[4;5H\n\n");
  EXPECT_EQ(h.screen().primary_scrollback.size(), 0u);
  // Whole rows did not move: a renderer must not shift them.
  EXPECT_TRUE(scroll_log_snapshot(h.screen()).events.empty());
  // Without the margin mode the same line feed on the bottom row scrolls whole rows, and exactly
  // one row leaves the screen.
  h.feed("\x1b[?69l\n");
  // An ASSERT, because the next line reads the first history row.
  ASSERT_EQ(h.screen().primary_scrollback.size(), 1u);
  // The two scrolls between the margins left the top row's text alone, so it is still "r0" that
  // gets pushed out.
  EXPECT_EQ(h.history_text(0), "r0");
}

// Text printed between margins over a longer row, then scrolled off with the margins gone, goes
// to the history as the screen showed it.
TEST(SideMargins, RowWrittenBetweenMarginsReachesTheHistoryWhole) {
  Harness h(20, 3);
  // The digits are printed before the margins exist and so reach past the right one. Then xyz
  // replaces columns 4 to 6, and a coloured q goes to column 0 of the second row, outside the
  // margins. The mode is switched off before the three line feeds, which push all three rows of
  // the screen up and out.
  h.feed(kDigits + kMargins + "\x1b[1;5Hxyz\x1b[2;1H\x1b[38;5;2mq\x1b[m\x1b[?69l\x1b[3;1H\n\n\n");
  // Two rows are read below, so fewer than two must end the test here.
  ASSERT_GE(h.screen().primary_scrollback.size(), 2u);
  // 456 became xyz, while the digits on both sides, also those right of the margin, have to
  // survive.
  EXPECT_EQ(h.history_text(0), "0123xyz789ABCDEF");
  EXPECT_EQ(h.history_text(1), "q");
  EXPECT_TRUE(screen_invariant_violations(h.screen()).empty());
}

// Margins belong to one screen width. After a resize they must span the new one, or text would go
// on wrapping inside the old columns.
TEST(SideMargins, ResizingPutsTheMarginsBack) {
  Harness h(20, 4);
  h.feed(kMargins);
  // Goes from 20 to 30 columns, so that a right margin left at the old last column, 19, would show
  // up as well as one left at 9.
  reflow_screen(h.screen(), 30, 4);
  EXPECT_EQ(h.grid().left, 0);
  // The right margin is the last column itself, not one past it: 30 columns give 29.
  EXPECT_EQ(h.grid().right, 29);
  // 32 letters on 30 columns leave two for the next row. With the old margins the text would have
  // wrapped after column 9 and gone on at column 4.
  h.feed("\x1b[1;1H" + std::string(32, 'z'));
  // The blank after zz proves that exactly two letters wrapped, and their place at the start of
  // the row proves that the left margin is 0.
  EXPECT_EQ(h.row_text(1).substr(0, 3), "zz ");
  EXPECT_TRUE(screen_invariant_violations(h.screen()).empty());
}

// The margins are set on the primary screen before the switch, and the alternate screen must not
// take them over.
TEST(SideMargins, AlternateScreenStartsWithoutMargins) {
  Harness h(20, 4);
  // 22 letters on 20 columns leave two for the second row. The cursor is sent home after the
  // switch, so the count starts at column 0.
  h.feed(kMargins + "\x1b[?1049h\x1b[1;1H" + std::string(22, 'z'));
  // Had the margins come along, this row would begin with four blanks, because wrapped text would
  // restart at column 4.
  EXPECT_EQ(h.row_text(1).substr(0, 3), "zz ");
  EXPECT_TRUE(screen_invariant_violations(h.screen()).empty());
}

// The name becomes part of the GoogleTest name, so it must be unique in the table and consist of
// letters, digits and underscores. The reply is the complete answer expected from the terminal,
// byte for byte.
struct ModeReport {
  std::string name;
  std::string input;
  std::string reply;
};
// Failures and test lists name the row, not its bytes.
void PrintTo(const ModeReport& c, std::ostream* os) { *os << c.name; }

// Needs no set-up of its own, since the test body builds a new Harness for each row and no mode
// carries over from one row to the next.
class ModeReports : public ::testing::TestWithParam<ModeReport> {};

TEST_P(ModeReports, AnswerTheModeState) {
  Harness h(80, 24);
  h.feed(GetParam().input);
  std::string replies;
  // Joins whatever the terminal sent, so the check does not depend on how a reply is split into
  // pieces, and a second, unwanted reply makes it fail.
  for (const auto& reply : h.replies) replies += reply;
  EXPECT_EQ(replies, GetParam().reply);
}

// A query for a mode ends in $p, and the answer repeats the mode's number followed by its state: 1
// for set, 2 for reset, 0 for a mode that is not known. Setting mode 69 and asking gives
// "\x1b[?69;1$y", and after a full reset the same question gives 2. Autowrap is asked without
// being set first and must answer 1, so that row pins its default.
INSTANTIATE_TEST_SUITE_P(
    SideMargins, ModeReports,
    ::testing::Values(ModeReport{"margin_mode_reset", "\x1b[?69$p", "\x1b[?69;2$y"},
                      ModeReport{"margin_mode_set", "\x1b[?69h\x1b[?69$p", "\x1b[?69;1$y"},
                      ModeReport{"margin_mode_reset_again", "\x1b[?69h\x1b[?69l\x1b[?69$p", "\x1b[?69;2$y"},
                      ModeReport{"margin_mode_after_full_reset",
                                 "\x1b[?69h\x1b"
                                 "c\x1b[?69$p",
                                 "\x1b[?69;2$y"},
                      ModeReport{"autowrap_set_by_default", "\x1b[?7$p", "\x1b[?7;1$y"},
                      ModeReport{"alternate_screen", "\x1b[?1049h\x1b[?1049$p", "\x1b[?1049;1$y"},
                      ModeReport{"unknown_mode", "\x1b[?4242$p", "\x1b[?4242;0$y"}),
    [](const ::testing::TestParamInfo<ModeReport>& info) { return info.param.name; });

}  // namespace
}  // namespace velbrin::vt
