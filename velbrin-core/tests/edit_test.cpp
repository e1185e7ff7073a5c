/*
 * Feeds terminal output to a small screen and checks the grid, cursor, wrap flags, history, scroll
 * log and prompt marks it leaves. The parameterised table covers single editing operations by
 * their final text and cursor; the separate tests cover state that the text does not show. Each
 * harness starts with a fresh screen, and successive `feed` calls continue from the state the last
 * one left. Positions in escape sequences count from 1, while the expected rows and columns count
 * from 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "screen_check.h"
#include "vt/edit.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::encode_utf8;
using testing::Harness;

// One editing table row: a small screen, the bytes, and the resulting grid and cursor.
struct EditCase {
  // Also becomes part of the test's name, so it must be unique in the table and use only letters,
  // digits and underscores.
  std::string name;
  std::uint16_t cols;
  std::uint16_t rows;
  std::string input;
  std::string text;  // rows joined with "|", trailing blanks trimmed
  // The cursor after the input, counted from 0; a row just filled to its end leaves it on the last
  // column, not past it.
  std::uint16_t row;
  std::uint16_t col;
};
// Failures and test lists name the row, not its bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditTable : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditTable, ProducesTheGrid) {
  const EditCase& c = GetParam();
  Harness h(c.cols, c.rows);
  h.feed(c.input);
  EXPECT_EQ(h.screen_text(), c.text);
  EXPECT_EQ(h.grid().row, c.row);
  EXPECT_EQ(h.grid().col, c.col);
  // Editing can leave text that looks right over a broken screen, such as half of a wide pair, so
  // the invariants are checked for every row of the table. `front()` is called only when there is
  // a violation, as it is undefined on an empty vector.
  const auto violations = screen_invariant_violations(h.screen());
  EXPECT_TRUE(violations.empty()) << (violations.empty() ? "" : violations.front());
}

// One character of three UTF-8 bytes that fills two columns, so a lone one moves the cursor by 2.
const std::string kWide = encode_utf8(0x4E2D);  // 中

// In "insert_chars" the cursor goes to column index 2 and two blanks push "cdef" right, giving "ab
// cdef". Counts past the edge are cut: inserting 9 on six columns leaves just "a". Inserting or
// deleting lines returns the cursor to column 0, and setting a region sends it home, which is why
// the region scrolls end at 0, 0. Overwriting, erasing or shifting one half of a wide pair blanks
// the other half. Literals are split after some hex escapes because a following letter such as "f"
// would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Grids, EditTable,
    ::testing::Values(
        EditCase{"insert_chars", 8, 2, "abcdef\x1b[1;3H\x1b[2@", "ab  cdef|", 0, 2},
        EditCase{"insert_pushes_off_the_end", 6, 1, "abcdef\x1b[1;2H\x1b[9@", "a", 0, 1},
        EditCase{"delete_chars", 8, 2, "abcdef\x1b[1;2H\x1b[2P", "adef|", 0, 1},
        EditCase{"erase_chars", 8, 2, "abcdef\x1b[1;2H\x1b[3X", "a   ef|", 0, 1},
        EditCase{"insert_lines", 3, 4, "a\r\nb\r\nc\r\nd\x1b[2;2H\x1b[L", "a||b|c", 1, 0},
        EditCase{"delete_lines", 3, 4, "a\r\nb\r\nc\r\nd\x1b[2;2H\x1b[2M", "a|d||", 1, 0},
        EditCase{"lines_outside_region_ignored", 3, 4, "a\r\nb\r\nc\r\nd\x1b[2;3r\x1b[4;2H\x1b[M", "a|b|c|d",
                 3, 1},
        EditCase{"delete_lines_within_region", 3, 4, "a\r\nb\r\nc\r\nd\x1b[2;3r\x1b[2;1H\x1b[M", "a|c||d", 1,
                 0},
        EditCase{"scroll_up_region", 3, 4, "a\r\nb\r\nc\r\nd\x1b[2;3r\x1b[S", "a|c||d", 0, 0},
        EditCase{"scroll_down_region", 3, 4, "a\r\nb\r\nc\r\nd\x1b[2;3r\x1b[T", "a||b|d", 0, 0},
        EditCase{"reverse_index_scrolls_at_top", 3, 3, "a\r\nb\x1b[1;1H\x1bM", "|a|b", 0, 0},
        EditCase{"line_feed_in_region_bottom", 3, 4, "a\r\nb\r\nc\r\nd\x1b[2;3r\x1b[3;1H\n", "a|c||d", 2, 0},
        EditCase{"line_feed_below_region_stays", 3, 4, "\x1b[1;2r\x1b[4;1Hx\ny", "|||xy", 3, 2},
        EditCase{"wrap_at_right_edge", 4, 3, "abcdef", "abcd|ef|", 1, 2},
        EditCase{"pending_wrap_then_cr", 4, 3, "abcd\rX", "Xbcd||", 0, 1},
        EditCase{"autowrap_off_overwrites_last", 4, 2, "\x1b[?7labcdef", "abcf|", 0, 3},
        EditCase{"wide_char_pair", 6, 2, kWide + "x", kWide + "x|", 0, 3},
        EditCase{"wide_char_wraps_at_last_column", 4, 2, "abc" + kWide, "abc|" + kWide, 1, 2},
        EditCase{"wide_char_no_autowrap_narrowed", 4, 2, "\x1b[?7labc" + kWide, "abc" + kWide + "|", 0, 3},
        EditCase{"combining_mark_joins_its_letter", 6, 1,
                 "e\xCC\x81"
                 "f",
                 "e\xCC\x81"
                 "f",
                 0, 2},
        EditCase{"zero_width_space_dropped", 6, 1,
                 "a\xE2\x80\x8B"
                 "b\xEF\xBB\xBF",
                 "ab", 0, 2},
        EditCase{"line_drawing", 6, 1, "\x1b(0lqqk_~\x1b(B", "\u250C\u2500\u2500\u2510 \u00B7", 0, 5},
        EditCase{"overwriting_left_half_blanks_right", 6, 1, kWide + "\x1b[1;1Hx", "x", 0, 1},
        EditCase{"overwriting_right_half_blanks_left", 6, 1, kWide + "\x1b[1;2Hx", " x", 0, 2},
        EditCase{"erase_half_pair", 6, 1, "a" + kWide + "\x1b[1;3H\x1b[X", "a", 0, 2},
        EditCase{"delete_splits_pair", 6, 1, "a" + kWide + "b\x1b[1;2H\x1b[P", "a b", 0, 1},
        EditCase{"insert_pushes_half_pair_out", 4, 1, "ab" + kWide + "\x1b[1;1H\x1b[@", " ab", 0, 0},
        EditCase{"wide_char_on_one_column_screen", 1, 2, "a" + kWide, "|" + kWide, 1, 0},
        EditCase{"nothing_on_empty_screen", 0, 0, "abc\r\n\x1b[5@\x1b[2J\x1b[M" + kWide, "", 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST(ScreenEditing, EightyLettersSetPendingWrap) {
  Harness h(80, 24);
  h.feed(std::string(80, 'a'));
  // The 80th letter leaves the cursor on the last column with the wrap only pending. Row 0 is
  // marked wrapped when the next letter really continues on row 1.
  EXPECT_EQ(h.grid().col, 79);
  EXPECT_TRUE(h.grid().pending_wrap);
  EXPECT_FALSE(h.grid().wrapped[0]);
  h.feed("b");
  EXPECT_EQ(h.grid().row, 1);
  EXPECT_EQ(h.grid().col, 1);
  EXPECT_TRUE(h.grid().wrapped[0]);
}

TEST(ScreenEditing, WideCharAtLastColumnMarksTheRowWrapped) {
  Harness h(80, 24);
  // One column is left and the character needs two, so column 79 is blanked and the pair goes to
  // the start of row 1, with width 2 on its left cell and 0 on its right.
  h.feed("\x1b[1;80H\x1b[41m" + encode_utf8(0x4E2D));
  EXPECT_TRUE(h.grid().wrapped[0]);
  EXPECT_EQ(h.grid().at(0, 79).ch, static_cast<std::uint32_t>(' '));
  EXPECT_EQ(h.grid().at(0, 79).bg, Color::indexed(1));  // blanked with the pen
  EXPECT_EQ(h.grid().at(1, 0).width, 2);
  EXPECT_EQ(h.grid().at(1, 1).width, 0);
  EXPECT_EQ(h.grid().at(1, 1).bg, Color::indexed(1));
  EXPECT_EQ(h.screen().last_printed, 0x4E2Du);
}

TEST(ScreenEditing, PrintedCellsCarryTheLinkAndPen) {
  Harness h(10, 2);
  // The link is closed before "c" but the pen is not reset, so only the link ends there. The
  // literal is split because "\x07c" would be read as a single hex escape.
  h.feed(
      "\x1b]8;;http://a\x07\x1b[1;32mab\x1b]8;;\x07"
      "c");
  EXPECT_EQ(h.grid().at(0, 0).link, 1u);
  EXPECT_EQ(h.grid().at(0, 1).fg, Color::indexed(2));
  EXPECT_EQ(h.grid().at(0, 1).attrs, attrs::BOLD);
  EXPECT_EQ(h.grid().at(0, 2).link, 0u);
}

TEST(ScreenEditing, LineFeedsFeedTheHistory) {
  Harness h(80, 24);
  h.feed("first");
  // On 24 rows the first 23 line feeds only move the cursor down to the last row; the other two
  // scroll, so two rows reach the history and the oldest is "first".
  for (int i = 0; i < 25; ++i) h.feed("\n");
  EXPECT_EQ(h.screen().primary_scrollback.size(), 2u);
  EXPECT_EQ(h.screen().scrollback_pushed_total, 2u);
  EXPECT_EQ(h.history_text(0), "first");
  // Wrap flags are stored beside the rows, one for each, so both must have the same length.
  EXPECT_EQ(h.screen().primary_scrollback_wrapped.size(), 2u);
}

TEST(ScreenEditing, RegionScrollsDoNotFeedTheHistory) {
  Harness h(80, 24);
  // Rows 6 to 11 become the range from 5 up to but not including 11. The three line feeds at its
  // bottom share one event with sequence number 3 and count 3.
  h.feed("\x1b[6;11r\x1b[11;1H\n\n\n");
  EXPECT_TRUE(h.screen().primary_scrollback.empty());
  ASSERT_EQ(h.screen().scroll_log.size(), 1u);
  EXPECT_EQ(h.screen().scroll_log.back(), (ScrollEvent{3, -1, 5, 11, false, 3}));
}

// Consecutive scrolls of one region by the same rows share an event; any other scroll starts a new
// one.
TEST(ScreenEditing, ConsecutiveScrollsShareAnEvent) {
  struct Case {
    const char* bytes;
    std::vector<ScrollEvent> events;
  };
  // A shared event carries the sequence number of its latest scroll: two scrolls by 2 give number
  // 2 with count 2, and the scroll by 1 after them gets number 3. In the last case the first
  // scroll is 1, the switch takes 2, and the two scrolls after it end at 4.
  const Case cases[] = {
      {"\x1b[6;1H\n\n\n\n", {{4, -1, 0, 6, false, 4}}},
      {"\x1b[2S\x1b[2S\x1b[S", {{2, -2, 0, 6, false, 2}, {3, -1, 0, 6, false, 1}}},
      {"\x1b[S\x1b[T\x1b[T", {{1, -1, 0, 6, false, 1}, {3, 1, 0, 6, false, 2}}},
      {"\x1b[S\x1b[2;5r\x1b[S\x1b[S", {{1, -1, 0, 6, false, 1}, {3, -1, 1, 5, false, 2}}},
      // Switching screens resets the log (a step of its own).
      {"\x1b[S\x1b[?1049h\x1b[S\x1b[S", {{4, -1, 0, 6, true, 2}}},
  };
  for (const Case& c : cases) {
    Harness h(10, 6);
    h.feed(c.bytes);
    EXPECT_EQ(ring_items(h.screen().scroll_log), c.events) << c.bytes;
    EXPECT_EQ(h.screen().scroll_seq, c.events.back().seq) << c.bytes;
  }
}

TEST(ScreenEditing, DeleteLinesOnRowZeroFeedsTheHistory) {
  Harness h(10, 6);
  // With the cursor on row 0, the deleted lines a, b and c leave through the top of the screen and
  // are kept, oldest first.
  h.feed("a\r\nb\r\nc\r\nd\r\ne\x1b[H\x1b[3M");
  ASSERT_EQ(h.screen().primary_scrollback.size(), 3u);
  EXPECT_EQ(h.history_text(2), "c");
  Harness other(10, 6);
  // The same deletion from row 4 takes lines out of the middle of the screen, and these are not
  // history.
  other.feed("\x1b[5;1H\x1b[3M");
  EXPECT_TRUE(other.screen().primary_scrollback.empty());
}

TEST(ScreenEditing, HistoryKeepsWrapFlagsAndTrimsToTheLimit) {
  Harness h(4, 2);
  set_scrollback_limit(h.screen(), 3);
  // Four rows scroll off: "abcd", "efgh", "1" and "2". The limit of 3 drops "abcd", the only one
  // with its wrap flag set, so the three flags that remain are 0.
  h.feed("abcdefgh\r\n1\r\n2\r\n3\r\n4");
  EXPECT_EQ(h.screen().primary_scrollback.size(), 3u);
  EXPECT_EQ(h.screen().scrollback_pushed_total, 4u);
  EXPECT_EQ(h.screen().scrollback_discarded_total, 1u);
  EXPECT_EQ(ring_items(h.screen().primary_scrollback_wrapped), (std::vector<std::uint8_t>{0, 0, 0}));
  Harness w(4, 2);
  // Here "abcd" is the only row to scroll off, and it keeps the flag saying that its text
  // continued on the next row.
  w.feed("abcdefghij");
  EXPECT_EQ(ring_items(w.screen().primary_scrollback_wrapped), (std::vector<std::uint8_t>{1}));
}

TEST(ScreenEditing, AlternateScreenHistoryLivesOnlyWhileActive) {
  Harness h(10, 4);
  h.feed("keep\x1b[2;3H\x1b[?1049h");
  for (int i = 0; i < 30; ++i) h.feed("line\r\n");
  // From row 1, two of the 30 line feeds reach the bottom row and the other 28 scroll.
  EXPECT_EQ(h.screen().alternate_scrollback.size(), 28u);  // the cursor stayed on row 1
  h.feed("\x1b[?1049l");
  EXPECT_TRUE(h.screen().alternate_scrollback.empty());
  EXPECT_EQ(h.screen_text(), "keep|||");
  EXPECT_EQ(h.grid().row, 1);
  EXPECT_EQ(h.grid().col, 2);
  EXPECT_TRUE(h.screen().primary_scrollback.empty());
}

TEST(ScreenEditing, AlternateHistoryOffKeepsNothing) {
  Harness h(10, 4);
  set_keep_alternate_scrollback(h.screen(), false);
  h.feed("\x1b[?1049h");
  for (int i = 0; i < 10; ++i) h.feed("line\r\n");
  EXPECT_TRUE(h.screen().alternate_scrollback.empty());
  // Rows that are not kept are not counted as pushed either.
  EXPECT_EQ(h.screen().scrollback_pushed_total, 0u);
}

TEST(ScreenEditing, EraseCharsClearsWrapOnlyAtTheLastColumn) {
  Harness h(4, 3);
  // Row 0 wrapped into "ef". Erasing column 1 leaves that link in place, while erasing column 3
  // removes the cell the text wrapped from, and the flag goes with it.
  h.feed("abcdef\x1b[1;2H\x1b[X");
  EXPECT_TRUE(h.screen().primary.wrapped[0]);
  h.feed("\x1b[1;4H\x1b[X");
  EXPECT_FALSE(h.screen().primary.wrapped[0]);
}

TEST(ScreenEditing, PromptMarksMoveAndScrollOut) {
  Harness h(10, 3);
  // The marks start on rows 0 and 1. The third line feed scrolls once, which drops the first mark
  // with its row and moves the second from 1 to 0.
  h.feed("\x1b]133;A\x07\r\n\x1b]133;B\x07\r\n\r\n");
  ASSERT_EQ(h.screen().prompt_marks.size(), 1u);
  EXPECT_EQ(h.screen().prompt_marks[0].kind, PromptMarkKind::CommandStart);
  EXPECT_EQ(h.screen().prompt_marks[0].row, 0);
}

TEST(ScreenEditing, ScrollLogKeepsTheNewestEvents) {
  Harness h(4, 2);
  h.feed("\n");  // only moves the cursor
  // Scrolls up and down in turn, so that each is an event of its own.
  for (int i = 0; i < 64; ++i) h.feed(i % 2 == 0 ? "\n" : "\x1b[T");
  EXPECT_EQ(h.screen().scroll_log.size(), 64u);
  EXPECT_EQ(h.screen().scroll_resync_seq, 0u);
  // The 65th scroll goes up after one that went down, so it needs an event of its own. The log is
  // full at 64, so event 1 is dropped and its number is kept as the resync point; the oldest event
  // left is 2.
  h.feed("\n");
  EXPECT_EQ(h.screen().scroll_log.size(), 64u);
  EXPECT_EQ(h.screen().scroll_resync_seq, 1u);
  EXPECT_EQ(h.screen().scroll_log.front().seq, 2u);
  const auto snapshot = scroll_log_snapshot(h.screen());
  EXPECT_EQ(snapshot.events.size(), 64u);
  EXPECT_EQ(snapshot.scroll_seq, 65u);
}

}  // namespace
}  // namespace velbrin::vt
