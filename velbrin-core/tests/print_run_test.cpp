#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "one_by_one.h"
#include "screen_check.h"
#include "vt/parser.h"
#include "vt/shared_screen.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::OneByOne;

std::vector<std::vector<Cell>> all_rows(const ScreenGrid& grid) {
  std::vector<std::vector<Cell>> rows;
  for (std::uint16_t r = 0; r < grid.rows; ++r) {
    const auto row = grid.row_cells(r);
    rows.emplace_back(row.begin(), row.end());
  }
  return rows;
}

void expect_same_screen(const TerminalScreen& a, const TerminalScreen& b) {
  for (const bool alternate : {false, true}) {
    const ScreenGrid& ga = alternate ? a.alternate : a.primary;
    const ScreenGrid& gb = alternate ? b.alternate : b.primary;
    EXPECT_EQ(all_rows(ga), all_rows(gb));
    EXPECT_EQ(ga.wrapped, gb.wrapped);
    EXPECT_EQ(ga.row, gb.row);
    EXPECT_EQ(ga.col, gb.col);
    EXPECT_EQ(ga.pending_wrap, gb.pending_wrap);
  }
  EXPECT_TRUE(same_history(a.primary_scrollback, b.primary_scrollback));
  EXPECT_EQ(ring_items(a.primary_scrollback_wrapped), ring_items(b.primary_scrollback_wrapped));
  EXPECT_EQ(a.last_printed, b.last_printed);
  EXPECT_EQ(a.change_counter, b.change_counter);
  EXPECT_EQ(ring_items(a.scroll_log), ring_items(b.scroll_log));
}

// Feeds `input` to both paths in two parts cut at `cut` and compares the screens.
void expect_same_when_cut(std::string_view input, std::size_t cut, std::uint16_t cols, std::uint16_t rows,
                          std::uint64_t history_limit) {
  auto batched = make_locked_screen(cols, rows);
  auto single = make_locked_screen(cols, rows);
  set_scrollback_limit(batched->screen, history_limit);
  set_scrollback_limit(single->screen, history_limit);
  VtParser<SharedScreen> fast(SharedScreen{batched});
  VtParser<OneByOne> slow(OneByOne{SharedScreen{single}});
  for (const std::string_view part : {input.substr(0, cut), input.substr(cut)}) {
    fast.advance(part);
    slow.advance(part);
  }
  expect_same_screen(batched->screen, single->screen);
}

TEST(PrintRuns, BatchedPrintingMatchesOneCharacterAtATime) {
  const std::vector<std::string> pieces = {"plain words ", "\r\n",
                                           "\x1b[31m",     "\x1b[?7l",
                                           "\x1b[?7h",     "\x1b(0lqk\x1b(B",
                                           "\xE4\xB8\xAD", "\xF0\x9F\x99\x82",
                                           "e\xCC\x81",    "\x1b[5D",
                                           "\x1b[2;5H",    "\x1b]8;;u\x07",
                                           "\x1b]8;;\x07", "\t",
                                           "\x1b[3@",      "\x1b[2P",
                                           "_~`",          std::string(37, 'x'),
                                           "\x1b[?1049h",  "\x1b[?1049l",
                                           "\x1b[3b",      "\xE2\x82",
                                           "\x1b[44m"};
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    const std::uint16_t cols = static_cast<std::uint16_t>(1 + random() % 13);
    const std::uint16_t rows = static_cast<std::uint16_t>(1 + random() % 6);
    std::string input;
    for (int i = 0; i < 300; ++i) input += pieces[random() % pieces.size()];

    auto batched = make_locked_screen(cols, rows);
    VtParser<SharedScreen> fast(SharedScreen{batched});
    fast.advance(input);
    auto single = make_locked_screen(cols, rows);
    VtParser<OneByOne> slow(OneByOne{SharedScreen{single}});
    slow.advance(input);
    SCOPED_TRACE(::testing::Message() << "round " << round << " size " << cols << "x" << rows);
    expect_same_screen(batched->screen, single->screen);
  }
}

// ASCII is written into cells four and eight at a time: runs of every length from every column,
// ended by what the cell writer must stop before (a wide character, line drawing the charset maps,
// a line end, the row's end), in the default pen and a coloured one, over rows scrolled into the
// history.
TEST(PrintRuns, AsciiRunsOfEveryLengthFromEveryColumnMatchOneCharacterAtATime) {
  const std::vector<std::string> stops = {"\xE4\xB8\xAD", "\x1b(0q\x1b(B", "\r\n", ""};
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
  for (const std::uint16_t cols : {std::uint16_t{9}, std::uint16_t{30}}) {
    for (std::uint16_t start = 0; start < cols; ++start) {
      for (std::size_t length = 0; length <= cols + 9u; ++length) {
        for (const std::string& stop : stops) {
          for (const std::string_view pen : {"", "\x1b[1;35m"}) {
            std::string input = std::string(pen) + "\x1b[" + std::to_string(start + 1) + "G";
            for (int line = 0; line < 3; ++line)
              input += letters.substr(0, length) + stop + letters.substr(line, 3) + "\r\n";
            SCOPED_TRACE(::testing::Message()
                         << cols << " columns from " << start << ", " << length << " letters, stop " << stop);
            expect_same_when_cut(input, input.size(), cols, 2, 5);
            if (HasFailure()) return;
          }
        }
      }
    }
  }
}

// A CR and an LF queued at one place are carried out as one line end; any other arrangement of
// them (apart, reversed, a rendition change between, after a full row's pending wrap, in a
// region, on the alternate screen, with no history kept) takes each alone. Cut at every byte,
// both must leave the screen, its history, scroll log and change count as one byte at a time.
TEST(PrintRuns, LineEndsQueuedWithTextMatchOneCharacterAtATime) {
  struct Case {
    std::string input;
    std::uint64_t history_limit;
  };
  const std::vector<Case> cases = {
      {"ab\r\ncd\r\nef\r\ngh\r\n", 10},
      {"ab\r\r\ncd\n\ref\rg\nh\n\n\r\n", 10},
      {"ab\r\x1b[31m\ncd\x1b[m\r\n\x1b[44m\r\nef", 10},
      {"abcdefg\r\nhijklmn\r\nopq\r\n\r\nrstuvwx\r\n", 10},
      {"\x1b[2;3r\x1b[3Hab\r\ncd\r\nef\r\n\x1b[r\r\ngh", 10},
      {"\x1b[?1049hab\r\ncd\r\nef\r\n\x1b[?1049l\r\n", 10},
      {"\x1b[?7labcdefghij\r\nkl\r\n\x1b[?7h", 10},
      {"ab\r\ncd\r\nef\r\ngh\r\n", 0},
  };
  for (const Case& c : cases) {
    for (std::size_t cut = 0; cut <= c.input.size(); ++cut) {
      SCOPED_TRACE(::testing::Message()
                   << "input " << ::testing::PrintToString(c.input) << " cut at " << cut);
      expect_same_when_cut(c.input, cut, 7, 3, c.history_limit);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace velbrin::vt
