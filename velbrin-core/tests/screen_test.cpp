#include <gtest/gtest.h>

#include "screen_check.h"
#include "vt/screen.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

namespace velbrin::vt {
namespace {

TEST(TerminalScreen, NewScreenStartsInTheInitialState) {
  const TerminalScreen screen = new_terminal_screen(80, 24);
  EXPECT_EQ(screen.change_counter, 1u);
  EXPECT_EQ(screen.title_counter, 0u);
  EXPECT_TRUE(screen.cursor_visible);
  EXPECT_TRUE(screen.autowrap);
  EXPECT_TRUE(screen.alternate_scroll);
  EXPECT_TRUE(screen.keep_alternate_scrollback);
  EXPECT_EQ(screen.cursor_style, CursorStyle::BlinkingBar);
  EXPECT_EQ(screen.primary.bottom, 23);
  EXPECT_EQ(screen.palette[1], (Rgb{0xCD, 0x31, 0x31}));
  EXPECT_TRUE(screen_invariant_violations(screen).empty());
}

}  // namespace
}  // namespace velbrin::vt

namespace velbrin::vt {
namespace {

TEST(TerminalScreen, TabStopsEveryEightColumns) {
  EXPECT_EQ(new_terminal_screen(9, 1).tab_stops,
            (std::vector<bool>{false, false, false, false, false, false, false, false, true}));
  const auto eight = new_terminal_screen(8, 1).tab_stops;
  EXPECT_EQ(std::count(eight.begin(), eight.end(), true), 0);
  const auto stops = new_terminal_screen(80, 24).tab_stops;
  EXPECT_EQ(std::count(stops.begin(), stops.end(), true), 9);
  EXPECT_TRUE(stops[72]);
  EXPECT_FALSE(stops[0]);
}

TEST(TerminalScreen, RenderIdentitiesAreDistinct) {
  EXPECT_NE(new_terminal_screen(1, 1).render_identity, new_terminal_screen(1, 1).render_identity);
}

TEST(TerminalScreen, ZeroSizedScreenIsAccepted) {
  const TerminalScreen screen = new_terminal_screen(0, 0);
  EXPECT_TRUE(screen.primary.cells.empty());
  EXPECT_EQ(screen.primary.bottom, 0);
}

TEST(ScrollbackRows, CompressKeepsCellsBeforeTheTrailingRun) {
  std::vector<Cell> blanks(80, blank_cell());
  const ScrollbackRow empty = compress_row(blanks);
  EXPECT_EQ(empty.stored(), 0u);
  EXPECT_EQ(empty.width, 80u);
  EXPECT_EQ(expand_row(empty), blanks);

  const Pen red{{}, Color::indexed(1), 0};
  std::vector<Cell> row(80, blank_cell(red));
  row[0].ch = 'a';
  row[1].ch = 'b';
  row[2].ch = 'c';
  const ScrollbackRow kept = compress_row(row);
  EXPECT_EQ(kept.stored(), 3u);
  EXPECT_EQ(kept.fill, blank_cell(red));
  EXPECT_EQ(expand_row(kept), row);

  std::vector<Cell> last(100, blank_cell());
  last[99].ch = 'c';
  last[10].ch = 'x';
  const ScrollbackRow ends = compress_row(last);
  EXPECT_EQ(ends.stored(), 99u);
  EXPECT_EQ(ends.fill.ch, static_cast<std::uint32_t>('c'));
  EXPECT_EQ(expand_row(ends), last);
}

TEST(ScrollbackRows, UnusedColourBytesDoNotCount) {
  std::vector<Cell> row(70, blank_cell());
  row[5].fg = Color{ColorKind::Default, {9, 9, 9}};
  EXPECT_EQ(compress_row(row).stored(), 0u);
}

// Rows of one-column ASCII keep a byte per cell and each run of one rendition once, unless the
// runs would take more room than whole cells; any other cell keeps the row whole. Either way expanding gives
// back the row byte for byte, and so does reading it cell by cell.
TEST(ScrollbackRows, CompactFormOnlyForAsciiWhenRunsTakeLessRoom) {
  const Pen red{Color::indexed(1), {}, attrs::BOLD};
  const auto text_row = [](const Pen& pen, std::string_view text) {
    std::vector<Cell> row(12, blank_cell());
    for (std::size_t i = 0; i < text.size(); ++i) {
      row[i] = blank_cell(pen);
      row[i].ch = static_cast<unsigned char>(text[i]);
    }
    return row;
  };
  struct Case {
    const char* name;
    std::vector<Cell> row;
    bool compact;
  };
  std::vector<Case> cases{
      {"plain text", text_row({}, "hello world"), true},
      {"one coloured rendition", text_row(red, "warning"), true},
      {"renditions changing at every cell", text_row({}, "abcdefgh"), false},
      {"three runs", text_row({}, "user@host:~$"), true},
      {"non-ASCII character", text_row({}, "caf"), false},
      {"linked cell", text_row({}, "link"), true},
      {"wide pair", text_row({}, "ab"), false},
      {"unused colour bytes differ", text_row({}, "xy"), true},
      {"coloured words", text_row({}, "ab cd ef gh"), true},
  };
  for (std::size_t c = 1; c < 8; c += 2) cases[2].row[c].attrs = attrs::BOLD;
  for (std::size_t c = 0; c < 9; ++c) cases[3].row[c].fg = Color::indexed(c < 4 ? 2 : 4);
  cases[4].row[3].ch = 0xE9;
  cases[5].row[2].link = 3;
  cases[6].row[0] = Cell{0x4E2D, 0, {}, {}, 0, 2, 0};
  cases[6].row[1] = Cell{0, 0, {}, {}, 0, 0, 0};
  cases[7].row[1].fg = Color{ColorKind::Default, {9, 9, 9}};
  for (std::size_t c = 0; c < 11; ++c) cases[8].row[c].fg = Color::indexed(c % 3 == 2 ? 0 : c / 3 + 1);
  for (const Case& c : cases) {
    const ScrollbackRow stored = compress_row(c.row);
    EXPECT_EQ(!stored.text().empty(), c.compact) << c.name;
    EXPECT_TRUE(stored.text().empty() || stored.cells.empty()) << c.name;
    const std::vector<Cell> back = expand_row(stored);
    ASSERT_EQ(back.size(), c.row.size()) << c.name;
    EXPECT_EQ(std::memcmp(back.data(), c.row.data(), back.size() * sizeof(Cell)), 0) << c.name;
    for (std::size_t i = 0; i < stored.stored(); ++i) {
      const Cell cell = stored.stored_cell(i);
      EXPECT_EQ(std::memcmp(&cell, &c.row[i], sizeof(Cell)), 0) << c.name << " cell " << i;
    }
  }
  EXPECT_EQ(compress_row(cases[3].row).runs.size(), 2u);
}

// The stored form worked out one cell at a time: trailing fill dropped, then one byte per cell
// and a run per change of rendition (byte for byte) when every cell is a one-column ASCII
// character and the runs with the text take less room than whole cells; else whole cells.
ScrollbackRow stored_one_cell_at_a_time(const std::vector<Cell>& row) {
  ScrollbackRow out;
  out.width = row.size();
  out.fill = row.empty() ? Cell{} : row.back();
  std::size_t end = row.size();
  while (end > 0 && row[end - 1] == out.fill) --end;
  const std::vector<Cell> kept(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(end));
  if (kept.empty()) return out;
  const auto same = [](const Cell& a, const Cell& b) { return std::memcmp(&a, &b, sizeof(Cell)) == 0; };
  // Text: one-column ASCII characters, a run wherever the whole rendition changes.
  ScrollbackRow text = out;
  const auto rendition_of = [](Cell cell) {
    cell.ch = 0;
    return cell;
  };
  text.style = rendition_of(kept[0]);
  bool fits = true;
  for (std::size_t i = 0; fits && i < kept.size(); ++i) {
    fits = kept[i].ch < 0x80 && kept[i].width == 1;
    const Cell& current = text.runs.empty() ? text.style : text.runs.back().style;
    if (!same(rendition_of(kept[i]), current))
      text.runs.push_back(StyleRun{static_cast<std::uint32_t>(i), rendition_of(kept[i])});
    text.text_storage().push_back(static_cast<char>(kept[i].ch));
  }
  if (fits && text.runs.size() * sizeof(StyleRun) + kept.size() < kept.size() * sizeof(Cell)) return text;
  // Code points: one-column characters and whole wide pairs, a run wherever the rendition but for
  // the width changes (right halves take their left half's).
  ScrollbackRow points = out;
  const auto point_style = [](Cell cell) {
    cell.ch = 0;
    cell.width = 1;
    return cell;
  };
  points.style = point_style(kept[0]);
  fits = true;
  for (std::size_t i = 0; fits && i < kept.size(); ++i) {
    const Cell& cell = kept[i];
    if (i > 0 && kept[i - 1].width == 2) {
      const Cell& left = kept[i - 1];
      fits = same(cell, Cell{0, 0, left.fg, left.bg, left.attrs, 0, 0});
      points.wide_storage().push_back(kRightHalf);
      continue;
    }
    fits = (cell.width == 1 || (cell.width == 2 && cell.ch != 0)) && cell.ch < kWideLeft;
    const Cell& current = points.runs.empty() ? points.style : points.runs.back().style;
    if (!same(point_style(cell), current))
      points.runs.push_back(StyleRun{static_cast<std::uint32_t>(i), point_style(cell)});
    points.wide_storage().push_back(cell.width == 2 ? cell.ch | kWideLeft : cell.ch);
  }
  if (fits && points.runs.size() * sizeof(StyleRun) + 4 * kept.size() < kept.size() * sizeof(Cell))
    return points;
  out.cells = kept;
  return out;
}

// Random rows (ASCII in a few renditions, now and then a link, a non-ASCII character, a wide pair
// or a coloured tail) come back byte for byte, whichever form they were stored in, also when
// stored over a row that held another form before; the form is the one worked out cell by cell,
// whatever the row's length against the blocks the compaction compares at a time and against the
// longest row it stores in one pass (a tenth of the rows are a few hundred cells long).
TEST(ScrollbackRows, EveryRowComesBackByteForByte) {
  std::mt19937 random(3);
  const Pen pens[] = {{}, {Color::indexed(2), {}, 0}, {{}, Color::rgb(1, 2, 3), attrs::BOLD}};
  ScrollbackRow reused;
  std::vector<std::vector<Cell>> spares;
  int compact = 0;
  int code_points = 0;
  int many_run_rows = 0;
  int many_run_cells = 0;
  for (int round = 0; round < 2000; ++round) {
    std::vector<Cell> row(round % 10 == 9 ? 200 + random() % 120 : 1 + random() % 60, blank_cell());
    const std::size_t written = random() % (row.size() + 1);
    Pen pen = pens[0];
    // A third of the rows are mostly wide and other non-ASCII characters; in half the rows the
    // rendition changes every few cells (coloured words), around where runs stop paying.
    const bool wide_row = round % 3 == 0;
    const bool many_runs = round % 2 == 0;
    for (std::size_t c = 0; c < written; ++c) {
      if (random() % (many_runs ? 2 : 12) == 0) pen = pens[random() % 3];
      row[c] = blank_cell(pen);
      row[c].ch = static_cast<std::uint32_t>('!' + random() % 90);
      if (random() % 300 == 0) row[c].link = 1;
      if (random() % (wide_row ? 6 : 400) == 0) row[c].ch = 0x3042;
      if (random() % 500 == 0) row[c].ch = 0;
      if (random() % (wide_row ? 3 : 400) == 0 && c + 1 < row.size()) {
        row[c] = Cell{0x4E2D, row[c].link, pen.fg, pen.bg, pen.attrs, 2, 0};
        row[++c] = Cell{0, 0, pen.fg, pen.bg, pen.attrs, 0, 0};
        // Now and then a right half that is not its left half's.
        if (random() % 40 == 0) row[c].link = 1;
      }
    }
    // A wide pair at the end reaches one cell past `written`.
    const bool coloured_tail = random() % 5 == 0;
    if (coloured_tail) std::fill(row.begin() + written, row.end(), blank_cell(pens[2]));
    compress_row_into(row, reused, spares, coloured_tail ? SIZE_MAX : std::min(row.size(), written + 1));
    ASSERT_EQ(reused, stored_one_cell_at_a_time(row)) << "round " << round;
    compact += reused.text().empty() ? 0 : 1;
    code_points += reused.wide().empty() ? 0 : 1;
    if (reused.compact() && reused.runs.size() > reused.stored() / 4) ++many_run_rows;
    if (!reused.cells.empty() && reused.cells.size() > 8) ++many_run_cells;
    const std::vector<Cell> back = expand_row(reused);
    ASSERT_EQ(back.size(), row.size()) << "round " << round;
    ASSERT_EQ(std::memcmp(back.data(), row.data(), row.size() * sizeof(Cell)), 0) << "round " << round;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const Cell cell = reused.cell(c);
      ASSERT_EQ(std::memcmp(&cell, &row[c], sizeof(Cell)), 0) << "round " << round << " cell " << c;
    }
  }
  EXPECT_GT(compact, 500) << "the text form was seldom used";
  EXPECT_GT(code_points, 300) << "the code point form was seldom used";
  EXPECT_GT(many_run_rows, 200) << "rows with a run every few cells were seldom compact";
  EXPECT_GT(many_run_cells, 50) << "rows that runs do not pay for were seldom kept whole";
}

TEST(TerminalScreen, LoweringTheLimitTrimsTheOldestRows) {
  TerminalScreen screen = new_terminal_screen(10, 2);
  for (int i = 0; i < 500; ++i) {
    ScrollbackRow row;
    row.width = 10;
    row.fill = Cell{static_cast<std::uint32_t>(i)};
    screen.primary_scrollback.push_back(row);
    screen.primary_scrollback_wrapped.push_back(false);
  }
  EXPECT_EQ(set_scrollback_limit(screen, 100), 400u);
  EXPECT_EQ(screen.primary_scrollback.size(), 100u);
  EXPECT_EQ(screen.primary_scrollback_wrapped.size(), 100u);
  EXPECT_EQ(screen.primary_scrollback.front().fill.ch, 400u);
}

TEST(TerminalScreen, TurningAlternateHistoryOffEmptiesIt) {
  TerminalScreen screen = new_terminal_screen(10, 2);
  for (int i = 0; i < 30; ++i) {
    screen.alternate_scrollback.emplace_back();
    screen.alternate_scrollback_wrapped.push_back(0);
  }
  set_keep_alternate_scrollback(screen, false);
  EXPECT_TRUE(screen.alternate_scrollback.empty());
  EXPECT_TRUE(screen.alternate_scrollback_wrapped.empty());
  EXPECT_EQ(screen.scrollback_discarded_total, 30u);
}

TEST(TerminalScreen, TitleCounterMovesOnlyWithTheDisplayTitle) {
  TerminalScreen screen = new_terminal_screen(10, 2);
  set_title(screen, "a");
  set_title(screen, "a");
  EXPECT_EQ(screen.title_counter, 1u);
  set_title(screen, "\u2819 Building");
  set_title(screen, "\u2826 Building");
  EXPECT_EQ(screen.title_counter, 2u);
  EXPECT_EQ(screen.title, "\u2826 Building");
  EXPECT_EQ(screen.display_title, "\u280B Building");
}

TEST(TitleNormaliser, CollapsesSpinnersAndTheAttentionMarker) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\u2819 Building", "\u280B Building"},
      {"  \u2733 Thinking", "  \u280B Thinking"},
      {"Task \u2819", "Task \u2819"},
      {"[ . ] Action Required: approve", "[ ! ] Action Required: approve"},
      {" \t[ . ] Action Required", " \t[ ! ] Action Required"},
      {"[ . ] Action", "[ . ] Action"},
      {"\u2819 [ . ] Action Required", "\u280B [ . ] Action Required"},
      {"\u3000\u283C x", "\u3000\u280B x"},
      {"", ""},
      {"   ", "   "},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normalize_title(in), out) << in;
}

TEST(WidePairRepair, BreaksInvalidPairsAndClampsTheSavedCursor) {
  ScreenGrid grid = new_screen_grid(4, 2);
  grid.saved = SavedCursor{5, 9, {}, {}, true};
  auto row = grid.row_cells(0);
  row[0] = Cell{0x4E2D, 0, {}, {}, 0, 2};
  row[1] = Cell{0, 0, {}, {}, 0, 0};       // a valid pair
  row[2] = Cell{'x', 0, {}, {}, 0, 0};     // a right half without its left
  row[3] = Cell{0x4E2D, 0, {}, {}, 0, 2};  // a left half at the row's end
  auto second = grid.row_cells(1);
  second[0] = Cell{0, 0, Color::indexed(3), {}, 0, 1};
  second[1] = Cell{'y', 0, {}, {}, 0, 7};
  repair_wide_pairs(grid, 4, 2);
  EXPECT_EQ(grid.at(0, 0).width, 2);
  EXPECT_EQ(grid.at(0, 2), blank_cell());
  EXPECT_EQ(grid.at(0, 3).width, 1);
  EXPECT_EQ(grid.at(0, 3).ch, 0x4E2Du);
  EXPECT_EQ(grid.at(1, 0), blank_cell());
  EXPECT_EQ(grid.at(1, 1).width, 1);
  EXPECT_EQ(grid.saved.row, 1);
  EXPECT_EQ(grid.saved.col, 3);
  EXPECT_FALSE(grid.saved.pending_wrap);
}

}  // namespace
}  // namespace velbrin::vt
