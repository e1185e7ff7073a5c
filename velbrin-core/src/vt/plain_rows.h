#pragma once

// Keeps each grid row's PlainRow record while text is printed into it, so that a line feed can
// store plain rows in the history without comparing their cells.

#include <cstddef>
#include <cstdint>

#include "vt/screen.h"

namespace velbrin::vt {

// What a row was before a span is printed into it: its damage stamp and written extent.
struct RowBeforePrint {
  std::uint64_t stamp = 0;
  std::size_t written = 0;
};
RowBeforePrint row_before_print(const ScreenGrid& grid, std::uint16_t r);

// After `columns` columns of one-column characters and whole wide pairs (all ASCII when `ascii`)
// were printed from column `start` of logical row `r` in the rendition of `pen_cell` (its
// character 0), with nothing else of the row changed but pairs cut at the span's edges: keeps the
// row's record when the row is still plain text. Else the record stays void (the print moved the
// row's stamp).
void note_plain_span(ScreenGrid& grid, std::uint16_t r, const RowBeforePrint& before, std::size_t start,
                     std::size_t columns, const Cell& pen_cell, bool ascii);

// The record of logical row `r` when it holds, else nullptr.
const PlainRow* plain_row(const ScreenGrid& grid, std::uint16_t r);

}  // namespace velbrin::vt
