#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "print_paths.h"
#include "screen_check.h"
#include "testing/generated_vt_output.h"
#include "vt/output_feed.h"
#include "vt/parser_snapshot.h"
#include "vt/reflow.h"

// The same output fed through the fast paths and through the general ones must leave identical
// screens, histories and scroll logs.

namespace velbrin::vt {
namespace {

using namespace testing;

struct GeneratedCase {
  std::uint16_t cols;
  std::uint16_t rows;
  std::uint64_t history_limit;
  bool resizes;
};

std::string case_name(const GeneratedCase& c) {
  return std::to_string(c.cols) + "x" + std::to_string(c.rows) + (c.resizes ? "_resized" : "");
}
// Failures and test lists name the row, not its bytes.
void PrintTo(const GeneratedCase& c, std::ostream* os) { *os << case_name(c); }

class GeneratedOutput : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(GeneratedOutput, FastAndGeneralPathsLeaveTheSameScreen) {
  const GeneratedCase param = GetParam();
  std::mt19937 random(param.cols * 131 + param.rows);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    FastSide fast(param.cols, param.rows);
    GeneralSide general(param.cols, param.rows);
    set_up_both(fast, general, [&](TerminalScreen& s) { set_scrollback_limit(s, param.history_limit); });
    for (int segment = 0; segment < 4; ++segment) {
      const std::string output = testing_support::generated_vt_output(random, 120);
      fast.feed(output);
      general.feed(output);
      if (param.resizes) {
        const auto cols = static_cast<std::uint16_t>(1 + random() % 90);
        const auto rows = static_cast<std::uint16_t>(1 + random() % 30);
        reflow_screen(fast.shared->screen, cols, rows);
        reflow_screen(general.shared->screen, cols, rows);
        forget_extents(general.shared->screen);
      }
    }
    expect_same_screen(fast.shared->screen, general.shared->screen);
    EXPECT_EQ(fast.terminal.parser.parser_state(), general.parser.parser_state());
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GeneratedOutput,
                         ::testing::Values(GeneratedCase{80, 24, 1000, false}, GeneratedCase{13, 5, 7, false},
                                           GeneratedCase{120, 40, 50, true}, GeneratedCase{1, 1, 3, true},
                                           GeneratedCase{200, 3, 0, false}),
                         [](const ::testing::TestParamInfo<GeneratedCase>& info) {
                           return case_name(info.param);
                         });

// Output that prints into rows already holding text: runs of letters and spaces in a few pens
// (the default one among them), coloured words, moves along the row, erases of its parts, characters text
// cannot hold, wide pairs cut by later writes, links, insert mode, and line feeds that move the rows into the
// history.
std::string row_edit_output(std::mt19937& random, int steps, std::uint16_t cols) {
  static const std::vector<std::string> pieces = {
      "\x1b[m", "\x1b[1m", "\x1b[31m", "\x1b[4;42m", "\x1b[K", "\x1b[1K", "\x1b[2K", "\x1b[3X", "\r", "\r\n",
      "\n", "\b", "\x1b[4h", "\x1b[4l", "é", "中", "\x1b(0qx\x1b(B", "\x1b(0AB12lqqqqqqk\x1b(B",
      "\x1b]8;;u\x1b\\", "\x1b]8;;\x1b\\", "\x1b[2P", "\x1b[2@", "\t", "\x1b[?7l", "\x1b[?7h", "\x1bM",
      "\x1b[L",
      // Wide pairs under a link at the start of a new line, one cut by a letter
      // written over its right half.
      "\r\n\x1b]8;;u\x1b\\中中\x1b[3Dx\x1b]8;;\x1b\\",
      // Coloured words one after another, and a word's pen written back over the word before.
      "\x1b[35mab\x1b[36mcd\x1b[35mef\x1b[m", "\x1b[33mab\x1b[34mcd\x1b[3Dx\x1b[m"};
  std::string out;
  for (int step = 0; step < steps; ++step) {
    switch (random() % 3) {
      case 0:
        out += "\x1b[" + std::to_string(1 + random() % (cols + 1u)) + "G";
        break;
      case 1:
        for (std::uint32_t n = 1 + random() % 14; n > 0; --n)
          out += random() % 4 == 0 ? ' ' : 'a' + random() % 3;
        break;
      default:
        out += pieces[random() % pieces.size()];
        break;
    }
  }
  return out;
}

// Rows stored in the history from what printing recorded of them (plain text, ASCII in runs of
// renditions) against rows the general path compacts cell by cell: same stored form, row for row.
TEST(PlainRows, RowsStoredFromPrintingEqualTheGeneralCompaction) {
  std::mt19937 random(29);
  for (const std::uint16_t cols : {std::uint16_t{1}, std::uint16_t{7}, std::uint16_t{30}}) {
    for (int round = 0; round < 40; ++round) {
      SCOPED_TRACE(::testing::Message() << cols << " columns, round " << round);
      FastSide fast(cols, 3);
      GeneralSide general(cols, 3);
      set_up_both(fast, general, [](TerminalScreen& s) { set_scrollback_limit(s, 40); });
      const std::string output = row_edit_output(random, 300, cols);
      fast.feed(output);
      general.feed(output);
      expect_same_screen(fast.shared->screen, general.shared->screen);
      if (HasFailure()) return;
    }
  }
}

// The newest `limit` rows of `all` (and their wrap flags).
void expect_newest_rows(const HistoryRows& kept, const WrapFlags& kept_flags, const HistoryRows& all,
                        const WrapFlags& all_flags, std::size_t limit, const char* name) {
  const std::size_t first = all.size() > limit ? all.size() - limit : 0;
  ASSERT_EQ(kept.size(), all.size() - first) << name;
  ASSERT_EQ(kept_flags.size(), kept.size()) << name;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_TRUE(same_bytes(expand_row(kept[i]), expand_row(all[first + i]))) << name << " row " << i;
    EXPECT_EQ(kept_flags[i], all_flags[first + i]) << name << " row " << i;
  }
}

// A history at its limit turns over in place (the oldest row object written with the newest row):
// what it holds must be exactly the newest rows of a history that never dropped one.
TEST(HistoryLimit, AFullHistoryHoldsTheNewestRowsOfAnUnlimitedOne) {
  std::mt19937 random(17);
  for (const std::uint64_t limit : {1u, 7u, 64u}) {
    SCOPED_TRACE(::testing::Message() << "limit " << limit);
    FastSide kept(40, 6);
    FastSide all(40, 6);
    set_scrollback_limit(kept.shared->screen, limit);
    set_scrollback_limit(all.shared->screen, 1u << 30);
    for (int segment = 0; segment < 40; ++segment) {
      // Resets are frequent in generated output: numbered lines under a full-height region fill the history
      // between them.
      std::string output = testing_support::generated_vt_output(random, 120);
      output += "\x1b[r";
      for (int line = 0; line < 100; ++line)
        output += "\x1b[3" + std::to_string(line % 8) + "m" + std::to_string(segment * 1000 + line) +
                  "\x1b[m tail\r\n";
      kept.feed(output);
      all.feed(output);
      const TerminalScreen& a = kept.shared->screen;
      const TerminalScreen& b = all.shared->screen;
      expect_newest_rows(a.primary_scrollback, a.primary_scrollback_wrapped, b.primary_scrollback,
                         b.primary_scrollback_wrapped, limit, "primary");
      expect_newest_rows(a.alternate_scrollback, a.alternate_scrollback_wrapped, b.alternate_scrollback,
                         b.alternate_scrollback_wrapped, limit, "alternate");
      EXPECT_EQ(a.scrollback_pushed_total, b.scrollback_pushed_total);
      if (HasFailure()) return;
    }
    EXPECT_GT(kept.shared->screen.scrollback_discarded_total, 10 * limit) << "the history never turned over";
  }
}

// Runs of one cursor motion, most of them unable to move the cursor after the first (tab forward
// at the last column, left at the first, a fixed position), between changes of what a motion
// depends on (origin mode, region, autowrap, tab stops, a pending wrap, the alternate screen):
// passing over the copies that would change nothing leaves the screen, its change count and the
// parser exactly as dispatching each of them.
TEST(RepeatedMotions, PassingOverSettledCopiesLeavesTheSameScreen) {
  const std::vector<std::string> motions = {
      "\x1b[65535I", "\x1b[I",  "\x1b[Z",      "\x1b[D",   "\x1b[3C",  "\x1b[A",     "\x1b[2B",
      "\x1b[1;1H",   "\x1b[H",  "\x1b[99;99H", "\x1b[5G",  "\x1b[d",   "\x1b[2e",    "\x1b[E",
      "\x1b[F",      "\x1b[4a", "\x1b[3;7f",   "\x1b[20`", "\x1b[?5A", "\x1b[1;2;3H"};
  const std::vector<std::string> others = {"text",        std::string(150, 'x'),
                                           "\r\n",        "\x1b[?6h",
                                           "\x1b[?6l",    "\x1b[2;4r",
                                           "\x1b[r",      "\x1b[?7l",
                                           "\x1b[?7h",    "\x1bH",
                                           "\x1b[3g",     "\x1b[?1049h",
                                           "\x1b[?1049l", "\x1b[?25l",
                                           "\x1b[?25h",   "\xE4\xB8\xAD"};
  std::mt19937 random(23);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    FastSide fast(30, 6);
    GeneralSide general(30, 6);
    set_up_both(fast, general, [](TerminalScreen&) {});
    std::string output;
    for (int piece = 0; piece < 80; ++piece) {
      if (random() % 2 == 0) {
        output += others[random() % others.size()];
        continue;
      }
      const std::string& motion = motions[random() % motions.size()];
      for (unsigned copies = 1 + random() % 8; copies > 0; --copies) output += motion;
    }
    fast.feed(output);
    general.feed(output);
    expect_same_outcome(fast, general);
    if (HasFailure()) return;
  }
}

// Long runs of one motion that cannot move the cursor (hundreds of copies, more than one block
// the parser compares at once), ended by a copy that differs in one byte, by another motion, by
// text or by the end of the input, fed in chunks cut anywhere (inside a copy too): the screen,
// its change count and the parser come out as dispatching every copy one byte at a time.
TEST(RepeatedMotions, LongRunsOfCopiesLeaveTheSameScreenWhereverTheInputIsCut) {
  struct Run {
    std::string motion;
    std::string near_copy;  // the motion with one byte changed
  };
  const std::vector<Run> runs = {{"\x1b[65535I", "\x1b[65534I"},
                                 {"\x1b[D", "\x1b[C"},
                                 {"\x1b[99;99H", "\x1b[99;98H"},
                                 {"\x1b[1;2;3;4;5;6;7H", "\x1b[1;2;3;4;5;6;8H"}};
  const std::vector<std::string> ends = {"", "text", "\x1b[2G", "\r\n"};
  std::mt19937 random(53);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    FastSide fast(30, 6);
    GeneralSide general(30, 6);
    set_up_both(fast, general, [](TerminalScreen&) {});
    std::string output;
    for (int piece = 0; piece < 6; ++piece) {
      const Run& run = runs[random() % runs.size()];
      for (unsigned copies = 1 + random() % 300; copies > 0; --copies) output += run.motion;
      output += random() % 2 == 0 ? run.near_copy : ends[random() % ends.size()];
    }
    for (std::size_t at = 0; at < output.size();) {
      const std::size_t length = 1 + random() % 700;
      const std::string_view chunk = std::string_view(output).substr(at, length);
      feed_terminal_output(fast.terminal, as_bytes(chunk));
      general.feed(chunk);
      at += length;
    }
    expect_same_outcome(fast, general);
    if (HasFailure()) return;
  }
}

// The damage clocks of both grids, and which logical rows of each changed since them.
using DamageClocks = std::array<std::uint64_t, 2>;
DamageClocks damage_clocks(const TerminalScreen& screen) {
  return {screen.primary.damage.clock(), screen.alternate.damage.clock()};
}
std::vector<bool> changed_rows(const TerminalScreen& screen, const DamageClocks& seen) {
  std::vector<bool> changed;
  for (const bool alternate : {false, true}) {
    const ScreenGrid& grid = alternate ? screen.alternate : screen.primary;
    for (std::uint16_t r = 0; r < grid.rows; ++r)
      changed.push_back(grid.damage.changed_since(grid.row_map[r], seen[alternate ? 1 : 0]));
  }
  return changed;
}

// `output` cut in two at every byte, fed to a fast and a general side of `cols` x `rows` with a
// history of `history_limit` rows: the rows each part damages, the parser after each part, the
// screen (after each part, or at the end), the change count and the parser state come out the same.
void expect_same_wherever_cut(std::string_view output, std::uint16_t cols, std::uint16_t rows,
                              std::size_t history_limit, bool screen_after_each_part = false) {
  for (std::size_t cut = 0; cut <= output.size(); ++cut) {
    SCOPED_TRACE(::testing::Message() << "cut at " << cut);
    FastSide fast(cols, rows);
    GeneralSide general(cols, rows);
    set_up_both(fast, general, [&](TerminalScreen& s) { set_scrollback_limit(s, history_limit); });
    for (const std::string_view part : {output.substr(0, cut), output.substr(cut)}) {
      const DamageClocks fast_seen = damage_clocks(fast.shared->screen);
      const DamageClocks general_seen = damage_clocks(general.shared->screen);
      feed_terminal_output(fast.terminal, as_bytes(part));
      general.feed(part);
      ASSERT_EQ(changed_rows(fast.shared->screen, fast_seen),
                changed_rows(general.shared->screen, general_seen));
      EXPECT_EQ(parser_snapshot(fast.terminal.parser.parser_state()),
                parser_snapshot(general.parser.parser_state()));
      if (screen_after_each_part) expect_same_screen(fast.shared->screen, general.shared->screen);
    }
    if (!screen_after_each_part) expect_same_screen(fast.shared->screen, general.shared->screen);
    EXPECT_EQ(fast.shared->screen.change_counter, general.shared->screen.change_counter);
    EXPECT_EQ(fast.terminal.parser.parser_state(), general.parser.parser_state());
    if (::testing::Test::HasFailure()) return;
  }
}

// Coloured words: rendition changes the parser queues with the text (digits and semicolons),
// others it dispatches (colon forms, private markers, intermediates, cut sequences), with
// printing that wraps, inserts, maps line drawing, breaks wide pairs and fills more than one
// batch of text or of queued changes. Fed in chunks cut anywhere, they must leave the screen, its
// pen, its change count, the rows each chunk damaged and the parser as one byte at a time does.
TEST(QueuedChanges, TextWithRenditionChangesLeavesTheSameScreen) {
  const std::vector<std::string> renditions = {"\x1b[m",
                                               "\x1b[0m",
                                               "\x1b[;m",
                                               "\x1b[1;31m",
                                               "\x1b[38;5;208m",
                                               "\x1b[48;2;1;2;3m",
                                               "\x1b[7;27;9m",
                                               "\x1b[22;39;49m",
                                               "\x1b[38;5m",
                                               "\x1b[99999;4m",
                                               "\x1b[38:2::9:8:7m",
                                               "\x1b[4:3m",
                                               "\x1b[>4;2m",
                                               "\x1b[?1m",
                                               "\x1b[1$m",
                                               "\x1b[1;2;3;4;5;6;7;8;9;21;22;23;24;25;27;28;29;30m"};
  const std::vector<std::string> text = {"word",
                                         " ",
                                         "x",
                                         "\r\n",
                                         "\x1b[4h",
                                         "\x1b[4l",
                                         "\x1b(0q\x1b(B",
                                         "\x1b(0AB12lqqqqqqk\x1b(B",
                                         "\xE4\xB8\xAD",
                                         "\x1b[?7l",
                                         "\x1b[?7h",
                                         "\x1b[2D",
                                         std::string(70, 'z')};
  std::mt19937 random(29);
  for (int round = 0; round < 80; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    FastSide fast(23, 5);
    GeneralSide general(23, 5);
    set_up_both(fast, general, [](TerminalScreen&) {});
    std::string output;
    for (int piece = 0; piece < 400; ++piece) {
      const auto& pieces = random() % 2 == 0 ? renditions : text;
      output += pieces[random() % pieces.size()];
    }
    for (std::size_t at = 0; at < output.size();) {
      const std::size_t length = 1 + random() % (random() % 4 == 0 ? 9 : 700);
      const DamageClocks fast_seen = damage_clocks(fast.shared->screen);
      const DamageClocks general_seen = damage_clocks(general.shared->screen);
      const std::string_view chunk = std::string_view(output).substr(at, length);
      feed_terminal_output(fast.terminal, as_bytes(chunk));
      general.feed(chunk);
      // Rows written in one span with all their colour changes are damaged as printed one by one.
      ASSERT_EQ(changed_rows(fast.shared->screen, fast_seen),
                changed_rows(general.shared->screen, general_seen))
          << "after byte " << at + length;
      at += length;
    }
    expect_same_outcome(fast, general);
    if (HasFailure()) return;
  }
}

// Line breaks the parser queues with the text (CR and LF in the ground state) against the same
// bytes executed one at a time: after text, after rendition changes, alone, many in a row (more
// than one queue's worth), in a scroll region, on the alternate screen, around wrapping text and
// wide characters. The input is cut in two at every byte: the screen, its history and wrap flags,
// the pen, the rows each part damaged, the change count and the parser must come out the same.
TEST(QueuedChanges, LineBreaksAmongTextLeaveTheSameScreenWhereverTheInputIsCut) {
  const std::vector<std::string> pieces = {"ab",
                                           "\r\n",
                                           "\n",
                                           "\r",
                                           "\x1b[31m\r\n",
                                           "\x1b[m",
                                           "\x1b[1;44m",
                                           "\xC3\xA9",
                                           "\xE4\xB8\xAD",
                                           "\x1b[2;4r",
                                           "\x1b[r",
                                           "\x1b[?1049h",
                                           "\x1b[?1049l",
                                           "\x1b[?7l",
                                           "\x1b[?7h",
                                           "\x1b[3G",
                                           std::string(30, 'w')};
  std::mt19937 random(31);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    std::string output;
    for (int piece = 0; piece < 40; ++piece) output += pieces[random() % pieces.size()];
    for (int n = 0; n < 70; ++n) output += random() % 2 == 0 ? "\r\n" : "\n";
    output += "tail\x1b[32m\n\rend";
    expect_same_wherever_cut(output, 17, 5, 9);
    if (HasFailure()) return;
  }
}

// A line feed inside printed text leaves the blanking of the row it scrolls in to the text
// written next, which blanks only the old cells it does not cover. Rows of every length (full
// ones, wide pairs at their ends) scrolled back in under shorter text, text after a gap, line
// feeds without a carriage return, rows of another pen, characters the general way prints, in a
// region and on screens of one row: cut in two at every byte, the screen, its history, the rows
// each part damaged and the parser must come out as one byte at a time.
TEST(QueuedChanges, RowsScrolledInUnderShorterTextLeaveTheSameScreenWhereverTheInputIsCut) {
  const std::vector<std::string> pieces = {std::string(17, 'x'),
                                           std::string(9, 'y'),
                                           "ab",
                                           " ",
                                           "\r\n",
                                           "\r\n",
                                           "\r\n",
                                           "\n",
                                           "\nab",
                                           "\r",
                                           "\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD",
                                           "a\xE4\xB8\xAD",
                                           "\xC3\xA9",
                                           "\x1b(0qq\x1b(B",
                                           "\x1b[44m",
                                           "\x1b[m",
                                           "\x1b[4h",
                                           "\x1b[4l",
                                           "\x1b[2;4r",
                                           "\x1b[r",
                                           "\x1b[?7l",
                                           "\x1b[?7h",
                                           "\x1b[5G",
                                           "\x1b[K"};
  struct Size {
    std::uint16_t cols;
    std::uint16_t rows;
  };
  std::mt19937 random(37);
  for (const Size size : {Size{17, 5}, Size{3, 1}, Size{1, 2}}) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(::testing::Message() << size.cols << "x" << size.rows << " round " << round);
      // Rows full of old text first, so that every row scrolled in has some.
      std::string output;
      for (int line = 0; line <= size.rows; ++line) output += std::string(size.cols, 'o') + "\r\n";
      for (int piece = 0; piece < 90; ++piece) output += pieces[random() % pieces.size()];
      expect_same_wherever_cut(output, size.cols, size.rows, 100, /*screen_after_each_part=*/true);
      if (HasFailure()) return;
    }
  }
}

// The first `rows` logical rows of a grid, their wrap flags, and which of them changed since
// the clock value `seen`.
struct TopRows {
  std::vector<Cell> cells;
  std::vector<std::uint8_t> wrapped;
  std::vector<bool> changed;
};
TopRows top_rows(const ScreenGrid& grid, std::uint16_t rows, std::uint64_t seen) {
  TopRows top;
  for (std::uint16_t r = 0; r < rows; ++r) {
    const auto row = grid.row_cells(r);
    top.cells.insert(top.cells.end(), row.begin(), row.end());
    top.wrapped.push_back(grid.wrapped[r]);
    top.changed.push_back(grid.damage.changed_since(grid.row_map[r], seen));
  }
  return top;
}

// A scroll of the whole screen slides its row window; the same scroll of a region that stops one
// row short of the screen's bottom rotates the rows instead. Output that keeps the cursor inside
// the region (text, wrapping, line breaks, colours, scrolls and deleted lines by several rows,
// reverse index at the top, wide pairs), long enough to slide the window past the end of its
// storage many times, cut in two at every byte: the rows, their wrap flags and damage, the
// history, the scroll log and the cursor must come out the same on both screens.
TEST(WholeScreenScroll, SlidingTheRowWindowLeavesWhatARegionRotationLeaves) {
  const std::vector<std::string> pieces = {"ab",          "\r\n",    "\r\n",         "\n",
                                           "\x1b[31m",    "\x1b[m",  "\x1b[2S",      "\x1b[H\x1b[2M",
                                           "\x1b[H\x1bM", "\x1b[9B", "\xE4\xB8\xAD", std::string(13, 'w'),
                                           "\x1b[3T"};
  constexpr std::uint16_t kCols = 7;
  constexpr std::uint16_t kRows = 4;
  std::mt19937 random(43);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    std::string output;
    for (int piece = 0; piece < 80; ++piece) output += pieces[random() % pieces.size()];
    for (std::size_t cut = 0; cut <= output.size(); ++cut) {
      SCOPED_TRACE(::testing::Message() << "cut at " << cut);
      FastSide whole(kCols, kRows);
      FastSide region(kCols, kRows + 1);
      for (FastSide* side : {&whole, &region}) set_scrollback_limit(side->shared->screen, 30);
      region.feed("\x1b[1;" + std::to_string(kRows) + "r");
      for (const std::string_view part :
           {std::string_view(output).substr(0, cut), std::string_view(output).substr(cut)}) {
        const std::uint64_t whole_seen = whole.shared->screen.primary.damage.clock();
        const std::uint64_t region_seen = region.shared->screen.primary.damage.clock();
        whole.feed(part);
        region.feed(part);
        const TopRows a = top_rows(whole.shared->screen.primary, kRows, whole_seen);
        const TopRows b = top_rows(region.shared->screen.primary, kRows, region_seen);
        ASSERT_TRUE(same_bytes(a.cells, b.cells));
        ASSERT_EQ(a.wrapped, b.wrapped);
        ASSERT_EQ(a.changed, b.changed);
      }
      const TerminalScreen& a = whole.shared->screen;
      const TerminalScreen& b = region.shared->screen;
      expect_same_history(a.primary_scrollback, b.primary_scrollback, "history");
      EXPECT_EQ(ring_items(a.primary_scrollback_wrapped), ring_items(b.primary_scrollback_wrapped));
      EXPECT_EQ(ring_items(a.scroll_log), ring_items(b.scroll_log));
      EXPECT_EQ(a.primary.row, b.primary.row);
      EXPECT_EQ(a.primary.col, b.primary.col);
      EXPECT_EQ(a.primary.pending_wrap, b.primary.pending_wrap);
      const auto violations = screen_invariant_violations(a);
      EXPECT_TRUE(violations.empty()) << (violations.empty() ? "" : violations.front());
      if (HasFailure()) return;
    }
  }
}

// Long runs of text among line breaks and colour changes, more than one batch of text or one
// queue of changes between the parser's flushes, fed in chunks of every size up to a few
// batches: after each chunk the screen and its history come out as one byte at a time.
TEST(QueuedChanges, TextOverManyBatchesLeavesTheSameScreen) {
  std::mt19937 random(41);
  for (const std::uint16_t cols : {17, 80}) {
    SCOPED_TRACE(::testing::Message() << cols << " columns");
    FastSide fast(cols, 6);
    GeneralSide general(cols, 6);
    set_up_both(fast, general, [](TerminalScreen& s) { set_scrollback_limit(s, 500); });
    std::string output;
    while (output.size() < 40000) {
      for (std::uint32_t n = random() % 200; n > 0; --n) output += static_cast<char>('a' + random() % 26);
      const std::uint32_t next = random() % 8;
      output += next == 0 ? "\x1b[1;32m" : next == 1 ? "\x1b[m" : next == 2 ? "\n" : "\r\n";
    }
    for (std::size_t at = 0; at < output.size();) {
      const std::size_t length = 1 + random() % 6000;
      const std::string_view chunk = std::string_view(output).substr(at, length);
      feed_terminal_output(fast.terminal, as_bytes(chunk));
      general.feed(chunk);
      expect_same_screen(fast.shared->screen, general.shared->screen);
      if (HasFailure()) return;
      at += length;
    }
  }
}

// A rendition change with a random parameter list: short and long (past what a sequence keeps),
// empty parameters, extended colours whole and cut short, values past a byte and past the
// largest parameter.
std::string random_rendition(std::mt19937& random) {
  static const std::vector<std::string> kValues = {"",    "0",  "1",  "4",   "22",  "24",    "31",   "38",
                                                   "48",  "58", "5",  "2",   "39",  "49",    "97",   "107",
                                                   "108", "7",  "27", "300", "256", "65535", "99999"};
  std::string out = "\x1b[";
  const unsigned count = random() % (random() % 5 == 0 ? 21 : 6);
  for (unsigned i = 0; i < count; ++i) {
    if (i > 0) out += ';';
    out += random() % 3 == 0 ? std::to_string(random() % 110) : kValues[random() % kValues.size()];
  }
  return out + "m";
}

// Coloured words among other control sequences read whole (motions, erases, modes, a device
// report), renditions the parser dispatches instead of queueing (colon forms, private markers,
// intermediates), line breaks and wide characters.
std::string colour_heavy_output(std::mt19937& random, int pieces) {
  static const std::vector<std::string> kOthers = {"\x1b[3C",    "\x1b[K",   "\x1b[2;5H",   "\x1b[?25l",
                                                   "\x1b[4h",    "\x1b[4l",  "\x1b[6n",     "\x1b[38:5:9m",
                                                   "\x1b[>4;2m", "\x1b[1$m", "\x1b[1;2:3m", "\x1b[;H"};
  static const std::vector<std::string> kText = {"word", " ", "error:", "\r\n", "\n", "\xE4\xB8\xAD", "x"};
  std::string out;
  for (int piece = 0; piece < pieces; ++piece) {
    const unsigned kind = random() % 5;
    if (kind < 2) {
      out += random_rendition(random);
    } else if (kind == 2) {
      out += kOthers[random() % kOthers.size()];
    } else {
      out += kText[random() % kText.size()];
    }
  }
  return out;
}

// Colour-heavy output read with its parameters straight into the queue, cut in two at every byte,
// against the same bytes stepped through one at a time and dispatched: the screen, its history,
// the pen, the change count, the parser state and its snapshot must come out the same.
TEST(QueuedChanges, RandomRenditionListsLeaveTheSameScreenWhereverTheInputIsCut) {
  std::mt19937 random(43);
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    const std::string output = colour_heavy_output(random, 70);
    expect_same_wherever_cut(output, 19, 4, 6);
    if (HasFailure()) return;
  }
}

// Lines of short coloured words, each in another pen than the one before, with about as many
// renditions as a row's print record keeps (some fewer, some more), ended by line breaks or by a
// carriage return that writes the next line over the same row, and now and then a word written
// again in the pen it stands in or over the middle of the row.
std::string lines_of_many_runs(std::mt19937& random, int lines) {
  // Each pen starts from the default one, so that no two of them are the same rendition.
  static const std::vector<std::string> kPens = {"\x1b[0;31m", "\x1b[0;1;32m", "\x1b[0;38;5;9m", "\x1b[m",
                                                 "\x1b[0;48;2;1;2;3m"};
  static const std::vector<std::string> kEnds = {"\r\n", "\r", "\n", "\r\n\x1b[m"};
  std::string out;
  for (int line = 0; line < lines; ++line) {
    const std::size_t runs = PlainRuns::kCapacity - 3 + random() % 7;
    std::size_t pen = random() % kPens.size();
    for (std::size_t run = 0; run <= runs; ++run) {
      pen = (pen + 1 + random() % (kPens.size() - 1)) % kPens.size();
      out += kPens[pen];
      out += std::string(1 + random() % 2, random() % 4 == 0 ? ' ' : 'a' + random() % 3);
      if (random() % 16 == 0) out += kPens[pen] + "b";
      if (random() % 100 == 0) out += "\x1b[9G";
    }
    out += kEnds[random() % kEnds.size()];
  }
  return out;
}

// Rows printed with about as many runs as their print record keeps, against the same bytes one at a
// time, cut in two at every byte: rows at the bound and past it are stored in the history as the
// general compaction stores them, and the screen, the pen, the rows each part damaged, the change count and
// the parser come out the same.
TEST(QueuedChanges, RowsWithAboutAsManyRunsAsTheRecordKeepsLeaveTheSameScreenWhereverTheInputIsCut) {
  std::mt19937 random(47);
  const auto cols = static_cast<std::uint16_t>(2 * PlainRuns::kCapacity + 20);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    // Line feeds at the end move every row into the history.
    const std::string output = lines_of_many_runs(random, 8) + "\n\n\n";
    expect_same_wherever_cut(output, cols, 3, 8);
    if (HasFailure()) return;
  }
}

// Every callback the parser makes, in order, as text.
struct CallbackLog {
  std::vector<std::string>* log;
  void print(std::uint32_t ch) { log->push_back("print " + std::to_string(ch)); }
  void execute(std::uint8_t byte) { log->push_back("execute " + std::to_string(byte)); }
  void csi_dispatch(std::uint8_t final_byte, std::span<const std::uint16_t> params, SubParamMask sub_params,
                    std::span<const std::uint8_t> intermediates) {
    std::string line = "csi " + std::string(1, static_cast<char>(final_byte));
    for (const std::uint16_t p : params) line += " " + std::to_string(p);
    line += " sub " + std::to_string(sub_params) + " with";
    for (const std::uint8_t i : intermediates) line += " " + std::to_string(i);
    log->push_back(line);
  }
  void esc_dispatch(std::uint8_t final_byte, std::span<const std::uint8_t> intermediates) {
    log->push_back("esc " + std::to_string(final_byte) + " " + std::to_string(intermediates.size()));
  }
  void osc_dispatch(std::string_view text, bool bel) {
    log->push_back("osc " + std::string(text) + (bel ? " bel" : ""));
  }
};

// Marks, joiners, emoji sequences, flags and skin tones among letters, in and out of mode 2027
// (switched on right after a joiner too): the spans that join them leave what the general print
// leaves.
TEST(ClusterText, FastAndGeneralPathsJoinAlike) {
  static const std::vector<std::string> pieces = {
      "e",           "a",           " ",          "\u0301",     "\u0308",     "\u200D",
      "\U0001F468",  "\U0001F469",  "\U0001F1E9", "\U0001F1EA", "\U0001F44D", "\U0001F3FD",
      "\u2764",      "\uFE0F",      "\u4E2D",     "\u0915",     "\u094D",     "\r\n",
      "\x1b[?2027h", "\x1b[?2027l", "\x1b[31m",   "\x1b[D",     "\x1b[2b",    "\u200D\x1b[?2027h"};
  std::mt19937 random(47);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    FastSide fast(12, 4);
    GeneralSide general(12, 4);
    set_up_both(fast, general, [](TerminalScreen& s) { set_scrollback_limit(s, 20); });
    std::string output;
    for (int step = 0; step < 300; ++step) output += pieces[random() % pieces.size()];
    fast.feed(output);
    general.feed(output);
    expect_same_outcome(fast, general);
    EXPECT_EQ(fast.shared->screen.joiner_open, general.shared->screen.joiner_open);
    if (HasFailure()) return;
  }
}

// Marks joined right after each kind of cell a span writes: the last of a run of ASCII (past the
// four-cell writer, or a few letters between marks or wide characters), a wide character, a
// cluster just grown, the row's last column. The rows then scroll into the history, where they
// must be stored alike.
TEST(ClusterText, MarksJoinTheCellJustWrittenWhateverWroteIt) {
  struct Case {
    const char* name;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"after_a_long_word", "resumes\u0301 abcdefghi\u0308"},
      {"between_few_letters", "Tie\u0302\u0301ng re\u0301s e\u0301 a\u0308o\u0308u\u0308"},
      // Each letter before a mark follows one that took the same mark just before.
      {"after_a_letter_joined_before", "a\u0301ae\u0301ea\u0301bca\u0308ba\u0308"},
      {"after_a_wide_character", "\u4E2D\u0301\u0308 \u4E2D\u4E2D\u0302"},
      {"after_a_grown_cluster", "e\u0301\u0323\u0302x\u094D"},
      // A few letters between a wide character or a grown cluster and the mark: the mark joins the
      // last letter, not the character before the letters.
      {"after_letters_after_a_wide_character", "\u4E2Da\u0301 \u4E2Dab\u0308"},
      {"after_letters_after_a_grown_cluster", "e\u0301a\u0308 e\u0301\u0302bc\u0323"},
      {"skin_tones_after_letters_in_mode_2027",
       "\x1b[?2027h\U0001F44Da\U0001F3FD \U0001F44D\U0001F3FD\u0301\x1b[?2027l"},
      {"emoji_sequences", "\U0001F468\u200D\U0001F469\u200D\U0001F467 \u2764\uFE0F \U0001F44D\U0001F3FD"},
      {"on_the_last_column", "abcdefghijklmnopqrs\u0301t\u0301uv\u0301"},
      {"wide_on_the_last_column", "abcdefghijklmnopqrs\u4E2D\u0301x\u0301"},
      // Letters between marks and wide characters, as many as the span writes among them at a time
      // and one more, up to the row's end, and letters the character set maps.
      {"runs_of_four_and_five_letters", "e\u0301abcd\u0301e\u0301abcde\u0308\u4E2Dab\u4E2Dabcd\u4E2Dabcde"},
      {"runs_of_twelve_and_thirteen_letters",
       "e\u0301abcdefghijkl\u0301\r\n\u4E2Dabcdefghijklm\u0308 x\u0301"},
      {"letters_past_the_last_column", "abcdefghijklmnopq\u0301rstu\u0301"},
      {"letters_past_the_last_column_without_wrap", "\x1b[?7labcdefghijklmnopq\u0301rstu\u0301\x1b[?7h"},
      {"mapped_letters_after_marks", "\x1b(0e\u0301Aq\u4E2DABqx\u0301\u4E2DA_l\x1b(Ba\u0301bc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FastSide fast(20, 3);
    GeneralSide general(20, 3);
    set_up_both(fast, general, [](TerminalScreen& s) { set_scrollback_limit(s, 50); });
    std::string output;
    for (int line = 0; line < 6; ++line) output += c.line + "\r\n";
    fast.feed(output);
    general.feed(output);
    expect_same_outcome(fast, general);
    EXPECT_GE(fast.shared->screen.primary_scrollback.size(), 4u);
  }
}

// Control sequences whole and byte by byte (where they cannot be read in one pass): the same
// callbacks with the same parameters, the same state after every piece, whatever is cut where.
TEST(ControlSequences, ReadWholeOrByteByByteGiveTheSameCallbacks) {
  const std::vector<std::string> pieces = {"\x1b[m",
                                           "\x1b[;m",
                                           "\x1b[5;m",
                                           "\x1b[;5m",
                                           "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18H",
                                           "\x1b[99999999A",
                                           "\x1b[65535;65536r",
                                           "\x1b[?1049h",
                                           "\x1b[>c",
                                           "\x1b[?;2h",
                                           "\x1b[1?h",
                                           "\x1b[38:2:1:2:3m",
                                           "\x1b[2 q",
                                           "\x1b[1\x08"
                                           "A",
                                           "\x1b[1\x7f;2H",
                                           "\x1b[1\x18",
                                           "\x1b[2\x1b[3B",
                                           "\x1b[",
                                           "\x1b",
                                           "\x1b[12",
                                           "\x1b[12;",
                                           "\x1b[?",
                                           "text",
                                           "\xE4\xB8",
                                           "\xAD",
                                           "\xE4\xB8\xAD\xE6\x96\x87",
                                           "\xC3\xA9\xF0\x9F\x99\x82",
                                           "\xE0\x80\x80",
                                           "\xE0\xA0\x80",
                                           "\xED\xA0\x80",
                                           "\xED\x9F\xBF",
                                           "\xF0\x8F\xBF\xBF",
                                           "\xF4\x90\x80\x80",
                                           "\xF4\x8F\xBF\xBF",
                                           "\xC2\x85",
                                           "\xC0\xAF",
                                           "\xF5\x80",
                                           "\xC2"
                                           "A",
                                           "\xE4\xB8"
                                           "A",
                                           "\x80",
                                           "\x1b]0;t\x07",
                                           "\x1bP1$r\x1b\\",
                                           "\r\n",
                                           "\x1b[\x80m"};
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    std::string input;
    for (int i = 0; i < 30; ++i) input += pieces[random() % pieces.size()];
    std::vector<std::string> whole_log;
    std::vector<std::string> single_log;
    VtParser<CallbackLog> whole(CallbackLog{&whole_log});
    VtParser<CallbackLog> single(CallbackLog{&single_log});
    // Cut the input at a random place too, so that sequences straddle two calls.
    const std::size_t cut = random() % (input.size() + 1);
    whole.advance(std::string_view(input).substr(0, cut));
    whole.advance(std::string_view(input).substr(cut));
    for (const char byte : input) single.advance(std::string_view(&byte, 1));
    ASSERT_EQ(whole_log, single_log) << "round " << round;
    ASSERT_EQ(whole.parser_state(), single.parser_state()) << "round " << round;
  }
}

// Characters from U+0080 on with runs of ASCII of every length between them (the decoding loop
// takes the short ones itself), DEL, controls, a C1 control and a cut sequence right after one,
// over many batches of text and fed in chunks of any size: the same callbacks as byte by byte.
TEST(Utf8Text, AsciiRunsAmongCharactersGiveTheSameCallbacksWhereverTheInputIsCut) {
  const std::vector<std::string> characters = {"\u00E9", "\u0301",   "\u4E2D",   "\U0001F468",
                                               "\u200D", "\xC2\x85", "\x7F",     "\t",
                                               "\r\n",   "\x1b[1m",  "\xE4\xB8", "~"};
  std::mt19937 random(53);
  for (int round = 0; round < 40; ++round) {
    std::string input;
    while (input.size() < 5000) {
      input += characters[random() % characters.size()];
      for (std::uint32_t n = random() % 20; n > 0; --n) input += static_cast<char>(0x20 + random() % 0x5F);
    }
    std::vector<std::string> whole_log;
    std::vector<std::string> single_log;
    VtParser<CallbackLog> whole(CallbackLog{&whole_log});
    VtParser<CallbackLog> single(CallbackLog{&single_log});
    for (std::size_t at = 0; at < input.size();) {
      const std::size_t length = 1 + random() % 3000;
      whole.advance(std::string_view(input).substr(at, length));
      at += length;
    }
    for (const char byte : input) single.advance(std::string_view(&byte, 1));
    ASSERT_EQ(whole_log, single_log) << "round " << round;
    ASSERT_EQ(whole.parser_state(), single.parser_state()) << "round " << round;
  }
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder, std::string_view extension) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (extension.empty() || entry.path().extension() == extension) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Captures of real programs (conformance menus, an editor), each replayed as one session.
TEST(RecordedOutput, CapturesLeaveTheSameScreenOnBothPaths) {
  const std::filesystem::path fixtures(VELBRIN_TEST_FIXTURES);
  std::vector<std::filesystem::path> captures = files_in(fixtures / "vttest", ".bin");
  const auto programs = files_in(fixtures / "programs", ".bin");
  captures.insert(captures.end(), programs.begin(), programs.end());
  ASSERT_GT(captures.size(), 10u);
  FastSide fast(80, 24);
  GeneralSide general(80, 24);
  set_up_both(fast, general, [](TerminalScreen&) {});
  for (const auto& capture : captures) {
    SCOPED_TRACE(capture.filename().string());
    const std::string bytes = read_file(capture);
    fast.feed(bytes);
    general.feed(bytes);
    expect_same_screen(fast.shared->screen, general.shared->screen);
    EXPECT_EQ(fast.terminal.parser.parser_state(), general.parser.parser_state());
    if (HasFailure()) return;
  }
}

// The emulator's fuzz corpus: its first bytes choose the screen size and history limit, as the
// fuzz target reads them.
TEST(RecordedOutput, FuzzCorpusLeavesTheSameScreenOnBothPaths) {
  const auto inputs =
      files_in(std::filesystem::path(VELBRIN_TEST_FIXTURES) / ".." / ".." / "fuzz" / "corpus", "");
  ASSERT_FALSE(inputs.empty());
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    const std::string bytes = read_file(input);
    if (bytes.size() < 3) continue;
    const auto cols = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[0]) % 100);
    const auto rows = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[1]) % 40);
    FastSide fast(cols, rows);
    GeneralSide general(cols, rows);
    set_up_both(fast, general, [&](TerminalScreen& s) {
      set_scrollback_limit(s, static_cast<std::uint8_t>(bytes[2]) & 0x0F);
    });
    const std::string_view output = std::string_view(bytes).substr(3);
    fast.feed(output);
    general.feed(output);
    expect_same_screen(fast.shared->screen, general.shared->screen);
    EXPECT_EQ(fast.terminal.parser.parser_state(), general.parser.parser_state());
  }
}

}  // namespace
}  // namespace velbrin::vt
