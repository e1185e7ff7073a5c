/*
 * Runs searches over hand-built logical lines and checks the spans, match ids, current match and
 * error they leave in the find state, then steps through matches and asks how far to scroll for
 * them. A match is found in the text of a logical line and mapped through character widths and row
 * widths to screen cells, giving one span for each row it touches. Spans of one match share an id,
 * while the current match is an index into the list of spans, so the two numbers can differ.
 */
#include "pane_state/find_search.h"

#include <gtest/gtest.h>

#include "pane_state/find_reveal.h"

namespace velbrin::pane_state {
namespace {

// A logical line of narrow characters (and the wide ones listed) split into rows of `columns`.
SearchLine make_line(std::string text, std::vector<std::uint8_t> widths, std::uint32_t first_line,
                     std::uint16_t columns) {
  // The text and widths are moved into the line here, so the loop below must read line.widths, not
  // the emptied parameter.
  SearchLine line{std::move(text), std::move(widths), {}, {}};
  std::uint32_t used = 0;
  std::uint32_t row = first_line;
  for (const auto width : line.widths) {
    // A character that does not fit closes the row before it, and the row keeps the width really
    // used. Widths 2, 2, 1, 1 over 3 columns give rows of 2, 3 and 1, the first with a column left
    // blank.
    if (used + width > columns) {
      line.row_lines.push_back(row++);
      line.row_widths.push_back(static_cast<std::uint16_t>(used));
      used = 0;
    }
    used += width;
  }
  // The last row is still open after the loop, so even an empty text gets one row, of width 0.
  line.row_lines.push_back(row);
  line.row_widths.push_back(static_cast<std::uint16_t>(used));
  return line;
}

SearchLine ascii_line(std::string text, std::uint32_t first_line = 0, std::uint16_t columns = 80) {
  // One width a byte, which is right for ASCII only; the size has to be read before the text is
  // moved on the next line.
  std::vector<std::uint8_t> widths(text.size(), 1);
  return make_line(std::move(text), std::move(widths), first_line, columns);
}

FindState query(std::string text, bool case_sensitive = false, bool regular_expression = false) {
  FindState find;
  find.query = std::move(text);
  find.case_sensitive = case_sensitive;
  find.regular_expression = regular_expression;
  return find;
}

TEST(FindSearch, CaseSensitivityAndRegularExpressions) {
  const std::vector<SearchLine> lines = {ascii_line("FOO and foo")};
  auto sensitive = query("foo", true);
  search_terminal_text(sensitive, lines);
  EXPECT_EQ(sensitive.matches, (std::vector<MatchSpan>{{0, 8, 0, 11, 0}}));
  EXPECT_EQ(sensitive.current, 0u);

  auto insensitive = query("foo");
  search_terminal_text(insensitive, lines);
  EXPECT_EQ(insensitive.matches, (std::vector<MatchSpan>{{0, 0, 0, 3, 0}, {0, 8, 0, 11, 1}}));

  auto regex = query("fo+", false, true);
  search_terminal_text(regex, lines);
  EXPECT_EQ(regex.matches, insensitive.matches);
  auto regex_sensitive = query("fo+", true, true);
  search_terminal_text(regex_sensitive, lines);
  EXPECT_EQ(regex_sensitive.matches.size(), 1u);
}

TEST(FindSearch, MatchesDoNotOverlapAndIdsRunAcrossLines) {
  const std::vector<SearchLine> lines = {ascii_line("aaaa", 0), ascii_line("xaa", 1)};
  auto find = query("aa");
  search_terminal_text(find, lines);
  EXPECT_EQ(find.matches, (std::vector<MatchSpan>{{0, 0, 0, 2, 0}, {0, 2, 0, 4, 1}, {1, 1, 1, 3, 2}}));
}

TEST(FindSearch, AMatchOverAWrappedRowGivesOneSpanPerRow) {
  const std::vector<SearchLine> lines = {ascii_line("abcdefghij", 7, 5)};
  auto find = query("defg");
  search_terminal_text(find, lines);
  EXPECT_EQ(find.matches, (std::vector<MatchSpan>{{7, 3, 7, 5, 0}, {8, 0, 8, 2, 0}}));
}

TEST(FindSearch, WideCharactersTakeTwoColumns) {
  // 中文ab over rows of 3 columns: 中 | 文a | b
  const std::vector<SearchLine> lines = {
      make_line("\xE4\xB8\xAD\xE6\x96\x87"
                "ab",
                {2, 2, 1, 1}, 0, 3)};
  // The literal is split because a hex escape takes every hex digit after it, and "ab" would be
  // read as part of the last byte.
  auto find = query(
      "\xE6\x96\x87"
      "ab");
  search_terminal_text(find, lines);
  EXPECT_EQ(find.matches, (std::vector<MatchSpan>{{1, 0, 1, 3, 0}, {2, 0, 2, 1, 0}}));
}

TEST(FindSearch, PlainSearchLowerCasesUnicode) {
  const std::vector<SearchLine> lines = {
      ascii_line("x\xC3\x84"
                 "BC")};  // xÄBC: 4 characters, 5 bytes
  // The helper counted 5 bytes as 5 columns, so a copy gets the true widths of its 4 characters.
  // With the byte widths the columns after the two-byte letter would be off.
  auto line = lines[0];
  line.widths = {1, 1, 1, 1};
  line.row_widths = {4};
  auto find = query(
      "\xC3\xA4"
      "b");  // äb
  search_terminal_text(find, std::span(&line, 1));
  EXPECT_EQ(find.matches, (std::vector<MatchSpan>{{0, 1, 0, 3, 0}}));
}

TEST(FindSearch, InvalidPatternKeepsAnErrorAndNoMatches) {
  const std::vector<SearchLine> lines = {ascii_line("(abc")};
  auto find = query("(abc", false, true);
  // Results of an earlier search are put in first, to show that a failed search drops them.
  find.matches = {{0, 0, 0, 1, 0}};
  find.current = 0;
  search_terminal_text(find, lines);
  EXPECT_TRUE(find.matches.empty());
  EXPECT_FALSE(find.current.has_value());
  ASSERT_TRUE(find.error.has_value());
  EXPECT_FALSE(find.error->empty());

  // The regular expression flag is still set, so this is a valid pattern run on the same state.
  find.query = "abc";
  search_terminal_text(find, lines);
  EXPECT_FALSE(find.error.has_value()) << "the next search clears the error";
}

TEST(FindSearch, EmptyQueryFindsNothing) {
  const std::vector<SearchLine> lines = {ascii_line("abc")};
  auto find = query("");
  search_terminal_text(find, lines);
  EXPECT_TRUE(find.matches.empty());
  EXPECT_FALSE(find.current.has_value());
}

TEST(FindSearch, EmptyMatchesGiveEmptySpansOnlyInsideARow) {
  const std::vector<SearchLine> lines = {ascii_line("ab")};
  auto find = query("x*", false, true);
  search_terminal_text(find, lines);
  // Empty matches at 0, 1 and 2; only the one inside the row has a span.
  EXPECT_EQ(find.matches, (std::vector<MatchSpan>{{0, 1, 0, 1, 1}}));
  // The current match is the first span in the list, index 0, although that span's id is 1.
  EXPECT_EQ(find.current, 0u);

  // The empty match at 0 gives no span but still uses up id 0, which is why "aa" has id 1.
  auto repeated = query("a*", false, true);
  search_terminal_text(repeated, std::vector<SearchLine>{ascii_line("baab")});
  // "" at 0, "aa" at 1..3, then the empty match at 3 is skipped, "" at 4.
  EXPECT_EQ(repeated.matches, (std::vector<MatchSpan>{{0, 1, 0, 3, 1}}));
}

TEST(FindSearch, TheNumberOfMatchesIsCapped) {
  // One-character matches never cross a row, so spans and matches are equal in number here. The
  // second line would add a match if the cap did not hold across lines.
  const std::vector<SearchLine> lines = {ascii_line(std::string(kMaxFindMatches + 500, 'a'), 0, 200),
                                         ascii_line("a", 1000)};
  auto find = query("a");
  search_terminal_text(find, lines);
  EXPECT_EQ(find.matches.size(), kMaxFindMatches);
  EXPECT_EQ(find.matches.back().match_id, kMaxFindMatches - 1);
}

TEST(MapMatchToSpans, BytePositionsBecomeColumns) {
  // The first character takes 3 bytes but 2 columns, so bytes 3 to 5 become columns 2 to 4; the 9
  // is the match id.
  const auto line = make_line(
      "\xE4\xB8\xAD"
      "abc",
      {2, 1, 1, 1}, 3, 80);
  std::vector<MatchSpan> spans;
  map_match_to_spans(spans, line, 3, 5, 9);  // "ab"
  EXPECT_EQ(spans, (std::vector<MatchSpan>{{3, 2, 3, 4, 9}}));
}

TEST(FindStep, StepsByMatchNotBySpanAndScrollsToItsFirstRow) {
  // Match 0 spans lines 3-4, match 1 sits on line 10, match 2 on line 12.
  FindState find{.current = 0,
                 .query = "x",
                 .matches = {{3, 5, 3, 20, 0}, {4, 0, 4, 2, 0}, {10, 1, 10, 4, 1}, {12, 0, 12, 1, 2}}};
  struct Step {
    bool forward;
    std::size_t current;
  };
  for (const Step& step : {Step{true, 2}, Step{true, 3}, Step{true, 0}, Step{false, 3}, Step{false, 2}}) {
    step_find_match(find, step.forward);
    EXPECT_EQ(find.current, step.current);
  }
  // A bar as wide as the grid: every match reaches under it.
  constexpr std::uint32_t kColumns = 80;
  const auto rows_covered = [](std::uint32_t rows) { return FindBarCover{rows, kColumns}; };
  EXPECT_EQ(scroll_offset_for_match(find, 11, kColumns, rows_covered(0)), 1u)
      << "line 10 with 11 history lines";
  EXPECT_EQ(scroll_offset_for_match(find, 11, kColumns, rows_covered(3)), 4u)
      << "three rows below the top, clear of the find bar";
  // 11 - 10 + 20 would be 21, which is cut to the 11 lines of history.
  EXPECT_EQ(scroll_offset_for_match(find, 11, kColumns, rows_covered(20)), 11u)
      << "no further back than the history goes";
  find.current = 3;
  EXPECT_EQ(scroll_offset_for_match(find, 11, kColumns, rows_covered(0)), 0u) << "a match on the live screen";
  EXPECT_EQ(scroll_offset_for_match(find, 11, kColumns, rows_covered(3)), 2u)
      << "a live screen's second row comes out from under the bar";
  EXPECT_EQ(scroll_offset_for_match(find, 9, kColumns, rows_covered(3)), 0u)
      << "a live row below the bar stays where it is";
  find.current.reset();
  EXPECT_EQ(scroll_offset_for_match(find, 11, kColumns, rows_covered(3)), std::nullopt);
  step_find_match(find, false);
  EXPECT_EQ(find.current, 3u) << "without a current match: the last going back";

  FindState none{.query = "x"};
  step_find_match(none, true);
  EXPECT_FALSE(none.current);
}

}  // namespace
}  // namespace velbrin::pane_state
