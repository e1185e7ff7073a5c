#pragma once

// Resizing a screen: soft-wrapped lines are re-wrapped to the new width, the cursor stays on its
// character, rows move between the grid and the history. The caller holds the screen's lock.

#include <cstdint>

#include "vt/screen.h"

namespace velbrin::vt {

// Brings the screen to cols × rows. Plain terminals re-wrap history and grid together; with
// keep_screen_on_resize only the history is re-wrapped and the grids are cut or padded. History
// rows stored as text or code points are re-wrapped as they are stored.
void reflow_screen(TerminalScreen& screen, std::uint16_t cols, std::uint16_t rows);

// Resizes one grid without re-wrapping: rows are kept top-aligned and cut or padded.
void resize_grid(ScreenGrid& grid, std::uint16_t old_cols, std::uint16_t cols, std::uint16_t rows);

struct HistoryView {
  std::uint64_t anchor_column = 0;  // a column within the top row of the view
  std::uint32_t scroll_offset = 0;  // history rows scrolled back from the live screen
  friend constexpr bool operator==(const HistoryView&, const HistoryView&) = default;
};

// reflow_screen for a pane whose view is scrolled back: returns the view that shows the same
// text at its top after the re-wrap.
HistoryView resize_screen_keeping_view(TerminalScreen& screen, std::uint16_t cols, std::uint16_t rows,
                                       HistoryView view);

}  // namespace velbrin::vt
