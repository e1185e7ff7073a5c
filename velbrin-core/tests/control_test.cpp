/*
 * Feeds control sequences to a terminal and checks the cursor, the replies to the child, the pen,
 * the modes, the erased text and the change counters. A table covers sequences that only move the
 * cursor or answer; the tests after it look at state a cursor position cannot show. Most build a
 * new Harness for each input, because pen, modes and tab stops persist from one feed to the next.
 * Expected positions count from 0, while the sequences and replies count from 1. The last two
 * tests pin down what a full reset clears and what it keeps.
 */
#include <gtest/gtest.h>

#include "screen_check.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;

// One sequence table row: what is fed, where the cursor ends and what the child is told.
struct ControlCase {
  std::string name;
  std::string input;
  // Row and column count from 0, so they are one less than in the sequence: CSI 4;11 H ends at 3,
  // 10 and is reported as 4;11.
  std::uint16_t row;
  std::uint16_t col;
  std::string replies;  // all replies, concatenated
};
// Failures and test lists name the row, not its bytes.
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class ControlTable : public ::testing::TestWithParam<ControlCase> {};

// Runs each table row on a new 80 by 24 screen, so no case depends on another. The invariants are
// checked even for sequences that are meant to be ignored.
TEST_P(ControlTable, MovesTheCursorAndReplies) {
  Harness h(80, 24);
  h.feed(GetParam().input);
  std::string replies;
  // Joined into one string, so a case with two queries states both answers in order and an empty
  // string means that nothing was sent.
  for (const auto& reply : h.replies) replies += reply;
  EXPECT_EQ(h.grid().row, GetParam().row);
  EXPECT_EQ(h.grid().col, GetParam().col);
  EXPECT_EQ(replies, GetParam().replies);
  EXPECT_TRUE(screen_invariant_violations(h.screen()).empty());
}

// Names may hold only letters, digits and underscores, as they become part of the test names. Some
// rows need tracing. In origin mode, row 2 of a region starting at row 3 is absolute row 4, and
// the report says 4. Three tabs forward reach column 24 and two back reach 8. A stop set at column
// 3 catches the first tab; once it is cleared, the next tab runs on to 8. A region of one line, or
// one that ends below the screen, is ignored and leaves the cursor in place.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ControlTable,
    ::testing::Values(ControlCase{"cursor_report", "\x1b[4;11H\x1b[6n", 3, 10, "\x1b[4;11R"},
                      ControlCase{"cursor_report_is_absolute_in_origin_mode",
                                  "\x1b[3;10r\x1b[?6h\x1b[2;11H\x1b[6n", 3, 10, "\x1b[4;11R"},
                      ControlCase{"private_dsr", "\x1b[2;2H\x1b[?6n", 1, 1, "\x1b[2;2R"},
                      ControlCase{"status_ok", "\x1b[5n", 0, 0, "\x1b[0n"},
                      ControlCase{"window_size", "\x1b[18t", 0, 0, "\x1b[8;24;80t"},
                      ControlCase{"other_window_reports_ignored", "\x1b[14t\x1b[19t", 0, 0, ""},
                      ControlCase{"primary_attributes", "\x1b[c\x1b[0c", 0, 0, "\x1b[?6c\x1b[?6c"},
                      ControlCase{"secondary_attributes", "\x1b[>c", 0, 0, "\x1b[>0;0;0c"},
                      ControlCase{"tertiary_attributes_ignored", "\x1b[=c", 0, 0, ""},
                      ControlCase{"mode_query_answered_and_xtversion_ignored", "\x1b[?2026$p\x1b[>0q", 0, 0,
                                  "\x1b[?2026;2$y"},
                      ControlCase{"cud_stops_at_last_row", "\x1b[21;1H\x1b[5B", 23, 0, ""},
                      ControlCase{"cud_huge_count", "\x1b[6;1H\x1b[65535B", 23, 0, ""},
                      ControlCase{"cuu_stops_at_region_top", "\x1b[6;20r\x1b[8;1H\x1b[10A", 5, 0, ""},
                      ControlCase{"cuf_and_cub", "\x1b[5C\x1b[2D\x1b[999C", 0, 79, ""},
                      ControlCase{"cnl_and_cpl", "\x1b[5;5H\x1b[2E\x1b[1F", 5, 0, ""},
                      ControlCase{"cha_and_hpa", "\x1b[3;3H\x1b[10G\x1b[0G\x1b[7`", 2, 6, ""},
                      ControlCase{"vpa", "\x1b[1;9H\x1b[12d", 11, 8, ""},
                      ControlCase{"cup_one_parameter", "\x1b[5;5H\x1b[7H", 6, 0, ""},
                      ControlCase{"cup_zero_is_one", "\x1b[5;5H\x1b[0;0H", 0, 0, ""},
                      ControlCase{"cup_clamps", "\x1b[99;200H", 23, 79, ""},
                      ControlCase{"decstbm_homes_cursor", "\x1b[5;5H\x1b[2;3r", 0, 0, ""},
                      ControlCase{"decstbm_invalid_ignored", "\x1b[5;5H\x1b[3;3r\x1b[1;25r", 4, 4, ""},
                      ControlCase{"origin_cup_offsets", "\x1b[6;11r\x1b[?6h\x1b[1;1H", 5, 0, ""},
                      ControlCase{"origin_cup_clamps_to_region", "\x1b[6;11r\x1b[?6h\x1b[99H", 10, 0, ""},
                      ControlCase{"origin_reset_homes", "\x1b[6;11r\x1b[?6h\x1b[3;3H\x1b[?6l", 0, 0, ""},
                      ControlCase{"tabs", "\tA\t", 0, 16, ""},
                      ControlCase{"tab_at_end_goes_to_last_column", "\x1b[1;75H\t", 0, 79, ""},
                      ControlCase{"cht_and_cbt", "\x1b[3I\x1b[2Z", 0, 8, ""},
                      ControlCase{"cbt_stops_at_zero", "\x1b[1;5H\x1b[9Z", 0, 0, ""},
                      ControlCase{"set_and_clear_tab_stops", "\x1b[1;4H\x1bH\x1b[1;1H\t\x1b[g\x1b[1;1H\t", 0,
                                  8, ""},
                      ControlCase{"clear_all_tab_stops", "\x1b[3g\t", 0, 79, ""},
                      ControlCase{"backspace_and_return", "abc\b\b\bX\b\b\rY", 0, 1, ""},
                      ControlCase{"line_feed_keeps_column", "abc\n\x0b\x0c", 3, 3, ""},
                      ControlCase{"save_and_restore",
                                  "\x1b[5;6H\x1b"
                                  "7\x1b[1;1H\x1b"
                                  "8",
                                  4, 5, ""},
                      ControlCase{"sco_save_restore", "\x1b[7;8H\x1b[s\x1b[H\x1b[u", 6, 7, ""},
                      ControlCase{"mode_1048", "\x1b[9;9H\x1b[?1048h\x1b[H\x1b[?1048l", 8, 8, ""},
                      ControlCase{"reverse_index_moves_up", "\x1b[3;1H\x1bM", 1, 0, ""},
                      ControlCase{"ignored_esc_finals", "\x1b[3;3H\x1b=\x1b>", 2, 2, ""}),
    [](const auto& info) { return info.param.name; });

TEST(ControlFunctions, SgrSetsThePen) {
  struct Case {
    std::string input;
    Pen expected;
  };
  // A palette number keeps its low eight bits: 300 - 256 = 44. When a colour is cut short, 38 or
  // 48 is dropped and the parameters behind it are read by themselves, so the 2 in 38;2;255 sets
  // dim and the 5 in 48;5 sets blink. The fifth case turns off again all it turned on, with 22
  // ending both bold and dim. A sequence with the > prefix does not touch the pen.
  const std::vector<Case> cases = {
      {"\x1b[38;5;300m", Pen{Color::indexed(44), {}, 0}},
      {"\x1b[38;2;10;20;30m", Pen{Color::rgb(10, 20, 30), {}, 0}},
      {"\x1b[38;2;255m", Pen{{}, {}, attrs::DIM}},
      {"\x1b[1;2;3;4;5;7;8;9m", Pen{{}, {}, 0xFF}},
      {"\x1b[1;2;3;4;6;7;8;9;22;23;24;25;27;28;29m", Pen{}},
      {"\x1b[31;42m", Pen{Color::indexed(1), Color::indexed(2), 0}},
      {"\x1b[97;107m", Pen{Color::indexed(15), Color::indexed(15), 0}},
      {"\x1b[31;42;39;49m", Pen{}},
      {"\x1b[1;31m\x1b[m", Pen{}},
      {"\x1b[1;31m\x1b[0m", Pen{}},
      {"\x1b[48;5m", Pen{{}, {}, attrs::BLINK}},
      {"\x1b[>4;1m", Pen{}},
  };
  for (const auto& c : cases) {
    Harness h;
    h.feed(c.input);
    // Leaves out the escape character, so a failure message stays readable.
    EXPECT_EQ(h.grid().pen, c.expected) << c.input.substr(1);
  }
}

TEST(ControlFunctions, PrivateModesSetTheirFlags) {
  struct Case {
    int mode;
    // A pointer to member lets one loop check a different flag of the screen for each mode.
    bool TerminalScreen::*flag;
    bool initial;
  };
  const std::vector<Case> cases = {
      {1, &TerminalScreen::app_cursor_keys, false},     {7, &TerminalScreen::autowrap, true},
      {9, &TerminalScreen::mouse_x10, false},           {25, &TerminalScreen::cursor_visible, true},
      {1000, &TerminalScreen::mouse_normal, false},     {1002, &TerminalScreen::mouse_button_event, false},
      {1003, &TerminalScreen::mouse_any_event, false},  {1004, &TerminalScreen::focus_events, false},
      {1006, &TerminalScreen::mouse_sgr, false},        {1007, &TerminalScreen::alternate_scroll, true},
      {2004, &TerminalScreen::bracketed_paste, false},  {2026, &TerminalScreen::synchronized_output, false},
      {9001, &TerminalScreen::win32_input_mode, false},
  };
  // Each mode gets a new screen: first the starting value, then set, then reset. Modes that start
  // out on, such as autowrap, are thereby also seen to stay on when set again.
  for (const auto& c : cases) {
    Harness h;
    EXPECT_EQ(h.screen().*c.flag, c.initial) << c.mode;
    h.feed(fmt::format("\x1b[?{}h", c.mode));
    EXPECT_TRUE(h.screen().*c.flag) << c.mode;
    h.feed(fmt::format("\x1b[?{}l", c.mode));
    EXPECT_FALSE(h.screen().*c.flag) << c.mode;
  }
  Harness h;
  h.feed("\x1b[?1005h\x1b[?1015h\x1b[20h");  // accepted and ignored
  // The counter starts at 1, so this value means that nothing was counted as a change.
  EXPECT_EQ(h.screen().change_counter, 1u);
}

// One private sequence may carry several modes, and each of them takes effect.
TEST(ControlFunctions, SeveralModesInOneSequence) {
  Harness h;
  h.feed("\x1b[?1000;1006;2004h");
  EXPECT_TRUE(h.screen().mouse_normal);
  EXPECT_TRUE(h.screen().mouse_sgr);
  EXPECT_TRUE(h.screen().bracketed_paste);
}

TEST(ControlFunctions, CursorStyle) {
  // A missing parameter and 0 both select the blinking block. The value 7 is out of range, and the
  // extra ! makes the last sequence a different one, so both leave the style a new screen starts
  // with, the blinking bar.
  const std::vector<std::pair<std::string, CursorStyle>> cases = {
      {"\x1b[2 q", CursorStyle::SteadyBlock},   {"\x1b[ q", CursorStyle::BlinkingBlock},
      {"\x1b[0 q", CursorStyle::BlinkingBlock}, {"\x1b[6 q", CursorStyle::SteadyBar},
      {"\x1b[7 q", CursorStyle::BlinkingBar},   {"\x1b[3 !q", CursorStyle::BlinkingBar},
  };
  for (const auto& [input, style] : cases) {
    Harness h;
    h.feed(input);
    EXPECT_EQ(h.screen().cursor_style, style) << input.substr(1);
  }
}

// The counter starts at 1 and goes up only when something visible may have changed. Each value
// below builds on the one before, so a step added in the middle shifts all the later numbers.
TEST(ControlFunctions, ChangeAccountingFollowsTheVisibleCursor) {
  Harness h;
  const auto changes = [&] { return h.screen().change_counter; };
  h.feed("\x1b[?25l");
  EXPECT_EQ(changes(), 2u);  // hiding the cursor is visible
  h.feed("\x1b[5;5H");
  EXPECT_EQ(changes(), 2u);  // moving a hidden cursor is not
  // Pen, mouse mode, tab stop, report and the style of a hidden cursor: none of them alters what
  // is shown, so the count stays.
  h.feed("\x1b[1;31m\x1b[?1000h\x1bH\x1b[6n\x1b[3 q");
  EXPECT_EQ(changes(), 2u);
  h.feed("\x1b[?25h");
  EXPECT_EQ(changes(), 3u);
  h.feed("\x1b[5 q");
  EXPECT_EQ(changes(), 4u);            // a style change of a visible cursor
  h.feed("\x1b[3;3r\x1b[3J\x1b[99X");  // invalid region: nothing; CSI 3 J, no history: nothing; ECH: a change
  EXPECT_EQ(changes(), 5u);
  // Selecting a character set affects only text printed later, so it is no change.
  h.feed("\x1b(0\x1b)0");
  EXPECT_EQ(changes(), 5u);
  h.feed("\x1b[?1049h");
  EXPECT_EQ(changes(), 6u);
  h.feed("\r");  // CR always counts, even without a move
  EXPECT_EQ(changes(), 7u);
}

TEST(ControlFunctions, AlternateScreenRoundTripRestoresThePrimary) {
  Harness h(20, 5);
  h.feed("hello\x1b[3;4H\x1b[?1049hALT\x1b[?1049l");
  EXPECT_FALSE(h.screen().alternate_active);
  // Rows are joined with a bar and lose their trailing blanks, so five rows with text only in the
  // first give four bars.
  EXPECT_EQ(h.screen_text(), "hello||||");
  // The cursor is back where it stood before the switch, whatever ALT did to the cursor of the
  // alternate screen.
  EXPECT_EQ(h.grid().row, 2);
  EXPECT_EQ(h.grid().col, 3);
  const auto counter = h.screen().change_counter;
  // Leaving once more while the primary screen is already shown must not count as a change.
  h.feed("\x1b[?1049l");
  EXPECT_EQ(h.screen().change_counter, counter);
}

// Follows the cursor as well as the text: printing "one" takes it to column 3, and it keeps that
// column through the switches, which is why the x appears behind three blanks.
TEST(ControlFunctions, AlternateScreenModesClearAsTheyShould) {
  Harness h(10, 3);
  h.feed("\x1b[?47hone\x1b[?47l\x1b[?47h");
  EXPECT_EQ(h.screen_text(), "one||");  // 47 neither clears nor restores
  h.feed("\x1b[?1047l\x1b[?1047h");
  EXPECT_EQ(h.screen_text(), "||");      // leaving with 1047 clears
  h.feed("x\x1b[?1049h");                // already on the alternate screen: nothing at all
  EXPECT_EQ(h.screen_text(), "   x||");  // the cursor came along from the primary screen
}

TEST(ControlFunctions, EraseInDisplayAndLine) {
  struct Case {
    std::string input;
    std::string text;
  };
  // Fills the 5 by 3 screen and puts the cursor on the h, at row 1, column 2. The erased part
  // includes the cursor cell in both directions: forwards leaves "fg", backwards leaves "ij"
  // behind three blanks. Erasing the history or using an unknown mode leaves the text as it was.
  const std::string fill = "abcde\r\nfghij\r\nklmno\x1b[2;3H";
  const std::vector<Case> cases = {
      {fill + "\x1b[J", "abcde|fg|"},
      {fill + "\x1b[1J", "|   ij|klmno"},
      {fill + "\x1b[2J", "||"},
      {fill + "\x1b[3J", "abcde|fghij|klmno"},
      {fill + "\x1b[K", "abcde|fg|klmno"},
      {fill + "\x1b[1K", "abcde|   ij|klmno"},
      {fill + "\x1b[2K", "abcde||klmno"},
      {fill + "\x1b[5K", "abcde|fghij|klmno"},
  };
  for (const auto& c : cases) {
    Harness h(5, 3);
    h.feed(c.input);
    // Cuts off the common fill text, so a failure names just the erase sequence.
    EXPECT_EQ(h.screen_text(), c.text) << c.input.substr(fill.size());
  }
}

TEST(ControlFunctions, EraseUsesThePenAndEndsAPendingWrapWithoutMovingTheCursor) {
  Harness h(10, 2);
  h.feed("abcdefghij");
  ASSERT_TRUE(h.grid().pending_wrap);
  // SGR 44 selects background 4, and the cells cleared by the following erase take it on. The wrap
  // pending after ten letters ends, while the cursor stays at column 9.
  h.feed("\x1b[44m\x1b[1K");
  EXPECT_FALSE(h.grid().pending_wrap);
  EXPECT_EQ(h.grid().col, 9);
  EXPECT_EQ(h.grid().at(0, 3).bg, Color::indexed(4));
}

TEST(ControlFunctions, DecLineDrawingIsPerGridAndOnlyG0) {
  Harness h(10, 2);
  // The first q is drawn as a line because G0 holds the drawing set. ESC ( B makes G0 plain again.
  // ESC ) 0 then changes G1, which is not the set in use, so the third q stays a letter.
  h.feed("\x1b(0q\x1b(Bq\x1b)0q");
  EXPECT_EQ(h.grid().at(0, 0).ch, 0x2500u);
  EXPECT_EQ(h.grid().at(0, 1).ch, static_cast<std::uint32_t>('q'));
  EXPECT_EQ(h.grid().at(0, 2).ch, static_cast<std::uint32_t>('q'));
}

TEST(ControlFunctions, RepeatsTheLastCharacter) {
  Harness h(10, 2);
  // Nothing has been printed yet, so there is nothing to repeat and the counter keeps its starting
  // value.
  h.feed("\x1b[3b");
  EXPECT_EQ(h.screen().change_counter, 1u);
  h.feed("x\x1b[3b");
  EXPECT_EQ(h.screen_text(), "xxxx|");
}

TEST(ControlFunctions, FullResetKeepsPaletteCountersAndSizes) {
  Harness h(20, 4);
  h.screen().palette[1] = Rgb{1, 2, 3};
  set_scrollback_limit(h.screen(), 50);
  // Five line feeds on four rows: three move the cursor to the bottom and two scroll, so the
  // scrollback gets two rows, well under the limit of 50.
  h.feed("\r\n\r\n\r\n\r\n\r\n");
  // Gives the reset something to undo: a title, a link left open, a prompt mark, cursor key mode,
  // a hidden cursor, another cursor style, a scroll region and no tab stops.
  h.feed("\x1b]0;title\x07\x1b]8;;http://a\x07x\x1b]133;A\x07\x1b[?1h\x1b[?25l\x1b[3 q\x1b[2;3r\x1b[3g");
  // The reset then arrives while the alternate screen is active with a red pen, and has to come
  // back to the primary one.
  h.feed("\x1b[?1049h\x1b[31m");
  // These counters are read before the reset, since they are expected to run on from their values
  // instead of starting over.
  const auto title_counter = h.screen().title_counter;
  const auto pushed = h.screen().primary_scrollback.size();
  ASSERT_GT(h.screen().scrollback_pushed_total, 0u);
  const auto seq = h.screen().scroll_seq;
  // Split because c is a hex digit and would otherwise be read as part of the escape.
  h.feed(
      "\x1b"
      "c");
  const TerminalScreen& s = h.screen();
  EXPECT_FALSE(s.alternate_active);
  EXPECT_TRUE(s.title.empty());
  // Clearing the title is itself a title change and counts as one.
  EXPECT_EQ(s.title_counter, title_counter + 1);
  EXPECT_TRUE(s.hyperlinks.empty());
  EXPECT_EQ(s.current_link, 0u);
  EXPECT_TRUE(s.prompt_marks.empty());
  EXPECT_TRUE(s.primary_scrollback.empty());
  // The rows emptied out of the scrollback are not counted as discarded, and the pushed total
  // keeps its value too.
  EXPECT_EQ(s.scrollback_discarded_total, 0u);
  EXPECT_EQ(s.tab_stops, default_tab_stops(20));
  EXPECT_FALSE(s.app_cursor_keys);
  EXPECT_TRUE(s.cursor_visible);
  EXPECT_EQ(s.cursor_style, CursorStyle::BlinkingBar);
  EXPECT_EQ(s.primary.pen, Pen{});
  EXPECT_EQ(s.primary.bottom, 3);
  EXPECT_EQ(s.scroll_seq, seq + 1);
  // The sequence number has gone up by one, and the resync point is set to this new number.
  EXPECT_EQ(s.scroll_resync_seq, s.scroll_seq);
  EXPECT_EQ(s.palette[1], (Rgb{1, 2, 3}));
  EXPECT_EQ(s.scrollback_limit, 50u);
  EXPECT_EQ(s.scrollback_pushed_total, pushed);
  EXPECT_EQ(h.screen_text(), "|||");
}

// A reset screen is cell for cell the screen a new terminal starts with, on both grids, whatever
// scrolled, coloured, wrapped and saved before.
TEST(ControlFunctions, FullResetLeavesBothGridsAsNew) {
  Harness h(12, 5);
  // Leaves the primary grid with a scroll region, coloured cells, a wrapped row, scrolled rows, a
  // saved cursor and line drawing selected, each of which a partial reset could leave behind.
  h.feed(
      "\x1b[2;4r\x1b[44;31mcoloured text that wraps\r\n\n\n\x1b[3S\x1b"
      "7\x1b(0q");
  // Does much the same to the alternate grid and then returns, leaving the cursor away from the
  // origin, so the reset has to reach a grid that is not active.
  h.feed("\x1b[?1049h\x1b[42mxx\x1b[5;1H\r\n\r\nalternate text that wraps too\x1b[?1049l\x1b[4;7H");
  h.feed(
      "\x1b"
      "c");
  // The model for the parts that are compared whole: the row map, the saved cursor, the pen and
  // the character sets. It has to be the same size as the harness screen.
  const ScreenGrid fresh = new_screen_grid(12, 5);
  for (const ScreenGrid* grid : {&h.screen().primary, &h.screen().alternate}) {
    for (std::uint16_t r = 0; r < grid->rows; ++r) {
      const auto row = grid->row_cells(r);
      for (std::uint16_t c = 0; c < grid->cols; ++c)
        EXPECT_TRUE(is_default_blank(row[c])) << "row " << r << " column " << c;
      EXPECT_EQ(grid->wrapped[r], 0) << "row " << r;
      // Blank cells alone do not prove a row new; it must also record nothing as written.
      EXPECT_EQ(grid->written_end(r), 0) << "row " << r;
    }
    // Only the length of the first range is given, so the new grid's map must be at least as long,
    // which the equal sizes ensure.
    EXPECT_TRUE(std::equal(grid->row_map.begin(), grid->row_map.end(), fresh.row_map.begin()));
    EXPECT_EQ(grid->saved, fresh.saved);
    EXPECT_EQ(grid->pen, fresh.pen);
    EXPECT_EQ(grid->charsets, fresh.charsets);
    EXPECT_EQ(grid->row, 0);
    EXPECT_EQ(grid->col, 0);
    EXPECT_EQ(grid->top, 0);
    EXPECT_EQ(grid->bottom, 4);
    EXPECT_FALSE(grid->pending_wrap);
  }
  EXPECT_TRUE(screen_invariant_violations(h.screen()).empty());
  // Printing shows that the reset screen works: plain letters starting at the top left, with no
  // wrap or line drawing carried over.
  h.feed("ab");
  EXPECT_EQ(h.screen_text(), "ab||||");
}

}  // namespace
}  // namespace velbrin::vt
