#pragma once

// Bulk cell writes and scans used on every scroll: blanking rows and finding a row's trailing run
// for the history. Both work in blocks against a pattern row so they run at memory speed.

#include <cstddef>

#include "vt/screen.h"

namespace velbrin::vt {

// Writes `count` copies of `value`.
void fill_cells(Cell* cells, std::size_t count, const Cell& value);

namespace detail {
std::size_t trim_trailing_run(const Cell* cells, std::size_t count, const Cell& value);
}  // namespace detail

// The length of the prefix left when the trailing run of cells equal to `value` is removed. Most
// rows end in text, not in the fill: a last cell of another character ends no run, which is told
// before any call.
inline std::size_t trim_trailing(const Cell* cells, std::size_t count, const Cell& value) {
  if (count == 0 || cells[count - 1].ch != value.ch) return count;
  return detail::trim_trailing_run(cells, count, value);
}

}  // namespace velbrin::vt
