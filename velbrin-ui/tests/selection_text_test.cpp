/*
 * Checks how cells of a real terminal screen become text again, for copying a selection, for
 * locating one in a prompt line and for searching. Output is fed through the parser, so wrap
 * marks, wide characters and clusters are the ones the screen really stores. Lines are numbered
 * from the oldest history row on into the screen, and selections and search matches share that
 * numbering. Both have to undo the wrapping: text that wrapped is one line, while a written line
 * break separates.
 */
#include "pane_state/selection_text.h"

#include <gtest/gtest.h>

#include "pane_state/find_search.h"
#include "screen_fixture.h"

namespace velbrin::pane_state {
namespace {

using testing_screen::ScreenFixture;

// Line numbers include the history, and the end column is exclusive: columns 1 to 4 of "hello"
// give "ell".
PaneSelection linear(std::uint32_t line_a, std::uint16_t column_a, std::uint32_t line_b,
                     std::uint16_t column_b) {
  return {SelectionShape::linear, SelectionMode::cell, {line_a, column_a}, {line_b, column_b}};
}

TEST(SelectionText, LinearSelectionsJoinWrappedRowsOnThePrimaryScreen) {
  struct Case {
    const char* name;
    const char* output;
    PaneSelection selection;
    // Separates logical lines only; a row that merely wrapped is still joined when this is set.
    bool keep_rows_apart;
    bool alternate;
    const char* expected;
  };
  // The grid is 10 by 4, so "0123456789abcde" wraps after the 9. A wide character that does not
  // fit in column 9 moves down and leaves a blank there, which must not be copied, while a space
  // the program wrote in that column must be. A wide character belongs to the selection only if
  // its left half does. Blank rows count between text but not after it.
  const Case cases[] = {
      {"trailing blanks dropped", "abc", linear(0, 0, 0, 13), false, false, "abc"},
      {"wrapped command joins", "0123456789abcde", linear(0, 0, 1, 5), false, false, "0123456789abcde"},
      {"alternate screen keeps rows", "0123456789abcde", linear(0, 0, 1, 5), false, true,
       "0123456789\nabcde"},
      {"blanks before a wrap become one space", "hello     world", linear(0, 0, 1, 5), false, false,
       "hello world"},
      {"rows apart across logical lines", "one\r\ntwo", linear(0, 0, 1, 3), true, false, "one\ntwo"},
      {"rows apart inside one logical line", "0123456789abcde", linear(0, 0, 1, 5), true, false,
       "0123456789abcde"},
      {"blank row between text", "a\r\n\r\nb", linear(0, 0, 2, 10), false, false, "a\n\nb"},
      {"single blank row", "", linear(0, 0, 0, 10), false, false, ""},
      {"blank rows after the text", "a\r\n\r\nb", linear(0, 0, 3, 10), false, false, "a\n\nb"},
      {"blank rows after the text kept apart", "one\r\ntwo", linear(0, 0, 3, 10), true, false, "one\ntwo"},
      {"blank rows after the text on the alternate screen", "x", linear(0, 0, 3, 10), false, true, "x"},
      {"only blank rows", "", linear(0, 0, 3, 10), false, false, ""},
      {"blank rows after wrapped text", "0123456789ab", linear(0, 0, 3, 10), false, false, "0123456789ab"},
      {"wide character's right half first", "a\u4E2Db", linear(0, 2, 0, 4), false, false, "b"},
      {"wide character's right half last", "a\u4E2Db", linear(0, 0, 0, 3), false, false, "a\u4E2D"},
      {"anchor after head", "hello", linear(0, 4, 0, 1), false, false, "ell"},
      {"clusters as written", "e\u0301 \U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F1E9\U0001F1EA",
       linear(0, 0, 0, 10), false, false,
       "e\u0301 \U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F1E9\U0001F1EA"},
      {"cluster moved to the next row", "123456789\U0001F44D\U0001F3FDx", linear(0, 0, 1, 5), false, false,
       "123456789\U0001F44D\U0001F3FDx"},
      {"wide character moved to the next row", "123456789\u4E2D\u6587", linear(0, 0, 1, 5), false, false,
       "123456789\u4E2D\u6587"},
      {"space written before a wide character that moved", "12345678 \u4E2D", linear(0, 0, 1, 5), false,
       false, "12345678 \u4E2D"},
      {"space written in the last column", "123456789 \u4E2D", linear(0, 0, 1, 5), false, false,
       "123456789 \u4E2D"},
  };
  for (const Case& c : cases) {
    ScreenFixture fixture(10, 4);
    // Switches to the alternate screen before the output, so the text lands there; on that screen
    // wrapped rows are not joined.
    if (c.alternate) fixture.feed("\x1b[?1049h");
    fixture.feed(c.output);
    EXPECT_EQ(selection_to_text(fixture.screen(), c.selection, c.keep_rows_apart), c.expected) << c.name;
  }
}

TEST(SelectionText, RectangularSelectionTakesTheSameColumnsOfEachRow) {
  ScreenFixture fixture(10, 4);
  fixture.feed("abcdefgh\r\n0123\r\nxy");
  // The corners are given bottom right first and get sorted. Unlike a linear end, the right column
  // is included: columns 2 to 4 give three characters from each row, and short rows are filled
  // with spaces to keep the block's shape.
  PaneSelection box{SelectionShape::rectangular, SelectionMode::cell, {2, 4}, {0, 2}};
  EXPECT_EQ(selection_to_text(fixture.screen(), box, false), "cde\n23 \n   ");
}

TEST(SelectionText, HistoryRowsAreAddressedBeforeTheScreen) {
  ScreenFixture fixture(10, 2);
  fixture.feed("first\r\nsecond\r\nthird\r\nfourth");
  ASSERT_EQ(active_scrollback_length(fixture.screen()), 2u);
  std::vector<vt::Cell> scratch;
  EXPECT_EQ(row_cells_at(fixture.screen(), 0, scratch).size(), 10u) << "padded to the row's width";
  EXPECT_TRUE(row_cells_at(fixture.screen(), 4, scratch).empty()) << "past the last screen row";
  EXPECT_EQ(selection_to_text(fixture.screen(), linear(0, 0, 3, 10), false), "first\nsecond\nthird\nfourth");
  std::string text;
  append_cells_text(text, row_cells_at(fixture.screen(), 1, scratch), 4, 2, fixture.screen().clusters);
  EXPECT_EQ(text, "") << "an end before the start gives nothing";
  // The end of 400 is cut to the row's 10 cells. From column 3 that gives "ond" and the 4 blanks
  // after it; trimming is not done at this level.
  append_cells_text(text, row_cells_at(fixture.screen(), 1, scratch), 3, 400, fixture.screen().clusters);
  EXPECT_EQ(text, "ond    ");
}

// The blank left in the last column must still be known as unwritten after its row has scrolled
// off the screen, or the copy would gain a space.
TEST(SelectionText, AWideCharacterThatMovedToTheNextRowLeavesNoSpaceInTheHistory) {
  ScreenFixture fixture(10, 2);
  fixture.feed("123456789\u4E2D\u6587\r\nnext\r\nlast");
  ASSERT_EQ(active_scrollback_length(fixture.screen()), 2u);
  EXPECT_EQ(selection_to_text(fixture.screen(), linear(0, 0, 1, 10), false), "123456789\u4E2D\u6587");
}

TEST(SelectionText, PromptLineSelectionCountsCharactersToTheCursor) {
  ScreenFixture fixture(20, 3);
  fixture.feed("\u203A hello\x1b[1;8H");  // cursor at column 7
  PaneViewState state;
  state.selection = linear(0, 3, 0, 6);
  state.selection_screen = 0;
  const auto found = selection_in_prompt_line(fixture.screen(), state, "\u203A ");
  ASSERT_TRUE(found);
  // The selection covers columns 3 to 5, three characters, and one more lies between its end at
  // column 6 and the cursor at column 7.
  EXPECT_EQ(*found, (PromptLineSelection{3, 1}));

  // The marker fills columns 0 and 1, so a selection starting at column 1 touches it and is
  // refused.
  state.selection = linear(0, 1, 0, 4);
  EXPECT_FALSE(selection_in_prompt_line(fixture.screen(), state, "\u203A ")) << "inside the marker";
  state.selection = linear(0, 3, 0, 6);
  state.scroll_offset = 1;
  EXPECT_FALSE(selection_in_prompt_line(fixture.screen(), state, "\u203A ")) << "scrolled back";
  state.scroll_offset = 0;
  state.press_state = 0;
  EXPECT_FALSE(selection_in_prompt_line(fixture.screen(), state, "\u203A ")) << "a press is tracked";
  state.press_state = kNoPress;
  EXPECT_FALSE(selection_in_prompt_line(fixture.screen(), state, "> ")) << "another marker";
  // Terminal columns count from 1, so this puts the cursor at column 3, before the selection's end
  // at 6, where no distance to the cursor can be given.
  fixture.feed("\x1b[1;4H");  // cursor before the selection's end
  EXPECT_FALSE(selection_in_prompt_line(fixture.screen(), state, "\u203A "));
}

TEST(SearchLines, WrappedRowsFormOneLineAndMatchesSpanTheirRows) {
  ScreenFixture fixture(10, 3);
  fixture.feed("history\r\nxxxxxxxfoo\u4E2Dbar\r\nnext");
  const auto lines = build_search_lines(fixture.screen());
  ASSERT_EQ(lines.size(), 3u) << "history, the wrapped line, next";
  EXPECT_EQ(lines[1].row_lines, (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(lines[1].row_widths, (std::vector<std::uint16_t>{10, 10}));
  // Widths are kept per character of the joined line: after the 10 characters of the first row,
  // index 10 is the wide one.
  EXPECT_EQ(lines[1].widths[10], 2);
  FindState find;
  find.query = "foo\u4E2Db";
  search_terminal_text(find, lines);
  // One match that crosses a wrap yields a span per row, so the size counts spans. Both carry the
  // same match number, 0, in the last field; the second covers the wide character and the b,
  // columns 0 to 3.
  ASSERT_EQ(find.matches.size(), 2u);
  EXPECT_EQ(find.matches[0], (MatchSpan{1, 7, 1, 10, 0}));
  EXPECT_EQ(find.matches[1], (MatchSpan{2, 0, 2, 3, 0}));
}

// A wide character the wrap moved on is found right after the text before it: the blank it left
// counts with the text before the wrap.
TEST(SearchLines, AWideCharacterThatMovedToTheNextRowIsFoundAfterTheTextBeforeIt) {
  ScreenFixture fixture(10, 3);
  // Nine cells are written to row 0, yet its width still counts as 10, so the match there ends at
  // column 10 instead of 9.
  fixture.feed("xxxxxxfoo\u4E2Dbar");  // the wide character leaves the last column of row 0 blank
  const auto lines = build_search_lines(fixture.screen());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].row_widths, (std::vector<std::uint16_t>{10, 10}));
  FindState find;
  find.query = "foo\u4E2Db";
  search_terminal_text(find, lines);
  ASSERT_EQ(find.matches.size(), 2u);
  // The match on the first row takes in the blank, the last cell of the text before the wrap.
  EXPECT_EQ(find.matches[0], (MatchSpan{0, 6, 0, 10, 0}));
  EXPECT_EQ(find.matches[1], (MatchSpan{1, 0, 1, 3, 0}));
}

// A cluster's marks take no columns: a match after one, and over one, covers the cells it shows in,
// in the history as on the screen; a person after a joiner has cells of its own.
TEST(SearchLines, ClustersAreSearchedAsWritten) {
  ScreenFixture fixture(12, 2);
  fixture.feed("cafe\u0301 bar\r\nx\U0001F468\u200D\U0001F469 bar\r\nend");
  const auto lines = build_search_lines(fixture.screen());
  ASSERT_EQ(lines.size(), 3u);
  FindState find;
  find.query = "bar";
  search_terminal_text(find, lines);
  ASSERT_EQ(find.matches.size(), 2u);
  EXPECT_EQ(find.matches[0], (MatchSpan{0, 5, 0, 8, 0}));
  // The x takes column 0, the two people columns 1 to 4 and the space column 5, so "bar" starts at
  // 6. It is a separate match and therefore has number 1.
  EXPECT_EQ(find.matches[1], (MatchSpan{1, 6, 1, 9, 1}));
  find.query = "e\u0301";
  // A new search replaces the earlier matches instead of adding to them, so the count falls from 2
  // to 1.
  search_terminal_text(find, lines);
  ASSERT_EQ(find.matches.size(), 1u);
  EXPECT_EQ(find.matches[0], (MatchSpan{0, 3, 0, 4, 0}));
  find.query = "\U0001F469 b";
  search_terminal_text(find, lines);
  ASSERT_EQ(find.matches.size(), 1u);
  EXPECT_EQ(find.matches[0], (MatchSpan{1, 3, 1, 7, 0}));
}

}  // namespace
}  // namespace velbrin::pane_state
