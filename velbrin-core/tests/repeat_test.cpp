#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_check.h"
#include "vt/edit.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;

// A REP with a count far beyond the screen, set against printing every copy one at a time: the
// screen, its wrap flags and the cursor must come out the same.
struct RepeatCase {
  std::string name;
  std::uint16_t cols;
  std::uint16_t rows;
  std::string setup;  // fed first; its last printed character is the one repeated
  std::uint16_t count;
  // The count leaves no copy out, so the history must come out the same too.
  bool history_too = false;
};
// Failures and test lists name the row, not its bytes.
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class RepeatTable : public ::testing::TestWithParam<RepeatCase> {};

struct Seen {
  std::vector<Cell> cells;
  std::vector<std::uint8_t> wrapped;
  std::vector<bool> redrawn;  // rows changed since the clock value given
  std::vector<std::vector<Cell>> history;
  std::vector<bool> history_wrapped;
  std::uint16_t row = 0;
  std::uint16_t col = 0;
  bool pending_wrap = false;
  bool operator==(const Seen&) const = default;
};

Seen seen(const TerminalScreen& screen, std::uint64_t since, bool history_too) {
  const ScreenGrid& grid = screen.active_grid();
  Seen out;
  if (history_too) {
    for (std::size_t i = 0; i < screen.primary_scrollback.size(); ++i) {
      out.history.push_back(expand_row(screen.primary_scrollback[i]));
      out.history_wrapped.push_back(screen.primary_scrollback_wrapped[i] != 0);
    }
  }
  for (std::uint16_t r = 0; r < grid.rows; ++r) {
    const auto row = grid.row_cells(r);
    out.cells.insert(out.cells.end(), row.begin(), row.end());
    out.wrapped.push_back(grid.wrapped[r]);
    out.redrawn.push_back(grid.damage.changed_since(grid.row_map[r], since));
  }
  out.row = grid.row;
  out.col = grid.col;
  out.pending_wrap = grid.pending_wrap;
  return out;
}

TEST_P(RepeatTable, LeavesWhatPrintingEveryCopyLeaves) {
  const RepeatCase& c = GetParam();
  Harness repeated(c.cols, c.rows);
  repeated.feed(c.setup);
  const std::uint64_t repeated_since = repeated.grid().damage.clock();
  repeated.feed("\x1b[" + std::to_string(c.count) + "b");

  Harness printed(c.cols, c.rows);
  printed.feed(c.setup);
  const std::uint64_t printed_since = printed.grid().damage.clock();
  const std::uint32_t ch = printed.screen().last_printed;
  ASSERT_NE(ch, 0u);
  for (std::uint32_t i = 0; i < c.count; ++i) screen_print(printed.screen(), ch);

  EXPECT_TRUE(seen(repeated.screen(), repeated_since, c.history_too) ==
              seen(printed.screen(), printed_since, c.history_too))
      << "repeated:\n"
      << repeated.screen_text() << "\nprinted:\n"
      << printed.screen_text();
  // A second REP right after it has nothing to repeat.
  EXPECT_EQ(repeated.screen().last_printed, 0u);
  EXPECT_TRUE(screen_invariant_violations(repeated.screen()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Repeat, RepeatTable,
    ::testing::Values(
        RepeatCase{"ascii_from_mid_row", 7, 4, "ab\x1b[2;3Hx", 65535},
        RepeatCase{"count_not_a_whole_number_of_rows", 7, 4, "x", 60001},
        RepeatCase{"coloured", 9, 3, "\x1b[31;44mq", 40000},
        RepeatCase{"wide_on_an_even_width", 8, 3, "\xe4\xb8\xad", 50001},
        RepeatCase{"wide_on_an_odd_width", 9, 4, "z\xe4\xb8\xad", 50002},
        RepeatCase{"wide_on_one_column", 1, 3, "\xe4\xb8\xad", 999},
        RepeatCase{"inside_a_scroll_region", 10, 8, "\x1b[3;5r\x1b[1;1Hfirst\x1b[8;1Hlast\x1b[1;4Hy", 30000},
        RepeatCase{"below_the_scroll_region", 10, 8, "\x1b[2;4r\x1b[6;2Hw", 30000},
        RepeatCase{"without_autowrap", 6, 3, "\x1b[?7lab\x1b[2;5Hk", 65535},
        RepeatCase{"wide_without_autowrap", 6, 3, "\x1b[?7l\xe4\xb8\xad", 65535},
        RepeatCase{"insert_mode_over_text", 8, 3, "abcdefgh\r\nabcdefgh\x1b[4h\x1b[1;1Hi", 20000},
        RepeatCase{"line_drawing", 7, 3, "\x1b(0q", 65535},
        RepeatCase{"on_the_alternate_screen", 7, 4, "\x1b[?1049hv", 65535},
        RepeatCase{"small_count", 7, 4, "ab", 9},
        RepeatCase{"between_side_margins", 12, 5, "abcdefghijkl\x1b[?69h\x1b[3;9s\x1b[1;4Hm", 45678},
        RepeatCase{"wide_between_side_margins_an_odd_width_apart", 12, 5,
                   "\x1b[?69h\x1b[2;10s\x1b[3;2H\xe4\xb8\xad", 40009},
        RepeatCase{"right_of_the_side_margins", 12, 5, "\x1b[?69h\x1b[2;6s\x1b[2;9Hn", 45678},
        RepeatCase{"whole_rows_scroll_into_the_history", 7, 4, "ab\r\ncd\r\nef\r\ngh x", 30, true},
        RepeatCase{"more_whole_rows_than_the_screen_holds", 7, 3, "a\r\nb\r\nc", 40, true},
        RepeatCase{"region_from_the_top_above_other_rows", 7, 5, "\x1b[1;3r\x1b[5;1Hbelow\x1b[3;1Hx", 40,
                   true},
        RepeatCase{"insert_mode_whole_rows_scroll_into_the_history", 8, 3,
                   "abcdefgh\r\nabcdefgh\r\nabcdefgh\x1b[4h\x1b[3;3Hi", 35, true},
        RepeatCase{"insert_mode_at_the_margin_with_a_wrap_pending", 8, 3,
                   "abcdefgh\r\nabcdefgh\r\nabcdefg\x1b[4hi", 20000},
        RepeatCase{"last_whole_row_over_a_wrapped_row", 7, 4, "abcdefghijklmnopqrstuv\x1b[1;1Hx", 13, true},
        RepeatCase{"over_double_width_rows", 8, 5, "\x1b[3;1H\x1b#6\x1b[4;1H\x1b#3\x1b[1;1Hx", 40, true},
        RepeatCase{"linked_with_an_underline_colour", 7, 4,
                   "\x1b]8;;http://example.test/\x1b\\\x1b[4;58;2;10;20;30mx", 40, true},
        RepeatCase{"regional_indicators_pair_up", 7, 3, "\xf0\x9f\x87\xa6", 45, true},
        RepeatCase{"latin_letter_past_ascii", 7, 3, "\xc3\xa9", 40000}),
    [](const ::testing::TestParamInfo<RepeatCase>& info) { return info.param.name; });

// The rows a long repeat scrolls away still reach the history, up to the rows that repetition
// would push again and again.
TEST(Repeat, LongRepeatStillFillsTheHistoryBehindTheScreen) {
  Harness h(5, 3);
  h.feed("x\x1b[65535b");
  EXPECT_EQ(h.screen_text(), "xxxxx|xxxxx|x");  // 65,536 copies: 13,107 rows and one more
  ASSERT_GE(h.screen().primary_scrollback.size(), 3u);
  EXPECT_EQ(h.history_text(0), "xxxxx");
  EXPECT_LT(h.screen().primary_scrollback.size(), 65536u / 5);
}

}  // namespace
}  // namespace velbrin::vt
