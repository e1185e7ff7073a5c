/*
 * Runs the same bytes through two separately built screens and compares what each ends up holding.
 * FastSide passes whole chunks to feed_terminal_output, while GeneralSide drives its own parser a
 * byte at a time and clears the written extents after each byte. The expect_ functions then work
 * from the outside in: outcome, screen, grids and histories, down to the raw bytes of the cells.
 */
#include "print_paths.h"

#include <gtest/gtest.h>

#include <cstring>

#include "screen_check.h"

namespace velbrin::vt::testing {
namespace {

// Input is split wherever the count falls, even inside an escape sequence or a UTF-8 character, so
// parsing has to carry on across calls: 10000 bytes go as 4096, 4096 and 1808.
constexpr std::size_t kChunk = 4096;

}  // namespace

// Clears only the record of extents; cells, cursor and histories stay as they are.
void forget_extents(TerminalScreen& screen) {
  screen.primary.written.clear();
  screen.alternate.written.clear();
}

FastSide::FastSide(std::uint16_t cols, std::uint16_t rows)
    : shared(make_locked_screen(cols, rows)), terminal(shared) {}

void FastSide::feed(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += kChunk)
    feed_terminal_output(terminal, as_bytes(bytes.substr(at, kChunk)));
}

GeneralSide::GeneralSide(std::uint16_t cols, std::uint16_t rows)
    : shared(make_locked_screen(cols, rows)), parser(OneByOne{SharedScreen{shared}}) {
  // The new grids may already hold extents, so they are dropped before the first byte arrives.
  forget_extents(shared->screen);
}

void GeneralSide::feed(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    parser.advance(bytes.substr(at, 1));
    // A reset or resize builds new grids with extents: keep this side general throughout.
    forget_extents(shared->screen);
  }
}

std::vector<Cell> grid_cells(const ScreenGrid& grid) {
  std::vector<Cell> cells;
  for (std::uint16_t r = 0; r < grid.rows; ++r) {
    const auto row = grid.row_cells(r);
    cells.insert(cells.end(), row.begin(), row.end());
  }
  return cells;
}

bool same_bytes(const std::vector<Cell>& a, const std::vector<Cell>& b) {
  // Compares raw bytes, which is stricter than Cell equality: cells that compare equal can still
  // differ in colour bytes that take no part. The empty check keeps memcmp away from the null
  // pointer an empty vector may return.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Cell)) == 0);
}

void expect_same_history(const HistoryRows& a, const HistoryRows& b, const char* name) {
  // A length mismatch ends this function only, so the loop cannot index past the shorter history
  // and the caller's remaining checks still run.
  ASSERT_EQ(a.size(), b.size()) << name;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_TRUE(same_bytes(expand_row(a[i]), expand_row(b[i]))) << name << " row " << i;
    EXPECT_EQ(a[i].width, b[i].width) << name << " row " << i;
    // Rows stored from what printing recorded take the form the general compaction gives.
    EXPECT_TRUE(a[i] == b[i]) << name << " row " << i << " stored differently";
  }
}

void expect_same_screen(const TerminalScreen& a, const TerminalScreen& b) {
  for (const bool alternate : {false, true}) {
    const ScreenGrid& ga = alternate ? a.alternate : a.primary;
    const ScreenGrid& gb = alternate ? b.alternate : b.primary;
    const char* name = alternate ? "alternate" : "primary";
    EXPECT_TRUE(same_bytes(grid_cells(ga), grid_cells(gb))) << name << " cells";
    EXPECT_EQ(ga.wrapped, gb.wrapped) << name;
    EXPECT_EQ(ga.row, gb.row) << name;
    EXPECT_EQ(ga.col, gb.col) << name;
    EXPECT_EQ(ga.pending_wrap, gb.pending_wrap) << name;
    EXPECT_EQ(ga.pen, gb.pen) << name;
  }
  EXPECT_EQ(a.alternate_active, b.alternate_active);
  expect_same_history(a.primary_scrollback, b.primary_scrollback, "primary history");
  expect_same_history(a.alternate_scrollback, b.alternate_scrollback, "alternate history");
  EXPECT_EQ(ring_items(a.primary_scrollback_wrapped), ring_items(b.primary_scrollback_wrapped));
  EXPECT_EQ(ring_items(a.alternate_scrollback_wrapped), ring_items(b.alternate_scrollback_wrapped));
  EXPECT_EQ(a.scrollback_pushed_total, b.scrollback_pushed_total);
  EXPECT_EQ(a.scrollback_discarded_total, b.scrollback_discarded_total);
  EXPECT_EQ(ring_items(a.scroll_log), ring_items(b.scroll_log));
  EXPECT_EQ(a.last_printed, b.last_printed);
  const auto violations = screen_invariant_violations(a);
  EXPECT_TRUE(violations.empty()) << (violations.empty() ? "" : violations.front());
}

void expect_same_outcome(const FastSide& fast, const GeneralSide& general) {
  expect_same_screen(fast.shared->screen, general.shared->screen);
  EXPECT_EQ(fast.shared->screen.change_counter, general.shared->screen.change_counter);
  // A sequence cut off at the end of the input may leave no mark on the screen yet, so a
  // difference there shows only in the parser state.
  EXPECT_EQ(fast.terminal.parser.parser_state(), general.parser.parser_state());
}

}  // namespace velbrin::vt::testing
