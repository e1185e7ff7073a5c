/*
 * Covers the way from a row of terminal cells to a link placed at columns. Cells are first read as
 * text with a character index, then candidates are formed around that index, including paths with
 * spaces and bare words, and a chosen candidate is located as a span of columns. Character indices
 * and columns drift apart once a wide character appears, because it fills two cells but is one
 * character; the column map translates between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link_printers.h"
#include "pathlink/link_span.h"

namespace velbrin::pathlink {
namespace {

// Here the line comes last and defaults to none, since few of these candidates have one.
LinkCandidate cand(std::string text, LinkKind kind, std::optional<std::uint32_t> line = std::nullopt) {
  return {std::move(text), line, kind};
}

// The cell is filled by position: the character comes first and the width is the sixth value. A
// reordering of the cell's fields would have to be followed in these three helpers.
vt::Cell narrow(char32_t ch) { return vt::Cell{static_cast<std::uint32_t>(ch), 0, {}, {}, 0, 1, 0}; }
vt::Cell wide(char32_t ch) { return vt::Cell{static_cast<std::uint32_t>(ch), 0, {}, {}, 0, 2, 0}; }
// The second cell of a wide character holds no character and has width 0, which is how the column
// map knows to skip it.
vt::Cell right_half() { return vt::Cell{0, 0, {}, {}, 0, 0, 0}; }

// The column map of a row of cells.
std::vector<ColumnRange> column_map(const std::vector<vt::Cell>& cells) {
  std::vector<ColumnRange> map;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    // Entry n holds the columns of character n, end excluded. The cells of 'a', a wide character
    // and 'b' give 0-1, 1-3 and 3-4, with no entry for the right half.
    if (cells[c].width != 0) map.push_back({c, c + cells[c].width});
  }
  return map;
}

std::vector<vt::Cell> cells_of(std::u32string_view text) {
  std::vector<vt::Cell> cells;
  for (const char32_t ch : text) {
    // Just this CJK range is laid out as wide; other wide characters would get a single cell, so
    // test rows should not use them.
    if (ch >= 0x4E00 && ch <= 0x9FFF) {
      cells.push_back(wide(ch));
      cells.push_back(right_half());
    } else {
      cells.push_back(narrow(ch));
    }
  }
  return cells;
}

TEST(LinkSpan, LineTextAtCell) {
  const std::vector<vt::Cell> cells = {narrow(U'a'), wide(U'\u4E2D'), right_half(), narrow(U'b')};
  // Cell 2 is the right half of the wide character in cell 1, so both give character index 1.
  EXPECT_EQ(line_text_at_cell(cells, 2, vt::ClusterTable{}), (CellText{"a\u4E2Db", 1}));
  EXPECT_EQ(line_text_at_cell(cells, 1, vt::ClusterTable{}), (CellText{"a\u4E2Db", 1}));
  EXPECT_EQ(line_text_at_cell(cells, 3, vt::ClusterTable{}), (CellText{"a\u4E2Db", 2}));
  // A column past the end is pulled back to the last character.
  EXPECT_EQ(line_text_at_cell(cells, 99, vt::ClusterTable{}), (CellText{"a\u4E2Db", 2}));
  // A cell with character 0 but width 1 is a blank and reads as a space, which keeps later indices
  // in step.
  EXPECT_EQ(line_text_at_cell(std::vector<vt::Cell>{narrow(0), narrow(U'x')}, 0, vt::ClusterTable{}),
            (CellText{" x", 0}));
  EXPECT_EQ(line_text_at_cell({}, 5, vt::ClusterTable{}), (CellText{"", 0}));
}

TEST(LinkSpan, SpacedPathCandidates) {
  const std::string line = "open C:\\Program Files\\App\\bin\\tool.exe now";
  const std::size_t on_files = 16;  // inside "Files"
  // Earlier starts come first, and for the same start the longer text comes first.
  // "Files\App\bin\tool.exe" is absent because it holds no space: it is a plain token, not a
  // spaced path.
  const std::vector<LinkCandidate> expected = {
      cand("C:\\Program Files\\App\\bin\\tool.exe now", LinkKind::DrivePath),
      cand("C:\\Program Files\\App\\bin\\tool.exe", LinkKind::DrivePath),
      cand("Files\\App\\bin\\tool.exe now", LinkKind::RelativePath),
  };
  EXPECT_EQ(spaced_path_candidates(line, on_files), expected);
  // Position 7 lies inside quotes, where no spaced candidates are offered.
  EXPECT_EQ(spaced_path_candidates("say \"a b/c.rs\" x", 7), std::vector<LinkCandidate>{});
  EXPECT_EQ(spaced_path_candidates("src/a.rs", 2), std::vector<LinkCandidate>{});
  EXPECT_EQ(spaced_path_candidates("", 0), std::vector<LinkCandidate>{});
}

TEST(LinkSpan, SpacedPathCandidatesDropRepeats) {
  // Both ends after "b" give x/a b.rs once the comma cut applies.
  const std::vector<LinkCandidate> expected = {cand("x/a b.rs", LinkKind::RelativePath),
                                               cand("b.rs", LinkKind::FileName)};
  EXPECT_EQ(spaced_path_candidates("x/a b.rs,c d", 4), expected);
  // Only whitespace is trimmed: the space before a stripped full stop stays part of the path.
  EXPECT_EQ(spaced_path_candidates("~/My Docs/a.md .", 5).front(),
            cand("~/My Docs/a.md ", LinkKind::HomePath));
}

TEST(LinkSpan, BareWordCandidate) {
  EXPECT_EQ(bare_word_candidate("make Makefile", 6), cand("Makefile", LinkKind::RelativePath));
  // A word that already has the shape of a path is not offered as a bare word.
  EXPECT_EQ(bare_word_candidate("src/main.rs", 3), std::nullopt);
}

TEST(LinkSpan, WorthUnderlining) {
  struct Case {
    LinkCandidate candidate;
    bool expected;
  };
  const std::vector<Case> cases = {
      {cand("https://x", LinkKind::HttpUrl), true},
      {cand("a.md", LinkKind::FileName), true},
      {cand("file:///tmp/dir", LinkKind::FileUrl), false},
      {cand("file:///tmp/a.txt?x=1#top", LinkKind::FileUrl), true},
      {cand("file:///tmp/a?x=.txt", LinkKind::FileUrl), false},
      {cand("src/components", LinkKind::RelativePath), false},
      {cand("src/components/app.tsx", LinkKind::RelativePath), true},
      {cand("src/components", LinkKind::RelativePath, 12), true},
      {cand("/etc", LinkKind::RootedPath), false},
      {cand("~", LinkKind::HomePath), false},
  };
  for (const Case& c : cases) EXPECT_EQ(worth_underlining(c.candidate), c.expected) << c.candidate.text;
}

TEST(LinkSpan, LocateSpan) {
  const std::u32string row = U"see it in (src/a.rs) ok";
  const auto cells = cells_of(row);
  const auto map = column_map(cells);
  // One flag per cell, not per character, telling which cells already belong to another link.
  const std::vector<bool> none(cells.size(), false);
  std::vector<LinkSpan> spans;
  // The token starts at character 10 with its bracket, so the path inside it starts at 11 and,
  // being 8 characters long, ends before 19.
  locate_link_span(spans, none, cand("src/a.rs", LinkKind::RelativePath), "(src/a.rs)", 10, map,
                   cells.size());
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0], (LinkSpan{"src/a.rs", std::nullopt, LinkKind::RelativePath, 11, 19}));

  // A wide character earlier in the row shifts the columns by one.
  const auto wide_cells = cells_of(U"\u4E2De it in (src/a.rs) ok");
  spans.clear();
  locate_link_span(spans, std::vector<bool>(wide_cells.size(), false),
                   cand("src/a.rs", LinkKind::RelativePath, 3), "(src/a.rs)", 10, column_map(wide_cells),
                   wide_cells.size());
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0], (LinkSpan{"src/a.rs", 3, LinkKind::RelativePath, 12, 20}));
}

TEST(LinkSpan, LocateSpanRefusals) {
  const auto cells = cells_of(U"x src/a.rs");
  const auto map = column_map(cells);
  std::vector<LinkSpan> spans;
  std::vector<bool> covered(cells.size(), false);
  covered[9] = true;  // the last cell belongs to a hyperlink
  // The path would take columns 2 to 9, and one covered cell is enough to refuse the whole span.
  locate_link_span(spans, covered, cand("src/a.rs", LinkKind::RelativePath), "src/a.rs", 2, map,
                   cells.size());
  // The candidate's text does not occur in the token, so there is nothing to place.
  locate_link_span(spans, std::vector<bool>(cells.size(), false), cand("b.rs", LinkKind::FileName),
                   "src/a.rs", 2, map, cells.size());
  // Starting at 5, eight characters would run to 13, past the 10 entries of the column map.
  locate_link_span(spans, std::vector<bool>(cells.size(), false), cand("src/a.rs", LinkKind::RelativePath),
                   "src/a.rs", 5, map, cells.size());
  EXPECT_TRUE(spans.empty());
  // The end column is capped at the row's width.
  locate_link_span(spans, {}, cand("src/a.rs", LinkKind::RelativePath), "src/a.rs", 2, map, 8);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].end_column, 8u);
}

TEST(LinkSpan, SearchHint) {
  using Hint = std::optional<std::pair<std::string, std::string>>;
  // The pair is the last path component, to search by, and the path as written.
  EXPECT_EQ(link_search_hint(cand("src/app/main.rs", LinkKind::RelativePath)),
            Hint({"main.rs", "src/app/main.rs"}));
  EXPECT_EQ(link_search_hint(cand("a.md", LinkKind::FileName)), Hint({"a.md", "a.md"}));
  // A trailing separator leaves an empty name, and a backslash counts as a separator too.
  EXPECT_EQ(link_search_hint(cand("src\\x\\", LinkKind::RelativePath)), Hint({"", "src\\x\\"}));
  // A drive path is already absolute, so it gives no hint.
  EXPECT_EQ(link_search_hint(cand("C:\\a.md", LinkKind::DrivePath)), std::nullopt);
}

}  // namespace
}  // namespace velbrin::pathlink
