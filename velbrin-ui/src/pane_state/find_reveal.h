#pragma once

// Keeping the find bar's current match in sight: the floating bar lies over a corner of the
// pane's grid, so the view scrolls the match out from under it, and where the history is too
// short for that the bar goes to the other edge.

#include <cstdint>
#include <optional>

#include "pane_state/pane_records.h"

namespace velbrin::pane_state {

// The cells the bar lies over: `rows` rows at its edge of the grid, in the `columns` rightmost
// columns.
struct FindBarCover {
  std::uint32_t rows = 0;
  std::uint32_t columns = 0;
};

// What the grid shows: the absolute line of its top row and its size.
struct FindViewport {
  std::uint64_t top_line = 0;
  std::uint32_t rows = 0;
  std::uint32_t columns = 0;
};

enum class FindBarEdge : std::uint8_t { top, bottom };

// Whether a cell of the current match lies under the bar placed at `edge`.
bool current_match_under_bar(const FindState& find, const FindViewport& view, const FindBarCover& cover,
                             FindBarEdge edge);

// At the top, unless the bar there lies over the current match and at the bottom it would not.
FindBarEdge find_bar_edge(const FindState& find, const FindViewport& view, const FindBarCover& cover);

// The smallest scroll-back offset that shows the current match's first row, below the bar's
// rows at the top when the match reaches into the bar's columns, as far as the history reaches.
// None without a current match.
std::optional<std::uint32_t> scroll_offset_for_match(const FindState& find, std::uint64_t history_length,
                                                     std::uint32_t grid_columns, const FindBarCover& cover);

}  // namespace velbrin::pane_state
