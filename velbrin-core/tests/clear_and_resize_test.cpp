// `clear` in a shell sends CSI H CSI 2J CSI 3J: the screen is blanked and CSI 3J erases the history.
// A pane resized afterwards (a split halves its width, a zoom-out widens it) must show the new
// prompt at its top and nothing of the old output, which stays in the history only when no CSI 3J
// erased it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_check.h"
#include "vt/reflow.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;

constexpr std::uint16_t kRows = 24;

// What `seq -s ' ' 1 400` prints: a line of 1492 characters.
std::string numbers_line() {
  std::string line;
  for (int i = 1; i <= 400; ++i) line += (i > 1 ? " " : "") + std::to_string(i);
  return line;
}

// Three such commands at 80 columns: 61 rows, of which the oldest 37 went to the history, its newest
// row in the middle of the second command's output.
std::string long_output() {
  std::string out;
  for (int i = 0; i < 3; ++i) out += "$ seq -s ' ' 1 400\r\n" + numbers_line() + "\r\n";
  return out + "$ clear\r\n";
}

// The active history's logical lines (rows joined through their wrap flags) without their spaces,
// which the cut of a row can move; a line still open at the newest row ends there.
std::vector<std::string> history_lines(Harness& h) {
  const TerminalScreen& screen = h.screen();
  const WrapFlags& flags = screen.primary_scrollback_wrapped;
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < screen.primary_scrollback.size(); ++i) {
    current += h.history_text(i);
    if (flags[i] && i + 1 < screen.primary_scrollback.size()) continue;
    std::erase(current, ' ');
    lines.push_back(std::move(current));
    current.clear();
  }
  return lines;
}

std::string prompt_over_blank_rows(std::uint16_t rows) {
  std::string text = "$";
  for (std::uint16_t r = 1; r < rows; ++r) text += '|';
  return text;
}

TEST(ReflowAfterClear, AResizedPaneShowsOnlyTheNewPromptAtItsTop) {
  struct Case {
    const char* name;
    std::string clear;
    std::uint16_t cols;
    std::uint16_t rows;
    bool history_erased;
  };
  const Case cases[] = {
      {"clear, then narrower", "\x1b[H\x1b[2J\x1b[3J", 40, kRows, true},
      {"clear, then wider", "\x1b[H\x1b[2J\x1b[3J", 120, kRows, true},
      {"clear, then zoomed out", "\x1b[H\x1b[2J\x1b[3J", 160, 48, true},
      {"clear, then taller only", "\x1b[H\x1b[2J\x1b[3J", 80, 60, true},
      {"clear without CSI 3J, then narrower", "\x1b[H\x1b[2J", 40, kRows, false},
      {"clear without CSI 3J, then wider", "\x1b[H\x1b[2J", 120, kRows, false},
      {"erase below from home, then narrower", "\x1b[H\x1b[J", 40, kRows, false},
      {"erase above from the last cell, then narrower", "\x1b[24;80H\x1b[1J\x1b[H", 40, kRows, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(80, kRows);
    h.feed(long_output());
    ASSERT_TRUE(h.screen().primary_scrollback_wrapped.back())
        << "the history's newest row continues on screen";
    const std::vector<std::string> old_history = history_lines(h);

    h.feed(c.clear + "$ ");
    // As a live pane is resized: the screen first, then the shell redraws its prompt.
    resize_screen_keeping_view(h.screen(), c.cols, c.rows, {});
    h.feed("\r$ \x1b[K");

    EXPECT_EQ(h.screen_text(), prompt_over_blank_rows(c.rows));
    EXPECT_EQ(h.grid().row, 0);
    EXPECT_EQ(h.grid().col, 2);
    EXPECT_EQ(history_lines(h), c.history_erased ? std::vector<std::string>{} : old_history);
    EXPECT_TRUE(screen_invariant_violations(h.screen()).empty());
  }
}

// CSI 3J erases the shown screen's history and nothing of its visible rows; the pane's view, which
// follows the evicted-lines counter, learns that the erased rows are gone.
TEST(ReflowAfterClear, EraseSavedLinesEmptiesTheHistoryAndKeepsTheScreen) {
  Harness h(10, 3);
  h.feed("one\r\ntwo\r\nthree\r\nfour\r\nfive");
  ASSERT_EQ(h.screen().primary_scrollback.size(), 2u);
  const std::string screen = h.screen_text();
  const auto evicted = h.screen().scrollback_discarded_total;
  const auto changes = h.screen().change_counter;

  h.feed("\x1b[3J");
  EXPECT_TRUE(h.screen().primary_scrollback.empty());
  EXPECT_TRUE(h.screen().primary_scrollback_wrapped.empty());
  EXPECT_EQ(h.screen_text(), screen);
  EXPECT_EQ(h.screen().scrollback_discarded_total, evicted + 2);
  EXPECT_GT(h.screen().change_counter, changes);
  EXPECT_TRUE(screen_invariant_violations(h.screen()).empty());

  // On the alternate screen it is that screen's own history that goes; the primary's stays.
  h.feed("\r\nsix\r\nseven\x1b[?1049h");
  ASSERT_EQ(h.screen().primary_scrollback.size(), 2u);
  h.feed("\x1b[3J");
  EXPECT_EQ(h.screen().primary_scrollback.size(), 2u);
}

// Only a top row blanked whole by an erase in display stops continuing the history's newest line:
// a program rewriting a row (EL) or the rows below the top leaves the line as it was.
TEST(ReflowAfterClear, OnlyAnEraseInDisplayOverTheTopRowEndsTheHistorysLine) {
  struct Case {
    const char* name;
    const char* erase;
    bool line_ended;
  };
  const Case cases[] = {
      {"all", "\x1b[2J", true},
      {"below, from home", "\x1b[H\x1b[J", true},
      {"above, from the top row's last cell", "\x1b[1;10H\x1b[1J", true},
      {"selective, all", "\x1b[?2J", true},
      {"below, from the second row", "\x1b[2;1H\x1b[J", false},
      {"above, short of the top row's last cell", "\x1b[1;9H\x1b[1J", false},
      {"the top row's line", "\x1b[H\x1b[2K", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(10, 3);
    h.feed("first\r\n" + std::string(35, 'x'));  // the 'x' line's first row goes to the history
    ASSERT_TRUE(h.screen().primary_scrollback_wrapped.back());
    h.feed(c.erase);
    EXPECT_EQ(h.screen().primary_scrollback_wrapped.back() == 0, c.line_ended);
  }
}

}  // namespace
}  // namespace velbrin::vt
