#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "print_paths.h"
#include "vt/screen_text.h"

// Editing rows that hold wide characters, marks and several pens (deleting, inserting, erasing and
// repeating characters, autowrap on and off, on screens down to one column), as editors and shells
// do: the fast paths must leave what the general ones leave, and that must be what a terminal shows.

namespace velbrin::vt {
namespace {

using namespace testing;

struct EditCase {
  std::string name;
  std::uint16_t cols;
  std::string input;
  std::string first_row;     // what the top row shows afterwards
  bool first_row_continues;  // its text goes on in the row below (reflow and copy join them)
};
// Failures and test lists name the case, not its bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class RowEditCases : public ::testing::TestWithParam<EditCase> {};

TEST_P(RowEditCases, BothPathsShowWhatATerminalShows) {
  const EditCase& c = GetParam();
  FastSide fast(c.cols, 3);
  GeneralSide general(c.cols, 3);
  set_up_both(fast, general, [](TerminalScreen&) {});
  fast.feed(c.input);
  general.feed(c.input);
  expect_same_outcome(fast, general);
  EXPECT_EQ(screen_row_text(fast.shared->screen, 0), c.first_row);
  EXPECT_EQ(screen_row_text(general.shared->screen, 0), c.first_row);
  EXPECT_EQ(fast.shared->screen.active_grid().wrapped[0] != 0, c.first_row_continues);
  EXPECT_EQ(general.shared->screen.active_grid().wrapped[0] != 0, c.first_row_continues);
}

INSTANTIATE_TEST_SUITE_P(
    Minimal, RowEditCases,
    ::testing::Values(
        // Deleting from a wide character's right half takes that character and the next one's left half:
        // the first one's left half must not meet the right half moved in, in its pen or in another.
        EditCase{"delete_from_a_right_half_after_two_pens", 20, "\x1b[31m中\x1b[m中\x1b[2G\x1b[2P", "",
                 false},
        EditCase{"delete_from_a_right_half", 20, "中中x\x1b[2G\x1b[2P", "  x", false},
        // Without autowrap a wide character that does not fit is printed narrow in the last cell, and a
        // repeat repeats it, after a pen change too.
        EditCase{"repeat_a_wide_character_narrowed_at_the_margin", 7, "\x1b[?7labcdef中\x1b[b", "abcdef中",
                 false},
        EditCase{"repeat_a_wide_character_narrowed_after_a_pen_change", 7, "\x1b[?7labcdef\x1b[m中\x1b[b",
                 "abcdef中", false},
        EditCase{"repeat_a_wide_character_narrowed_after_a_wide_one", 4, "\x1b[?7l👍 \x1b[m文\x1b[4b", "👍 文",
                 false},
        // A row filled to its margin with autowrap on goes on in the row below.
        EditCase{"a_row_that_wraps_continues", 7, "abcdefgh", "abcdefg", true},
        // On one column the narrowed character starts the row: the row no longer continues the
        // character wrapped from it.
        EditCase{"narrowed_on_one_column_under_a_wrapped_row", 1, "文\x1b[?7l\x1bM中", "中", false},
        // A wide character that does not fit from the first column (a double-width row of three columns
        // shows one) starts its row afresh too: wrapping between side margins, the row does not continue.
        EditCase{"wrapped_from_the_first_column_between_margins", 3, "\x1b#6中\x1b[?69h\x1b[1;2s文", "",
                 false}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// The output as C escapes, for a failure to show bytes that can be fed again.
std::string escaped(std::string_view bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof(hex), "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// Short edits of a row: text of letters, spaces, wide characters, marks, emoji with skin tones and
// flag halves, a joiner; a few pens; moves along and across rows; deletes, inserts, erases and
// repeats of counts up to past the row's end; autowrap, insert mode and joining mode switched; side margins
// set and dropped, rows made double width and single again.
std::string random_edits(std::mt19937& random, int steps, std::uint16_t cols) {
  static const std::vector<std::string> kCharacters = {
      "a", "b", "c", " ", "中", "文", "👍", "\u0301", "é", "\U0001F3FD", "\U0001F1E9", "\u2764", "\uFE0F"};
  static const std::vector<std::string> kPens = {"\x1b[m", "\x1b[31m", "\x1b[1;44m"};
  static const std::vector<std::string> kOthers = {
      "\r",          "\r\n",        "\n",     "\b",        "\x1b[?7l", "\x1b[?7h",      "\x1b[C",
      "\x1b[D",      "\x1b[A",      "\x1b[H", "\x1b[2;1H", "\x1bM",    "\x1b[4h",       "\x1b[4l",
      "\x1b[?2027h", "\x1b[?2027l", "\u200D", "\x1b[K",    "\x1b[1K",  "\x1b(0q\x1b(B", "\x1b[?69h\x1b[1;2s",
      "\x1b[?69l",   "\x1b#6",      "\x1b#5"};
  std::string out;
  // Counts of a few cells most of the time, up to past the row's end otherwise.
  const auto count = [&] {
    const std::uint32_t most = random() % 2 == 0 ? 4u : cols + 2u;
    return std::to_string(random() % most);
  };
  for (int step = 0; step < steps; ++step) {
    switch (random() % 9) {
      case 0:
      case 1:
      case 2:
        // Coloured words: a pen, then a few characters.
        if (random() % 2 == 0) out += kPens[random() % kPens.size()];
        for (std::uint32_t n = 1 + random() % 5; n > 0; --n)
          out += kCharacters[random() % kCharacters.size()];
        break;
      case 3:
        out += "\x1b[" + count() + "G";
        break;
      case 4:
      case 5:
      case 6:
        // A delete, insert, erase or repeat, often right after a move to a column, as editors send them.
        if (random() % 2 == 0) out += "\x1b[" + count() + "G";
        out += "\x1b[" + count();
        out += "P@Xb"[random() % 4];
        break;
      default:
        out += kOthers[random() % kOthers.size()];
        break;
    }
  }
  return out;
}

// Each storage row's cells, by storage row: a scroll moves rows without changing them.
std::vector<std::vector<Cell>> storage_rows(const ScreenGrid& grid) {
  std::vector<std::vector<Cell>> rows(grid.rows);
  for (std::uint16_t r = 0; r < grid.rows; ++r) {
    const auto cells = grid.row_cells(r);
    rows[grid.row_map[r]].assign(cells.begin(), cells.end());
  }
  return rows;
}

// Random edits fed in chunks cut anywhere, against the same bytes one at a time: after every chunk each row
// the fast side changed is marked for repainting, and both screens, their change counts and the parsers are
// the same.
TEST(RowEdits, RandomEditsLeaveTheSameScreenOnBothPaths) {
  for (const std::uint16_t cols : {1, 2, 3, 4, 5, 20}) {
    std::mt19937 random(cols);
    for (int round = 0; round < 2000; ++round) {
      const std::string output = random_edits(random, 40, cols);
      SCOPED_TRACE(::testing::Message() << cols << " columns, output \"" << escaped(output) << "\"");
      FastSide fast(cols, 3);
      GeneralSide general(cols, 3);
      // Every other round starts without autowrap.
      set_up_both(fast, general, [&](TerminalScreen& s) {
        set_scrollback_limit(s, 10);
        s.autowrap = round % 2 == 0;
      });
      for (std::size_t at = 0; at < output.size();) {
        const std::size_t length = 1 + random() % 40;
        const std::string_view chunk = std::string_view(output).substr(at, length);
        const ScreenGrid& grid = fast.shared->screen.primary;
        const std::uint64_t seen = grid.damage.clock();
        const auto before = storage_rows(grid);
        feed_terminal_output(fast.terminal, as_bytes(chunk));
        general.feed(chunk);
        const auto after = storage_rows(grid);
        for (std::uint16_t storage = 0; storage < grid.rows; ++storage) {
          const bool changed =
              !std::equal(before[storage].begin(), before[storage].end(), after[storage].begin());
          ASSERT_TRUE(!changed || grid.damage.changed_since(storage, seen))
              << "storage row " << storage << " not damaged";
        }
        at += length;
        expect_same_outcome(fast, general);
        if (HasFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace velbrin::vt
