#pragma once

// Keeps each grid row's PlainRow record while text is printed into it, so that a line feed can
// store plain rows in the history without comparing their cells. Inline: it runs for every span
// printed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vt/screen.h"

namespace velbrin::vt {

namespace plain_rows_detail {

inline bool same_rendition(const Cell& a, const Cell& b) {
  constexpr std::size_t kOffset = sizeof(Cell::ch);
  return std::memcmp(reinterpret_cast<const unsigned char*>(&a) + kOffset,
                     reinterpret_cast<const unsigned char*>(&b) + kOffset, sizeof(Cell) - kOffset) == 0;
}

inline bool holds(const PlainRow& plain, std::uint64_t stamp) { return stamp != 0 && plain.stamp == stamp; }

}  // namespace plain_rows_detail

// What a row was before a span is printed into it: its damage stamp and written extent.
struct RowBeforePrint {
  std::uint64_t stamp = 0;
  std::size_t written = 0;
};

inline RowBeforePrint row_before_print(const ScreenGrid& grid, std::uint16_t r) {
  return {grid.damage.stamp(grid.row_map[r]), grid.written_end(r)};
}

// After `columns` columns of one-column characters and whole wide pairs (all ASCII when `ascii`)
// were printed from column `start` of logical row `r` in the rendition of `pen_cell` (its
// character 0), with nothing else of the row changed but pairs cut at the span's edges: keeps the
// row's record when the row is still plain text. Else the record stays void (the print moved the
// row's stamp).
[[gnu::always_inline]] inline void note_plain_span(ScreenGrid& grid, std::uint16_t r,
                                                   const RowBeforePrint& before, std::size_t start,
                                                   std::size_t columns, const Cell& pen_cell, bool ascii) {
  using plain_rows_detail::holds;
  using plain_rows_detail::same_rendition;
  const std::uint16_t storage = grid.row_map[r];
  if (storage >= grid.plain.size() || columns == 0 || (!ascii && pen_cell.link != 0)) return;
  PlainRow& plain = grid.plain[storage];
  const bool held = holds(plain, before.stamp);
  const std::size_t end = start + columns;
  std::size_t plain_end = end;
  bool plain_ascii = ascii;
  if (held && start <= plain.end && same_rendition(plain.style, pen_cell)) {
    // Written inside the text or right after it, in its rendition.
    plain_end = std::max<std::size_t>(plain.end, end);
    plain_ascii = ascii && plain.ascii;
  } else if (start == 0) {
    // All of the text written over, or everything the row held.
    if (!(held && end >= plain.end) && before.written > end) return;
  } else if (before.written != 0 || !same_rendition(blank_cell(), pen_cell)) {
    // Only a blank row in the default rendition (its blanks are text) takes text after a gap.
    return;
  }
  plain.stamp = grid.damage.stamp(storage);
  plain.end = static_cast<std::uint16_t>(plain_end);
  plain.ascii = plain_ascii;
  plain.style = pen_cell;
}

// The record of logical row `r` when it holds, else nullptr.
inline const PlainRow* plain_row(const ScreenGrid& grid, std::uint16_t r) {
  const std::uint16_t storage = grid.row_map[r];
  if (storage >= grid.plain.size()) return nullptr;
  const PlainRow& plain = grid.plain[storage];
  return plain_rows_detail::holds(plain, grid.damage.stamp(storage)) ? &plain : nullptr;
}

}  // namespace velbrin::vt
