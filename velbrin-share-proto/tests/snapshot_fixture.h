/*
 * Builds terminal snapshots in memory for tests. The same blank grid goes into the primary and the
 * alternate screen, and lettered rows go into the primary scrollback on request.
 */
#pragma once

#include "relay/terminal_snapshot.h"

namespace velbrin::relay::testing {

inline ScreenGrid blank_grid(std::uint16_t cols, std::uint16_t rows) {
  ScreenGrid grid;
  grid.cells.assign(std::size_t{cols} * rows, Cell{});
  grid.wrapped.assign(rows, false);
  // Needs at least one row: with 0 the cast turns -1 into 65535.
  grid.scroll_bottom = static_cast<std::uint16_t>(rows - 1);
  return grid;
}

// A valid snapshot of a blank terminal with `lines` scrollback rows of text.
inline TerminalSnapshot blank_snapshot(std::uint16_t cols, std::uint16_t rows, std::size_t lines = 0) {
  TerminalSnapshot s;
  s.terminal_seq = 7;
  s.cols = cols;
  s.rows = rows;
  s.screen.primary = blank_grid(cols, rows);
  s.screen.alternate = blank_grid(cols, rows);
  s.screen.scrollback_limit = 10000;
  s.screen.tab_stops.assign(cols, false);
  for (std::size_t i = 0; i < lines; ++i) {
    std::vector<Cell> line(cols);
    // Shifts the alphabet by one a row, so neighbours differ: row 0 starts at 'a', row 1 at 'b'.
    for (std::size_t c = 0; c < cols; ++c) line[c].ch = U'a' + static_cast<char32_t>((i + c) % 26);
    s.screen.primary_scrollback.lines.push_back(std::move(line));
    s.screen.primary_scrollback.wrapped.push_back(i % 3 == 0);
  }
  return s;
}

}  // namespace velbrin::relay::testing
