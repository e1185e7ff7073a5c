#pragma once

// Bulk cell writes and scans used on every scroll: blanking rows and finding a row's trailing run
// for the history. Both work in blocks against a pattern row so they run at memory speed.

#include <cstddef>

#include "vt/screen.h"

namespace velbrin::vt {

// Writes `count` copies of `value`.
void fill_cells(Cell* cells, std::size_t count, const Cell& value);

// The length of the prefix left when the trailing run of cells equal to `value` is removed.
std::size_t trim_trailing(const Cell* cells, std::size_t count, const Cell& value);

}  // namespace velbrin::vt
