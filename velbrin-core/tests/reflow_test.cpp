#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "screen_check.h"
#include "vt/reflow.h"
#include "vt/reflow_reference.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;

// The screen's text as logical lines (history, then the primary grid), rows joined through their
// wrap flags, wide right halves and the blank a wide character left at a wrapped row's end
// skipped, trailing spaces of each line removed; with `mark_wide`, a "^" after each character
// that takes two columns.
std::vector<std::string> logical_lines(const TerminalScreen& screen, bool mark_wide = false) {
  std::vector<std::string> lines;
  std::string current;
  bool open = false;
  const auto add_row = [&](std::span<const Cell> cells, bool wrapped) {
    if (wrapped && !cells.empty() && (cells.back().attrs & attrs::WRAP_PAD) != 0)
      cells = cells.first(cells.size() - 1);
    for (const Cell& cell : cells) {
      if (cell.width != 0) current += testing::encode_utf8(cell.ch == 0 ? U'?' : cell.ch);
      if (mark_wide && cell.width == 2) current += '^';
    }
    open = wrapped;
    if (!wrapped) {
      while (!current.empty() && current.back() == ' ') current.pop_back();
      lines.push_back(current);
      current.clear();
    }
  };
  for (std::size_t i = 0; i < screen.primary_scrollback.size(); ++i) {
    add_row(expand_row(screen.primary_scrollback[i]), screen.primary_scrollback_wrapped[i]);
  }
  for (std::uint16_t r = 0; r < screen.primary.rows; ++r)
    add_row(screen.primary.row_cells(r), screen.primary.wrapped[r]);
  if (open) add_row({}, false);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Every row of the history and then of the primary grid, as (text, wrapped) with the text's
// trailing spaces removed.
std::vector<std::pair<std::string, bool>> all_rows(const TerminalScreen& screen) {
  std::vector<std::pair<std::string, bool>> rows;
  const auto add = [&](std::span<const Cell> cells, bool wrapped) {
    std::string text;
    for (const Cell& cell : cells) {
      if (cell.width != 0) text += testing::encode_utf8(cell.ch == 0 ? U'?' : cell.ch);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    rows.emplace_back(std::move(text), wrapped);
  };
  for (std::size_t i = 0; i < screen.primary_scrollback.size(); ++i) {
    add(expand_row(screen.primary_scrollback[i]), screen.primary_scrollback_wrapped[i]);
  }
  for (std::uint16_t r = 0; r < screen.primary.rows; ++r)
    add(screen.primary.row_cells(r), screen.primary.wrapped[r]);
  return rows;
}

using Row = std::pair<std::string, bool>;

void expect_sound(const TerminalScreen& screen) {
  const auto violations = screen_invariant_violations(screen);
  EXPECT_TRUE(violations.empty()) << (violations.empty() ? "" : violations.front());
  EXPECT_EQ(screen.primary_scrollback.size(), screen.primary_scrollback_wrapped.size());
}

std::string letters(std::size_t n, char first = 'a') {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<char>(first + i % 26));
  return out;
}

TEST(Reflow, ShrinkSplitsATypedCommandAndKeepsTheCursorAfterIt) {
  Harness h(80, 24);
  h.feed("$ " + letters(60));
  reflow_screen(h.screen(), 40, 24);
  const TerminalScreen& s = h.screen();
  // The line takes two rows; a blank row below gives way, so nothing goes to the history.
  const auto rows = all_rows(s);
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows[0], Row("$ " + letters(38), true));
  EXPECT_EQ(rows[1], Row(letters(60).substr(38), false));
  EXPECT_TRUE(s.primary_scrollback.empty());
  EXPECT_EQ(s.primary.row, 1);
  EXPECT_EQ(s.primary.col, 22);
  expect_sound(s);
}

// A full-screen program keeps the shell's cursor (mode 1049) while the window is resized under it:
// when it leaves, the cursor is back after the shell's last line, however the resizes moved the
// rows above it, and the shell's next prompt overwrites nothing.
TEST(Reflow, TheCursorAFullScreenProgramSavedFollowsTheTextThroughResizes) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> sizes;  // columns, rows
  };
  const std::vector<Case> cases = {
      {"shorter then taller", {{40, 12}, {40, 20}}},
      {"taller", {{40, 26}}},
      {"narrower then wider", {{20, 20}, {40, 20}}},
      {"smaller then larger", {{25, 14}, {40, 20}}},
  };
  for (const Case& c : cases) {
    Harness h(40, 20);
    std::string output;
    for (int i = 1; i <= 30; ++i) output += std::to_string(i) + "\r\n";
    h.feed(output + "$ vim\r\n\x1b[?1049h\x1b[H\x1b[2Jfull screen");
    for (const auto& [cols, rows] : c.sizes) reflow_screen(h.screen(), cols, rows);
    h.feed("\x1b[?1049l$ echo");
    const std::vector<std::string> lines = logical_lines(h.screen());
    ASSERT_EQ(lines.size(), 32u) << c.name;
    EXPECT_EQ(lines[29], "30") << c.name;
    EXPECT_EQ(lines[30], "$ vim") << c.name;
    EXPECT_EQ(lines[31], "$ echo") << c.name;
    expect_sound(h.screen());
  }
}

TEST(Reflow, GrowJoinsOnlyWrappedRows) {
  Harness h(40, 6);
  h.feed(letters(50) + "\r\nshort\r\nrow");
  ASSERT_EQ(h.screen().primary.wrapped[0], 1);
  reflow_screen(h.screen(), 80, 6);
  EXPECT_EQ(h.screen_text(), letters(50) + "|short|row|||");
  EXPECT_EQ(h.screen().primary.wrapped[0], 0);
  EXPECT_EQ(h.screen().primary.row, 2);
  EXPECT_EQ(h.screen().primary.col, 3);
  expect_sound(h.screen());
}

TEST(Reflow, ColouredBlanksAreContent) {
  Harness h(20, 8);
  h.feed("ab\x1b[41m     \x1b[0m\r\n");
  reflow_screen(h.screen(), 4, 8);
  const auto rows = all_rows(h.screen());
  EXPECT_EQ(rows[0], Row("ab", true));  // the red blanks are content
  EXPECT_EQ(rows[1], Row("", false));
  const ScreenGrid& g = h.screen().primary;
  // Nine rows for eight: a blank row below the cursor gives way.
  EXPECT_TRUE(h.screen().primary_scrollback.empty());
  EXPECT_EQ(g.at(1, 2).bg, Color::indexed(1));
  EXPECT_EQ(g.at(1, 3), blank_cell());
  EXPECT_EQ(g.row, 2);
  EXPECT_EQ(g.at(2, 0), blank_cell());
}

TEST(Reflow, WideCharacterMovesToTheNextRow) {
  Harness h(10, 8);
  h.feed(
      "abcd\xE4\xB8\xAD"
      "e");  // the wide character sits in columns 4-5
  reflow_screen(h.screen(), 5, 8);
  const ScreenGrid& g = h.screen().primary;
  const auto rows = all_rows(h.screen());
  EXPECT_EQ(rows[0], Row("abcd", true));
  EXPECT_EQ(rows[1], Row("\xE4\xB8\xAD"
                         "e",
                         false));
  EXPECT_TRUE(h.screen().primary_scrollback.empty());
  EXPECT_EQ(g.at(0, 4), wrap_pad_cell(Pen{}));
  EXPECT_EQ(g.at(1, 0).width, 2);
  EXPECT_EQ(g.at(1, 1).width, 0);
  EXPECT_EQ(g.row, 1);
  EXPECT_EQ(g.col, 3);
  expect_sound(h.screen());
}

// A wide character the wrap moved on to the next row leaves a blank at the end of the row before,
// which is no text of the line: re-wraps to other widths and back give the line as it was printed.
TEST(Reflow, TheBlankAWideCharacterLeftAtARowsEndNeverBecomesASpace) {
  std::string cjk;
  for (int i = 0; i < 30; ++i) cjk += "a\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97";  // a中文字
  const struct {
    const char* name;
    std::uint16_t rows;
    void (*reflow)(TerminalScreen&, std::uint16_t, std::uint16_t);
  } cases[] = {
      {"on the screen", 24, reflow_screen},
      {"through the history", 3, reflow_screen},
      {"on the screen, as cells", 24, reflow_screen_through_cells},
      {"through the history, as cells", 3, reflow_screen_through_cells},
  };
  for (const auto& c : cases) {
    Harness h(72, c.rows);
    h.feed("123456789\xE4\xB8\xAD\xE6\x96\x87\r\n" + cjk + "\r\nend");
    const std::vector<std::string> printed = {"123456789\xE4\xB8\xAD\xE6\x96\x87", cjk, "end"};
    ASSERT_EQ(logical_lines(h.screen()), printed) << c.name;
    for (const std::uint16_t width : {10, 31, 72, 17, 40, 13, 72}) {
      c.reflow(h.screen(), width, c.rows);
      expect_sound(h.screen());
      EXPECT_EQ(logical_lines(h.screen()), printed) << c.name << ", width " << width;
    }
  }
}

TEST(Reflow, WidthOneConsumesEveryCell) {
  Harness h(6, 3);
  h.feed(
      "\xE4\xB8\xAD"
      "a\xE4\xB8\xAD"
      "b");
  h.feed(
      "\r\n"
      "\xE4\xB8\xAD");
  const std::vector<std::string> before = logical_lines(h.screen());
  reflow_screen(h.screen(), 1, 3);
  expect_sound(h.screen());
  const std::vector<std::string> narrow = logical_lines(h.screen());
  ASSERT_EQ(narrow.size(), 2u);
  EXPECT_EQ(narrow[0], before[0]);
  EXPECT_EQ(narrow[1], before[1]);
  for (const ScrollbackRow& row : h.screen().primary_scrollback) EXPECT_EQ(row.width, 1u);
  reflow_screen(h.screen(), 6, 3);
  expect_sound(h.screen());
  EXPECT_EQ(logical_lines(h.screen())[0], before[0]);
}

TEST(Reflow, ShrinkingHeightAtANewWidthKeepsTheCursorOnScreen) {
  Harness h(30, 24);
  h.feed("one\r\ntwo\r\nthree");  // cursor on row 2
  reflow_screen(h.screen(), 20, 10);
  const TerminalScreen& s = h.screen();
  // 24 rows for 10: only blank rows below the cursor give way.
  EXPECT_EQ(s.primary.row, 2);
  EXPECT_EQ(s.primary.col, 5);
  EXPECT_TRUE(s.primary_scrollback.empty());
  EXPECT_EQ(h.screen_text().substr(0, 14), "one|two|three|");

  Harness full(30, 24);
  for (int i = 0; i < 24; ++i) full.feed((i ? "\r\n" : "") + std::string("line ") + std::to_string(i));
  full.feed("\x1b[3;1H");  // cursor to row 2, written rows below it
  reflow_screen(full.screen(), 20, 10);
  EXPECT_EQ(full.screen().primary.row, 0);
  EXPECT_EQ(full.history_text(0), "line 0");
  EXPECT_EQ(full.history_text(1), "line 1");
  EXPECT_EQ(full.row_text(0).substr(0, 6), "line 2");
  EXPECT_EQ(full.row_text(9).substr(0, 7), "line 11");  // rows past the new height are dropped
  expect_sound(full.screen());
}

TEST(Reflow, AHeightOnlyChangeKeepsTheCursorsRowAndMovesRowsThroughTheHistory) {
  Harness h(20, 24);
  for (int i = 0; i < 21; ++i) h.feed((i ? "\r\n" : "") + std::string("row ") + std::to_string(i));
  h.feed(letters(25));  // row 20 wraps into row 21
  h.feed("\x1b[21;1H");
  reflow_screen(h.screen(), 20, 10);
  // 22 written rows for 10: the 12 above go to the history, the blank ones below give way first,
  // the wrap stays as it was.
  EXPECT_EQ(h.screen().primary.row, 8);
  EXPECT_EQ(h.row_text(8).substr(0, 6), "row 20");
  EXPECT_EQ(h.row_text(9).substr(0, 12), "opqrstuvwxy ");
  EXPECT_EQ(h.screen().primary_scrollback.size(), 12u);
  EXPECT_EQ(h.history_text(11), "row 11");
  expect_sound(h.screen());

  // Taller again, the rows come back from the history.
  reflow_screen(h.screen(), 20, 24);
  EXPECT_TRUE(h.screen().primary_scrollback.empty());
  EXPECT_EQ(h.screen().primary.row, 20);
  EXPECT_EQ(h.row_text(0).substr(0, 6), "row 0 ");
  EXPECT_EQ(h.row_text(20).substr(0, 6), "row 20");
  expect_sound(h.screen());

  // An agent's screen is its program's to redraw: cut or padded, never moved.
  Harness agent(20, 24);
  agent.screen().keep_screen_on_resize = true;
  for (int i = 0; i < 21; ++i) agent.feed((i ? "\r\n" : "") + std::string("row ") + std::to_string(i));
  reflow_screen(agent.screen(), 20, 10);
  EXPECT_EQ(agent.screen().primary.row, 9);
  EXPECT_EQ(agent.row_text(9).substr(0, 6), "row 9 ");
  EXPECT_TRUE(agent.screen().primary_scrollback.empty());
}

struct GridSize {
  std::uint16_t cols, rows;
};

struct ResizeCase {
  std::string_view name;
  std::string output;
  std::vector<GridSize> sizes;  // the size the output was written at, then each resize in order
  std::vector<std::string> history;
  std::vector<std::string> top_rows;  // the grid's first rows
  GridSize cursor;                    // (column, row)
};

TEST(Reflow, RowsThatFitStayOnScreenThroughResizes) {
  // A shell's prompt a few rows down a screen whose rows below are blank.
  const std::string prompt = "one\r\ntwo\r\n$ ";
  const std::vector<std::string> prompt_rows = {"one", "two", "$"};
  const std::string six = "r0\r\nr1\r\nr2\r\nr3\r\nr4\r\nr5";
  const std::vector<std::string> six_rows = {"r0", "r1", "r2", "r3", "r4", "r5"};
  const ResizeCase cases[] = {
      {"shorter", prompt, {{30, 24}, {30, 10}}, {}, prompt_rows, {2, 2}},
      {"shorter, then as before", prompt, {{30, 24}, {30, 10}, {30, 24}}, {}, prompt_rows, {2, 2}},
      {"a larger font, then as before", prompt, {{80, 24}, {64, 19}, {80, 24}}, {}, prompt_rows, {2, 2}},
      {"narrower", prompt, {{80, 24}, {40, 24}}, {}, prompt_rows, {2, 2}},
      {"one row, then as before", prompt, {{80, 24}, {80, 1}, {80, 24}}, {}, prompt_rows, {2, 2}},
      {"a full screen scrolls as far as its cursor needs",
       six,
       {{20, 6}, {20, 3}},
       {"r0", "r1", "r2"},
       {"r3", "r4", "r5"},
       {2, 2}},
      {"and takes its rows back when it grows", six, {{20, 6}, {20, 3}, {20, 6}}, {}, six_rows, {2, 5}},
      {"a taller screen takes rows back from the history",
       six + "\r\n$ ",
       {{20, 4}, {20, 6}},
       {"r0"},
       {"r1", "r2", "r3", "r4", "r5", "$"},
       {2, 5}},
  };
  for (const ResizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(c.sizes.front().cols, c.sizes.front().rows);
    h.feed(c.output);
    for (std::size_t i = 1; i < c.sizes.size(); ++i)
      reflow_screen(h.screen(), c.sizes[i].cols, c.sizes[i].rows);
    const TerminalScreen& s = h.screen();
    std::vector<std::string> history;
    for (std::size_t i = 0; i < s.primary_scrollback.size(); ++i) history.push_back(h.history_text(i));
    EXPECT_EQ(history, c.history);
    std::vector<std::string> top_rows;
    for (std::uint16_t r = 0; r < c.top_rows.size() && r < s.rows; ++r) {
      std::string text = h.row_text(r);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      top_rows.push_back(text);
    }
    EXPECT_EQ(top_rows, c.top_rows);
    EXPECT_EQ(s.primary.col, c.cursor.cols);
    EXPECT_EQ(s.primary.row, c.cursor.rows);
    expect_sound(s);
  }
}

TEST(Reflow, Bookkeeping) {
  Harness h(20, 5);
  h.feed("\x1b[3g\x1bH\x1b[5G\x1bH");  // custom tab stops
  h.feed("\x1b]8;;https://x\x1b\\link\x1b]8;;\x1b\\\x1b]133;A\x07");
  const auto marks = h.screen().prompt_marks;
  const auto links = h.screen().hyperlinks;
  ASSERT_FALSE(marks.empty());
  const std::uint64_t counter = h.screen().change_counter;
  const std::uint64_t seq = h.screen().scroll_seq;
  reflow_screen(h.screen(), 20, 5);  // same size
  EXPECT_EQ(h.screen().scroll_seq, seq);
  EXPECT_EQ(h.screen().change_counter, counter + 1);
  EXPECT_EQ(h.screen().tab_stops, default_tab_stops(20));
  h.screen().dirty = false;
  reflow_screen(h.screen(), 12, 5);
  EXPECT_EQ(h.screen().scroll_seq, seq + 1);
  EXPECT_EQ(h.screen().scroll_resync_seq, seq + 1);
  EXPECT_TRUE(h.screen().scroll_log.empty());
  EXPECT_TRUE(h.screen().dirty);
  EXPECT_EQ(h.screen().change_counter, counter + 2);
  EXPECT_EQ(h.screen().tab_stops, default_tab_stops(12));
  EXPECT_EQ(h.screen().prompt_marks, marks);
  EXPECT_EQ(h.screen().hyperlinks, links);
}

TEST(Reflow, HistoryOnlyRegimeKeepsTheContinuationFlag) {
  Harness h(80, 3);
  h.screen().keep_screen_on_resize = true;
  h.feed("first\r\n" + letters(100) + "\r\nx\r\ny");  // the long line's head scrolls into history
  ASSERT_EQ(h.screen().primary_scrollback.size(), 2u);
  ASSERT_TRUE(h.screen().primary_scrollback_wrapped[1]);
  h.feed("\x1b[3;70H");
  reflow_screen(h.screen(), 40, 3);
  const TerminalScreen& s = h.screen();
  ASSERT_EQ(s.primary_scrollback.size(), 3u);  // "first", then 80 cells in two rows
  EXPECT_EQ(h.history_text(1), letters(40));
  EXPECT_EQ(h.history_text(2), letters(80).substr(40));
  EXPECT_EQ(std::vector<bool>(s.primary_scrollback_wrapped.begin(), s.primary_scrollback_wrapped.end()),
            (std::vector<bool>{false, true, true}));
  EXPECT_EQ(h.screen_text(), letters(100).substr(80) + "|x|y");  // grid rows are cut, not re-wrapped
  EXPECT_EQ(s.primary.col, 39);
  EXPECT_EQ(s.primary.row, 2);
  expect_sound(s);
}

TEST(Reflow, HistoryIsTrimmedToItsLimit) {
  // The same output with a roomy history is the reference: a limited history must hold its newest
  // rows and count every other one as discarded.
  const auto fill = [](Harness& h, bool keep_screen, std::uint64_t limit) {
    h.screen().keep_screen_on_resize = keep_screen;
    set_scrollback_limit(h.screen(), limit);
    for (int i = 0; i < 9; ++i) h.feed(letters(static_cast<std::size_t>(10 + i * 4)) + "\r\n");
  };
  for (const bool keep_screen : {false, true}) {
    for (const std::size_t extra : {0u, 2u, 5u, 11u}) {
      Harness reference(20, 4);
      fill(reference, keep_screen, 1000);
      const std::size_t before = reference.screen().primary_scrollback.size();
      Harness limited(20, 4);
      fill(limited, keep_screen, before + extra);
      ASSERT_EQ(limited.screen().scrollback_discarded_total, 0u);
      reflow_screen(reference.screen(), 7, 3);
      reflow_screen(limited.screen(), 7, 3);
      expect_sound(limited.screen());
      const auto& full = reference.screen().primary_scrollback;
      const auto& kept = limited.screen().primary_scrollback;
      ASSERT_GT(full.size(), before + extra);
      ASSERT_EQ(kept.size(), before + extra);
      for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i], full[full.size() - kept.size() + i]);
        EXPECT_EQ(limited.screen().primary_scrollback_wrapped[i],
                  reference.screen().primary_scrollback_wrapped[full.size() - kept.size() + i]);
      }
      EXPECT_EQ(limited.screen().scrollback_discarded_total, full.size() - kept.size());
      EXPECT_EQ(limited.screen_text(), reference.screen_text());
    }
  }
}

TEST(Reflow, RoundTripKeepsTextAndCursor) {
  Harness h(80, 24);
  for (int i = 0; i < 60; ++i) {
    h.feed("line " + std::to_string(i) + " " + letters(static_cast<std::size_t>(i * 7 % 150)) + "\r\n");
  }
  h.feed("\xE4\xB8\xAD\xE6\x96\x87 wide " + letters(90) + " tail");
  const std::vector<std::string> before = logical_lines(h.screen());
  const std::uint16_t row = h.screen().primary.row;
  const std::uint16_t col = h.screen().primary.col;
  reflow_screen(h.screen(), 40, 24);
  expect_sound(h.screen());
  EXPECT_EQ(logical_lines(h.screen()), before);
  reflow_screen(h.screen(), 80, 24);
  expect_sound(h.screen());
  EXPECT_EQ(logical_lines(h.screen()), before);
  EXPECT_EQ(h.screen().primary.row, row);
  EXPECT_EQ(h.screen().primary.col, col);
}

TEST(Reflow, EveryWidthKeepsTheTextAndTheInvariants) {
  for (const bool keep_screen : {false, true}) {
    for (std::uint16_t width = 1; width <= 17; ++width) {
      Harness h(12, 6);
      h.screen().keep_screen_on_resize = keep_screen;
      for (int i = 0; i < 9; ++i) {
        h.feed(letters(static_cast<std::size_t>(i * 5)) + "\xE4\xB8\xAD\x1b[42m x\x1b[0m" +
               std::to_string(i) + "\r\n");
      }
      const std::vector<std::string> before = logical_lines(h.screen());
      for (const std::uint16_t w : {width, std::uint16_t{12}}) {
        reflow_screen(h.screen(), w, 6);
        expect_sound(h.screen());
        if (!keep_screen) {
          EXPECT_EQ(logical_lines(h.screen()), before) << "width " << width;
        }
      }
    }
  }
}

TEST(ReflowView, NotScrolledOrPlainTerminalsKeepTheView) {
  Harness h(20, 3);
  for (int i = 0; i < 10; ++i) h.feed(letters(5) + "\r\n");
  EXPECT_EQ(resize_screen_keeping_view(h.screen(), 10, 3, {4, 0}), (HistoryView{4, 0}));
  const std::size_t length = h.screen().primary_scrollback.size();
  EXPECT_EQ(resize_screen_keeping_view(h.screen(), 20, 3, {4, 1000}),
            (HistoryView{0, static_cast<std::uint32_t>(h.screen().primary_scrollback.size())}));
  EXPECT_GE(h.screen().primary_scrollback.size(), length);
}

TEST(ReflowView, RoundTripKeepsTheTopLine) {
  Harness h(80, 5);
  h.screen().keep_screen_on_resize = true;
  for (int i = 0; i < 30; ++i) h.feed("entry " + std::to_string(i) + " " + letters(120) + "\r\n");
  const TerminalScreen& s = h.screen();
  // The view's top row is the second row of entry 20's line, column 10 within it.
  const std::size_t top_row = 2 * 20 + 1;
  const HistoryView start{10, static_cast<std::uint32_t>(s.primary_scrollback.size() - top_row)};
  const std::string anchored = h.history_text(top_row).substr(10, 5);

  const HistoryView narrow = resize_screen_keeping_view(h.screen(), 40, 5, start);
  const std::size_t narrow_top = s.primary_scrollback.size() - narrow.scroll_offset;
  EXPECT_EQ(h.history_text(narrow_top).substr(narrow.anchor_column, 5), anchored);
  expect_sound(s);

  const HistoryView back = resize_screen_keeping_view(h.screen(), 80, 5, narrow);
  EXPECT_EQ(back, start);
  expect_sound(s);
}

TEST(ReflowView, AnchorTrimmedAwayGoesToTheTop) {
  Harness h(40, 3);
  h.screen().keep_screen_on_resize = true;
  for (int i = 0; i < 12; ++i) h.feed(letters(40) + "\r\n");  // full rows: each line is one row
  set_scrollback_limit(h.screen(), 12);
  const std::uint32_t length = static_cast<std::uint32_t>(h.screen().primary_scrollback.size());
  const HistoryView view = resize_screen_keeping_view(h.screen(), 20, 3, {3, length});  // the oldest row
  EXPECT_EQ(h.screen().primary_scrollback.size(), 12u);
  EXPECT_EQ(view, (HistoryView{0, 12}));
}

// A pane squeezed to one column for a moment (a layout passing through zero width) and given its
// width back shows its wide characters two columns wide again, in the history and on the screen.
TEST(Reflow, OneColumnAndBackGivesWideCharactersTheirTwoColumnsAgain) {
  struct Case {
    const char* name;
    bool keep_screen;
    std::uint16_t narrow_rows;
    int lines_pushed_to_history;
  };
  const Case cases[] = {
      {"whole text, on the screen", false, 30, 0},
      {"whole text, through the history", false, 2, 0},
      {"history only", true, 6, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(40, 8);
    h.screen().keep_screen_on_resize = c.keep_screen;
    h.feed(
        "first\r\n\xE4\xB8\xAD\xE5\xAD\x97 end\r\n"
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9 family\r\n"
        "\x1b]8;;http://example.org\x1b\\\xE6\x97\xA5\xE6\x9C\xAC\x1b]8;;\x1b\\ link\r\n"
        "\x1b[41mred \xE8\xAA\x9E\x1b[0m\r\n$ \xE5\xAD\x97x\x1b[D");  // the cursor on the x
    for (int i = 0; i < c.lines_pushed_to_history; ++i) h.feed("\r\n");
    const std::vector<std::string> before = logical_lines(h.screen(), true);
    const std::uint16_t row = h.screen().primary.row;
    const std::uint16_t col = h.screen().primary.col;

    reflow_screen(h.screen(), 1, c.narrow_rows);
    expect_sound(h.screen());
    // A change of height alone at one column keeps them known as narrowed.
    reflow_screen(h.screen(), 1, static_cast<std::uint16_t>(c.narrow_rows + 1));
    reflow_screen(h.screen(), 40, 8);
    expect_sound(h.screen());
    EXPECT_EQ(logical_lines(h.screen(), true), before);
    EXPECT_FALSE(h.screen().wide_narrowed_by_reflow);
    if (!c.keep_screen) {
      EXPECT_EQ(h.screen().primary.row, row);
      EXPECT_EQ(h.screen().primary.col, col);
    }
  }
}

// A character written narrow on purpose stays narrow through re-wraps: only what a one-column
// re-wrap narrowed is widened.
TEST(Reflow, ANarrowCellOfAWideCharacterWrittenAtOneColumnIsLeftAsItIs) {
  Harness h(1, 4);
  h.feed("\xE4\xB8\xAD");
  ASSERT_EQ(h.grid().at(0, 0).width, 1);
  reflow_screen(h.screen(), 10, 4);
  EXPECT_EQ(h.screen().primary.at(0, 0).width, 1);
  expect_sound(h.screen());
}

// A wide grid of blank rows narrowed to one column becomes a row per line: the history holds room
// for about that many rows, not for every cell of the old grid split into a row of its own.
TEST(Reflow, NarrowingAWideGridHoldsRoomOnlyForTheRowsItMakes) {
  Harness h(1024, 1024);
  h.feed("hello\x1b[1024;1H");
  reflow_screen(h.screen(), 1, 1);
  const HistoryRows& history = h.screen().primary_scrollback;
  EXPECT_GE(history.size(), 1000u);
  EXPECT_LE(history.capacity(), 4 * history.size() + 1024);
  EXPECT_TRUE(screen_invariant_violations(h.screen()).empty());
}

}  // namespace
}  // namespace velbrin::vt

namespace velbrin::vt {
namespace {

// Random child output: text, wide characters, colours, line ends, cursor moves and erases.
std::string random_output(std::mt19937& rng, std::size_t pieces) {
  static const std::vector<std::string> kPieces = {
      "abc",       "hello world ", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\r\n",
      "\n",        "\r",           "\t",           "\x1b[31m",         "\x1b[42m",
      "\x1b[0m",   "\x1b[2K",      "\x1b[J",       "\x1b[H",           "\x1b[5;3H",
      "\x1b[A",    "\x1b[10C",     "\x1b[?7l",     "\x1b[?7h",         " ",
      "\x1b[2;4r", "\x1b[r",       "\x1b[L",       "\x1b[M",           "\x1b[3P",
      "\x1b[2@",   "\x1bM",        "\x1b[S",       "\x1b[T",           "x"};
  std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
  std::string out;
  for (std::size_t i = 0; i < pieces; ++i) out += kPieces[pick(rng)];
  return out;
}

TEST(ReflowProperty, RandomScreensStaySoundThroughResizes) {
  std::mt19937 rng(20261217);
  std::uniform_int_distribution<int> size(0, 14);
  for (int round = 0; round < 300; ++round) {
    Harness h(static_cast<std::uint16_t>(1 + size(rng)), static_cast<std::uint16_t>(1 + size(rng) / 2));
    h.screen().keep_screen_on_resize = round % 3 == 0;
    set_scrollback_limit(h.screen(), static_cast<std::uint64_t>(size(rng) * 3));
    for (int step = 0; step < 6; ++step) {
      h.feed(random_output(rng, 40));
      const auto cols = static_cast<std::uint16_t>(size(rng));
      const auto rows = static_cast<std::uint16_t>(size(rng) / 2);
      if (step % 2 == 0) {
        reflow_screen(h.screen(), cols, rows);
      } else {
        const auto offset = static_cast<std::uint32_t>(size(rng));
        const HistoryView view = resize_screen_keeping_view(h.screen(), cols, rows,
                                                            {static_cast<std::uint64_t>(size(rng)), offset});
        EXPECT_LE(view.scroll_offset,
                  std::max(h.screen().primary_scrollback.size(), h.screen().alternate_scrollback.size()));
      }
      expect_sound(h.screen());
      if (HasFailure()) return;
    }
  }
}

// A history of a few rows keeps the newest rows that an unbounded one keeps, and the grid comes out
// the same: the rows a re-wrap lets go early (a wide grid narrowed to a column makes a row per
// cell) are only ever rows that the history would have dropped.
TEST(ReflowProperty, ABoundedHistoryKeepsTheNewestRowsOfAnUnboundedOne) {
  std::mt19937 rng(20270102);
  std::uniform_int_distribution<int> size(1, 14);
  for (int round = 0; round < 400; ++round) {
    const auto cols = static_cast<std::uint16_t>(size(rng));
    const auto rows = static_cast<std::uint16_t>(1 + size(rng) / 3);
    const std::string output = random_output(rng, 60);
    const auto new_cols = static_cast<std::uint16_t>(round % 4 == 0 ? 1 : size(rng));
    const auto new_rows = static_cast<std::uint16_t>(1 + size(rng) / 3);
    const auto limit = static_cast<std::uint64_t>(size(rng) % 6);
    if (new_cols == cols && new_rows == rows) continue;  // nothing to re-wrap, nothing trimmed
    Harness bounded(cols, rows);
    Harness unbounded(cols, rows);
    for (Harness* h : {&bounded, &unbounded}) {
      h->screen().scrollback_limit = 1000;
      h->feed(output);
    }
    bounded.screen().scrollback_limit = limit;
    reflow_screen(bounded.screen(), new_cols, new_rows);
    reflow_screen(unbounded.screen(), new_cols, new_rows);
    const auto kept = all_rows(bounded.screen());
    const auto all = all_rows(unbounded.screen());
    ASSERT_LE(kept.size(), all.size());
    const std::vector<Row> newest(all.end() - static_cast<std::ptrdiff_t>(kept.size()), all.end());
    EXPECT_EQ(kept, newest) << "round " << round << ": " << cols << "x" << rows << " -> " << new_cols << "x"
                            << new_rows << ", limit " << limit;
    EXPECT_EQ(bounded.screen().primary_scrollback.size(),
              std::min<std::size_t>(limit, unbounded.screen().primary_scrollback.size()));
    EXPECT_EQ(bounded.screen().scrollback_discarded_total + bounded.screen().primary_scrollback.size(),
              unbounded.screen().scrollback_discarded_total + unbounded.screen().primary_scrollback.size());
    EXPECT_EQ(bounded.grid().row, unbounded.grid().row);
    EXPECT_EQ(bounded.grid().col, unbounded.grid().col);
    expect_sound(bounded.screen());
    if (HasFailure()) return;
  }
}

// A full history narrowed (its lines cut in two) and widened back, as a split opened and closed
// beside its pane does, holds room for about the rows it keeps: a ring regrown in a re-wrap would
// keep twice the room, every slot of it a row.
TEST(Reflow, AFullHistoryNarrowedAndWidenedBackHoldsRoomForTheRowsItKeeps) {
  Harness h(120, 41);
  h.screen().scrollback_limit = 2000;
  std::string lines;
  for (int i = 0; i < 3000; ++i)
    lines += "\x1b[3" + std::to_string(i % 8) + "m" + std::to_string(100000 + i) +
             "\x1b[0m the quick brown fox \x1b[1mjumps\x1b[0m over the lazy dog, \x1b[4m" +
             std::to_string(7919 * i) + "\x1b[0m and more text to fill a line\r\n";
  h.feed(lines);
  const HistoryRows& history = h.screen().primary_scrollback;
  ASSERT_EQ(history.size(), 2000u);
  for (int round = 0; round < 3; ++round) {
    reflow_screen(h.screen(), 60, 41);
    EXPECT_LE(history.capacity(), history.size() + history.size() / 4) << "narrowed, round " << round;
    reflow_screen(h.screen(), 120, 41);
    EXPECT_LE(history.capacity(), history.size() + history.size() / 4) << "widened, round " << round;
  }
  // Each line's renditions were added one by one: no row keeps room for many more. A short list
  // may come with the room of a row before it, for up to four.
  std::size_t most_room = 0;
  for (const ScrollbackRow& row : history)
    most_room =
        std::max(most_room, row.runs.capacity() -
                                std::min(row.runs.capacity(), std::max<std::size_t>(row.runs.size(), 4)));
  EXPECT_EQ(most_room, 0u);
  EXPECT_TRUE(screen_invariant_violations(h.screen()).empty());
}

}  // namespace
}  // namespace velbrin::vt
