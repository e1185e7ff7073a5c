/*
 * Looks a terminal screen over without changing it and returns a line of text for each broken rule
 * it finds; an empty list means every check passed. Both grids go through one check and both
 * histories through another, followed by the limits and sequences of the screen as a whole.
 * Checking goes on after a finding, so one fault can give several lines, but a grid's check ends
 * early if its row map is broken.
 */
#include "screen_check.h"

#include <algorithm>

#include <fmt/format.h>

namespace velbrin::vt {
namespace {

void check_grid(const TerminalScreen& screen, const ScreenGrid& grid, std::string_view name,
                std::vector<std::string>& out) {
  auto fail = [&](std::string text) { out.push_back(fmt::format("{}: {}", name, text)); };
  if (grid.cols != screen.cols || grid.rows != screen.rows) fail("size differs from the screen");
  if (grid.cells.size() != static_cast<std::size_t>(grid.cols) * grid.rows) fail("cell count");
  if (grid.wrapped.size() != grid.rows) fail("wrapped count");
  // Sorted, a permutation reads 0, 1, 2 and so on. A map of 0, 2, 2 fails at index 1, which
  // catches doubled and out-of-range entries alike.
  std::vector<std::uint16_t> order(grid.row_map.begin(), grid.row_map.end());
  std::sort(order.begin(), order.end());
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] != i) {
      fail("row map is not a permutation");
      // The checks below reach their cells through the map, so their findings would mean nothing
      // with a broken one.
      return;
    }
  }
  if (order.size() != grid.rows) fail("row map size");
  if (grid.cols == 0 || grid.rows == 0) return;
  if (grid.row >= grid.rows || grid.col >= grid.cols)
    fail(fmt::format("cursor {},{} outside", grid.row, grid.col));
  if (grid.top > grid.bottom || grid.bottom >= grid.rows)
    fail(fmt::format("region {}-{}", grid.top, grid.bottom));
  if (grid.cols != 0 && (grid.left > grid.right || grid.right >= grid.cols))
    fail(fmt::format("side margins {}-{}", grid.left, grid.right));
  if (!screen.side_margin_mode && grid.has_side_margins()) fail("side margins without their mode");
  if (grid.written.size() != grid.rows) fail("written extent count");
  if (grid.line_sizes.size() != grid.rows) fail("line size count");
  for (std::uint16_t r = 0; r < grid.rows; ++r) {
    const auto row = grid.row_cells(r);
    // With an extent of 5 on 8 columns, cells 5 to 7 must be default blanks.
    for (std::size_t c = grid.written_end(r); c < row.size(); ++c) {
      if (!is_default_blank(row[c])) fail(fmt::format("written cell at {},{} past the row's extent", r, c));
    }
    for (std::size_t c = 0; c < row.size(); ++c) {
      const Cell& cell = row[c];
      if (cell.width > 2) fail(fmt::format("width {} at {},{}", cell.width, r, c));
      // A link equal to the table's size still passes: with two hyperlinks, 2 is valid and 3
      // dangles.
      if (cell.link > screen.hyperlinks.size()) fail(fmt::format("dangling link at {},{}", r, c));
      if (cell.width == 2) {
        // The right half is an empty cell of width 0 that carries the left half's colours and
        // attributes but no link. A wide cell in the last column has no room for one and fails.
        const bool pair = c + 1 < row.size() && row[c + 1].width == 0 && row[c + 1].ch == 0 &&
                          row[c + 1].link == 0 && row[c + 1].fg == cell.fg && row[c + 1].bg == cell.bg &&
                          row[c + 1].attrs == cell.attrs;
        if (!pair) fail(fmt::format("wide cell without its right half at {},{}", r, c));
      }
      // Column 0 is tested first, which also keeps c - 1 from wrapping below zero.
      if (cell.width == 0 && (c == 0 || row[c - 1].width != 2))
        fail(fmt::format("orphan right half at {},{}", r, c));
    }
  }
}

template <class Rows, class Flags>
void check_history(const TerminalScreen& screen, const Rows& rows, const Flags& flags, std::string_view name,
                   std::vector<std::string>& out) {
  if (rows.size() > screen.scrollback_limit) out.push_back(fmt::format("{} over its limit", name));
  if (rows.size() != flags.size()) out.push_back(fmt::format("{} flags out of step", name));
  for (const ScrollbackRow& row : rows) {
    if (row.stored() > row.width) out.push_back(fmt::format("{} row longer than its width", name));
    // A compact row must leave its cells empty, so that its content has a single source.
    if (row.compact() && !row.cells.empty()) out.push_back(fmt::format("{} row stored in both forms", name));
  }
}

}  // namespace

std::vector<std::string> screen_invariant_violations(const TerminalScreen& screen) {
  std::vector<std::string> out;
  check_grid(screen, screen.primary, "primary", out);
  check_grid(screen, screen.alternate, "alternate", out);
  if (screen.tab_stops.size() != screen.cols) out.push_back("tab stop count");
  check_history(screen, screen.primary_scrollback, screen.primary_scrollback_wrapped, "primary history", out);
  check_history(screen, screen.alternate_scrollback, screen.alternate_scrollback_wrapped, "alternate history",
                out);
  if (!screen.keep_alternate_scrollback && !screen.alternate_scrollback.empty()) {
    out.push_back("alternate history kept while switched off");
  }
  // Rows may stay in the alternate history only while the alternate screen is showing.
  if (!screen.alternate_active && !screen.alternate_scrollback.empty())
    out.push_back("alternate history off screen");
  if (screen.scroll_log.size() > kMaxScrollLog) out.push_back("scroll log over its bound");
  if (screen.hyperlinks.size() > kMaxHyperlinks) out.push_back("hyperlink table over its bound");
  if (screen.current_link > screen.hyperlinks.size()) out.push_back("current link dangles");
  if (screen.prompt_marks.size() > kMaxPromptMarks) out.push_back("prompt marks over their bound");
  // The two may be equal; only a resync point later than the newest scroll is wrong.
  if (screen.scroll_resync_seq > screen.scroll_seq)
    out.push_back("resync sequence ahead of the scroll sequence");
  return out;
}

}  // namespace velbrin::vt
