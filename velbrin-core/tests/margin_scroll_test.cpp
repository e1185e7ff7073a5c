// Scrolls between side margins: what a run of them leaves, whole screens as xterm shows them, and
// the same screens whether the rows are read after every scroll or once at the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "screen_case.h"
#include "screen_check.h"
#include "vt/screen_snapshot.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;
using testing::ScreenCase;
using testing::ScreenTable;

// Margins at columns 5 to 10 (4 to 9 counted from 0), cursor home.
const std::string kMargins = "\x1b[?69h\x1b[5;10s";
// Three distinct rows in a region of rows 1 to 3, then the margins.
const std::string kThreeRows = "aaaaaaaaaaaa\r\nbbbbbbbbbbbb\r\ncccccccccccc\x1b[1;3r" + kMargins;
const std::string kWide = "\xe4\xb8\xad";
// One cluster in mode 2027; outside it, its first person's pair and two cells for each other.
const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";

INSTANTIATE_TEST_SUITE_P(
    MarginScroll, ScreenTable,
    ::testing::Values(ScreenCase{"scroll_up_past_the_region_blanks_between_the_margins",
                                 kThreeRows + "\x1b[99S",
                                 {"aaaa      aa", "bbbb      bb", "cccc      cc"},
                                 0,
                                 0},
                      ScreenCase{"scroll_down_past_the_region_blanks_between_the_margins",
                                 kThreeRows + "\x1b[65535T",
                                 {"aaaa      aa", "bbbb      bb", "cccc      cc"},
                                 0,
                                 0},
                      ScreenCase{"insert_lines_past_the_region_blank_from_the_cursor_row",
                                 kThreeRows + "\x1b[2;6H\x1b[99L",
                                 {"aaaaaaaaaaaa", "bbbb      bb", "cccc      cc"},
                                 1,
                                 4},
                      ScreenCase{"delete_lines_past_the_region_blank_from_the_cursor_row",
                                 kThreeRows + "\x1b[2;6H\x1b[99M",
                                 {"aaaaaaaaaaaa", "bbbb      bb", "cccc      cc"},
                                 1,
                                 4},
                      ScreenCase{"two_single_scrolls_up_move_as_one_by_two",
                                 kThreeRows + "\x1b[S\x1b[S",
                                 {"aaaaccccccaa", "bbbb      bb", "cccc      cc"},
                                 0,
                                 0},
                      ScreenCase{"scroll_up_then_down_leaves_a_blank_on_top_and_loses_the_first_row",
                                 kThreeRows + "\x1b[S\x1b[T",
                                 {"aaaa      aa", "bbbbbbbbbbbb", "cccccccccccc"},
                                 0,
                                 0},
                      ScreenCase{"scroll_down_then_up_leaves_a_blank_at_the_bottom_and_loses_the_last_row",
                                 kThreeRows + "\x1b[T\x1b[S",
                                 {"aaaaaaaaaaaa", "bbbbbbbbbbbb", "cccc      cc"},
                                 0,
                                 0},
                      ScreenCase{"reverse_index_then_line_feeds_at_the_bottom",
                                 kThreeRows + "\x1b[1;5H\x1bM\x1b[3;5H\n\n",
                                 {"aaaabbbbbbaa", "bbbb      bb", "cccc      cc"},
                                 2,
                                 4},
                      ScreenCase{"insert_line_then_delete_line_at_another_row",
                                 kThreeRows + "\x1b[1;6H\x1b[L\x1b[2;6H\x1b[M",
                                 {"aaaa      aa", "bbbbbbbbbbbb", "cccc      cc"},
                                 1,
                                 4},
                      ScreenCase{"text_between_scrolls_is_moved_by_the_later_ones",
                                 kThreeRows + "\x1b[S\x1b[3;5HXY\x1b[S",
                                 {"aaaaccccccaa", "bbbbXY    bb", "cccc      cc"},
                                 2,
                                 6},
                      ScreenCase{"new_margins_between_scrolls_move_only_their_own_columns",
                                 kThreeRows + "\x1b[S\x1b[1;2s\x1b[S",
                                 {"bbaabbbbbbaa", "ccbbccccccbb", "  cc      cc"},
                                 0,
                                 0},
                      ScreenCase{
                          "an_erase_of_the_whole_screen_after_scrolls_leaves_only_what_is_written_next",
                          kThreeRows + "\x1b[S\x1b[T\x1b[2J\x1b[2;1HX",
                          {"", "X"},
                          1,
                          1},
                      ScreenCase{"an_erase_below_part_of_the_region_keeps_the_scrolled_rows_above",
                                 kThreeRows + "\x1b[S\x1b[2;1H\x1b[J",
                                 {"aaaabbbbbbaa"},
                                 1,
                                 0},
                      ScreenCase{"a_wide_pair_cut_by_the_right_margin_becomes_blanks",
                                 "aaaaaaaaa" + kWide + "a\r\nbbbbbbbbbbbb\x1b[1;2r" + kMargins + "\x1b[T",
                                 {"aaaa       a", "bbbbaaaaa bb"},
                                 0,
                                 0},
                      ScreenCase{"a_wide_pair_between_the_margins_moves_whole",
                                 "aaaaaaaaaaaa\r\nbbbbb" + kWide + "bbbbb\x1b[1;2r" + kMargins + "\x1b[S",
                                 {"aaaab" + kWide + "bbbaa", "bbbb      bb"},
                                 0,
                                 0},
                      ScreenCase{"a_wide_pair_at_the_left_margin_moves_whole_over_runs",
                                 "aaaaaaaaaaaa\r\nbbbb" + kWide + "bbbbbb\r\ncccccccccccc\x1b[1;3r" +
                                     kMargins + "\x1b[S\x1b[T\x1b[S",
                                 {"aaaa" + kWide + "bbbbaa", "bbbbccccccbb", "cccc      cc"},
                                 0,
                                 0},
                      ScreenCase{"origin_mode_insert_line_at_home_inserts_at_the_region_corner",
                                 "aaaaaaaaaaaa\r\nbbbbbbbbbbbb\r\ncccccccccccc\x1b[2;3r" + kMargins +
                                     "\x1b[?6h\x1b[HX\x1b[L",
                                 {"aaaaaaaaaaaa", "bbbb      bb", "ccccXbbbbbcc"},
                                 1,
                                 4},
                      ScreenCase{"origin_mode_index_at_the_bottom_margin_scrolls_between_the_margins",
                                 "aaaaaaaaaaaa\r\nbbbbbbbbbbbb\r\ncccccccccccc\x1b[2;3r" + kMargins +
                                     "\x1b[?6h\x1b[99;1H\x1b"
                                     "D",
                                 {"aaaaaaaaaaaa", "bbbbccccccbb", "cccc      cc"},
                                 2,
                                 4}),
    testing::screen_case_name);

// Each scroll opens its rows in the colours it was given, whatever the scrolls after it.
TEST(MarginScroll, OpenedRowsKeepTheColoursOfTheirOwnScroll) {
  Harness h(20, 6);
  h.feed("\x1b[41mR\x1b[44mB\x1b[m\r\n" + kThreeRows.substr(0, kThreeRows.find("\x1b[")) + "\x1b[2;4r" +
         kMargins + "\x1b[41m\x1b[S\x1b[44m\x1b[S\x1b[m");
  const Color red = h.grid().at(0, 0).bg;
  const Color blue = h.grid().at(0, 1).bg;
  ASSERT_NE(red, blue);
  EXPECT_EQ(h.row_text(1).substr(0, 12), "aaaaccccccaa");
  EXPECT_EQ(h.grid().at(1, 4).bg, Cell{}.bg);
  EXPECT_EQ(h.grid().at(2, 4).bg, red);
  EXPECT_EQ(h.grid().at(3, 4).bg, blue);
  EXPECT_EQ(h.grid().at(3, 9).bg, blue);
  EXPECT_EQ(h.grid().at(3, 10).bg, Cell{}.bg);
  EXPECT_TRUE(screen_invariant_violations(h.screen()).empty());
}

TEST(MarginScroll, RunsOfScrollsLeaveTheHistoryAndScrollLogAlone) {
  Harness h(20, 4);
  h.feed("r0\r\nr1\r\nr2\r\nr3" + kMargins +
         "\x1b[99S\x1b[4;5H\n\n\x1b[S\x1b[1;5H\x1bM\x1b[L\x1b[M\x1b[65535T");
  EXPECT_EQ(h.screen().primary_scrollback.size(), 0u);
  EXPECT_TRUE(scroll_log_snapshot(h.screen()).events.empty());
  EXPECT_EQ(h.screen_text(), "r0|r1|r2|r3");
}

// A row whose cells to the screen's edge were replaced no longer runs on into the next one; with
// the right margin short of the edge its last cells stay and so does the flag.
TEST(MarginScroll, RowsReplacedToTheEdgeNoLongerContinueOnTheNext) {
  for (const bool to_edge : {true, false}) {
    SCOPED_TRACE(to_edge ? "right margin at the edge" : "right margin before it");
    Harness h(20, 4);
    h.feed(std::string(25, 'x') + "\r\n" + std::string(25, 'y') + "\x1b[?69h\x1b[5;" +
           (to_edge ? "20" : "19") + "s\x1b[S\x1b[S");
    EXPECT_EQ(h.grid().wrapped[0], to_edge ? 0 : 1);
    EXPECT_EQ(h.grid().wrapped[2], to_edge ? 0 : 1);
  }
}

// Gives `joiner` the screen a live-share joiner takes from a host fed `host_input` in mode 2027,
// which the host then leaves: each cluster's later cells arrive as continuations.
void join_host_screen(Harness& joiner, const std::string& host_input) {
  const ScreenGrid& grid = joiner.grid();
  Harness host(grid.cols, grid.rows);
  host.feed("\x1b[?2027h" + host_input + "\x1b[?2027l");
  auto snapshot = export_screen_snapshot(host.screen());
  ASSERT_TRUE(snapshot);
  auto imported = import_screen_snapshot(grid.cols, grid.rows, *snapshot);
  ASSERT_TRUE(imported);
  joiner.screen() = std::move(*imported);
}

struct JoinerCase {
  const char* name;
  std::string host;
  std::string scrolls;
  std::vector<std::string> rows;
};

// Whether a continuation at a margin stays depends on every row it passes through: the ones whose
// cells before it do not continue its cluster blank it, as row-by-row moves do.
TEST(MarginScroll, ContinuationsAtTheMarginsGoWhereARowPassedDoesNotContinueThem) {
  const std::vector<JoinerCase> cases = {
      {"right of the right margin",
       "\x1b[1;9H" + kFamily + "\x1b[1;15HZ\x1b[2;1Hbbbbbbbbbbbbbb\x1b[3;9H" + kFamily,
       "\x1b[1;3r" + kMargins + "\x1b[S\x1b[S",
       {"        " + kFamily + "    Z", "bbbb      bbbb", ""}},
      {"at the left margin",
       "\x1b[1;3H" + kFamily + "\x1b[1;11HQ\x1b[2;1Hbbbbbbbbbbbb\x1b[3;3H" + kFamily,
       "\x1b[1;3r" + kMargins + "\x1b[S\x1b[S",
       {"  " + kFamily + "      Q", "bbbb      bb", "  " + kFamily}},
      {"right of narrow margins, once the cells before them were cut on their way",
       "\x1b[1;3H" + kFamily + "\x1b[1;11HQ\x1b[2;1Hbbbb" + kFamily + "\x1b[3;3H" + kFamily,
       "\x1b[1;3r\x1b[?69h\x1b[5;6s\x1b[S\x1b[S",
       {"  " + kFamily + "      Q", "bbbb", "  " + kFamily}},
      {"right of narrow margins, cut by cells that came and went before the last",
       "\x1b[1;3H" + kFamily + "\x1b[1;11HQ\x1b[2;1Hbbbb" + kFamily + "\x1b[3;3H" + kFamily +
           "\x1b[4;1Hcccccccccccc\x1b[5;1Hdddd" + kFamily,
       "\x1b[1;5r\x1b[?69h\x1b[5;6s\x1b[S\x1b[S\x1b[2S",
       {"  " + kFamily + kFamily + "    Q", "bbbb", "  " + kFamily, "cccc  cccccc", "dddd"}},
      {"kept while each row passed continues them",
       "\x1b[1;3H" + kFamily + "\x1b[2;3H" + kFamily + "\x1b[3;3H" + kFamily + "\x1b[3;11HQ",
       "\x1b[1;3r" + kMargins + "\x1b[T\x1b[T",
       {"  " + kFamily, "  " + kFamily, "  " + kFamily + "  Q"}},
  };
  for (const JoinerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(20, 6);
    join_host_screen(h, c.host);
    h.feed(c.scrolls);
    for (std::uint16_t r = 0; r < 6; ++r) {
      const std::string want = r < c.rows.size() ? c.rows[r] : "";
      std::string got = h.row_text(r);
      got.erase(got.find_last_not_of(' ') + 1);
      EXPECT_EQ(got, want) << "row " << r;
    }
    EXPECT_TRUE(screen_invariant_violations(h.screen()).empty());
  }
}

// Every cell of the grid, row by row: reading them moves every cell a waiting scroll still owes.
std::vector<Cell> read_cells(const ScreenGrid& grid) {
  std::vector<Cell> out;
  for (std::uint16_t r = 0; r < grid.rows; ++r) {
    const auto row = grid.row_cells(r);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

bool same_bytes(const std::vector<Cell>& a, const std::vector<Cell>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Cell)) == 0;
}

// Random streams of text (wide characters, emoji families, colours) and margin scrolls of every
// kind, cut into steps, over a joiner's screen whose clusters' continuations may stand at a margin.
class ScrollSteps {
 public:
  explicit ScrollSteps(unsigned seed) : random_(seed) {}

  // A host's screen of text with clusters in two columns on most rows, where margins come later.
  std::string host(int cols, int rows) {
    for (int& column : clusters_) column = 1 + below(cols);
    std::string out;
    for (int r = 1; r <= rows; ++r) {
      if (below(3) == 0) out += at(r, 1 + below(cols)) + text();
      for (const int column : clusters_) {
        if (below(3) != 0) out += at(r, column) + kFamily;
      }
    }
    return out;
  }

  std::vector<std::string> make(std::size_t count, int cols, int rows) {
    std::vector<std::string> steps;
    steps.push_back("\x1b[?69h" + margins(cols));
    for (std::size_t i = 0; i < count; ++i) steps.push_back(step(cols, rows));
    // With the margins gone every row leaves for the history, as far as it was written.
    steps.push_back("\x1b[?69l\x1b[r\x1b[" + std::to_string(rows) + ";1H" + std::string(rows, '\n'));
    return steps;
  }

 private:
  int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  std::string at(int row, int col) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }
  std::string count() {
    static const int kCounts[] = {0, 1, 1, 1, 2, 3, 7, 99, 65535};
    return std::to_string(kCounts[below(9)]);
  }

  // Random margins, often with a cluster's continuations just inside the left one or just past
  // the right one.
  std::string margins(int cols) {
    const int cluster = clusters_[below(2)];
    left_ = below(2) == 0 ? cluster + 2 : 1 + below(cols - 1);
    right_ = below(2) == 0 ? cluster + 1 : left_ + 1 + below(cols);
    left_ = std::min(left_, cols - 1);
    right_ = std::clamp(right_, left_ + 1, cols);
    return "\x1b[" + std::to_string(left_) + ";" + std::to_string(right_) + "s";
  }

  // A run of up to four scrolls of the region, either way.
  std::string scrolls() {
    std::string out;
    for (int n = 1 + below(4); n > 0; --n) out += "\x1b[" + count() + (below(2) == 0 ? "S" : "T");
    return out;
  }

  // A column from which a cluster's cells reach across a margin, if the margins are set.
  int near_a_margin(int cols) {
    const int around = below(2) == 0 ? left_ : right_ + 1;
    return std::clamp(around - 3 + below(4), 1, cols);
  }

  std::string text() {
    static const std::string kPieces[] = {
        "abc",
        "\xe4\xb8\xad",
        "\xe4\xb8\xad\xe6\x96\x87",
        "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7",
        "e\xcc\x81",
        "\x1b[41m  \x1b[m",
        "\x1b[38;5;3mXYZ\x1b[m",
        "0123456789"};
    std::string out;
    for (int n = 1 + below(4); n > 0; --n) out += kPieces[below(8)];
    return out;
  }

  std::string step(int cols, int rows) {
    switch (below(13)) {
      case 0:
        return margins(cols);
      case 1: {
        const int top = 1 + below(rows - 1);
        return "\x1b[" + std::to_string(top) + ";" + std::to_string(top + 1 + below(rows - top)) + "r";
      }
      case 2:
        return at(1 + below(rows), 1 + below(cols)) + text();
      case 3:
        return at(1 + below(rows), near_a_margin(cols)) + kFamily + text();
      case 4:
      case 5:
        return scrolls();
      case 6:
        return at(1 + below(rows), 1 + below(cols)) + "\x1b[" + count() + (below(2) == 0 ? "L" : "M");
      case 7:
        return at(rows, 1 + below(cols)) + (below(2) == 0 ? "\x1b"
                                                            "D"
                                                          : "\n");
      case 8:
        return at(1, 1 + below(cols)) + "\x1bM";
      case 9:
        return below(2) == 0 ? "\x1b[4" + std::to_string(below(8)) + "m" : "\x1b[m";
      case 10:
        return below(4) == 0 ? "\x1b[?6h" : "\x1b[?6l";
      case 11:
        return "\x1b[" + std::to_string(below(3)) + "K";
      default: {
        // Erases of whole rows, and the alignment pattern, over rows the scrolls still owe cells.
        static const char* const kErases[] = {"\x1b[2J", "\x1b[J", "\x1b[1J", "\x1b#8"};
        return at(1 + below(rows), 1 + below(cols)) + kErases[below(4)];
      }
    }
  }

  std::mt19937 random_;
  int left_ = 1;
  int right_ = 1;
  std::array<int, 2> clusters_{1, 1};
};

// A run of scrolls moves the cells once, when the rows are next read: the screen must be the one
// that moving them at every scroll leaves, byte for byte, and so must the history it reaches.
TEST(MarginScroll, ReadingOnceAtTheEndLeavesWhatReadingAfterEveryStepLeaves) {
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int cols = 8 + static_cast<int>(seed % 23);
    const int rows = 3 + static_cast<int>(seed % 7);
    ScrollSteps random(seed);
    const std::string host = random.host(cols, rows);
    const auto steps = random.make(12, cols, rows);
    Harness once(static_cast<std::uint16_t>(cols), static_cast<std::uint16_t>(rows));
    Harness every(static_cast<std::uint16_t>(cols), static_cast<std::uint16_t>(rows));
    join_host_screen(once, host);
    join_host_screen(every, host);
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
      once.feed(steps[i]);
      every.feed(steps[i]);
      read_cells(every.grid());
    }
    EXPECT_TRUE(same_bytes(read_cells(once.grid()), read_cells(every.grid())));
    EXPECT_EQ(once.grid().wrapped, every.grid().wrapped);
    EXPECT_TRUE(screen_invariant_violations(once.screen()).empty());
    once.feed(steps.back());
    every.feed(steps.back());
    EXPECT_TRUE(same_history(once.screen().primary_scrollback, every.screen().primary_scrollback));
    EXPECT_EQ(ring_items(once.screen().primary_scrollback_wrapped),
              ring_items(every.screen().primary_scrollback_wrapped));
  }
}

}  // namespace
}  // namespace velbrin::vt
