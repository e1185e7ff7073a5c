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

// Compared as two words (bytes 4-11 and 12-19): a memcmp call would cost more than the compare.
inline bool same_rendition(const Cell& a, const Cell& b) {
  static_assert(sizeof(Cell) == 20 && offsetof(Cell, ch) == 0 && sizeof(Cell::ch) == 4);
  std::uint64_t words[4];
  std::memcpy(&words[0], reinterpret_cast<const unsigned char*>(&a) + 4, 8);
  std::memcpy(&words[1], reinterpret_cast<const unsigned char*>(&a) + 12, 8);
  std::memcpy(&words[2], reinterpret_cast<const unsigned char*>(&b) + 4, 8);
  std::memcpy(&words[3], reinterpret_cast<const unsigned char*>(&b) + 12, 8);
  return ((words[0] ^ words[2]) | (words[1] ^ words[3])) == 0;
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
  const bool one_run = plain.runs.empty();
  const Cell& last_style = one_run ? plain.style : plain.runs.back().style;
  const std::size_t last_start = one_run ? 0 : plain.runs.back().start;
  if (held && start <= plain.end && start >= last_start && same_rendition(last_style, pen_cell) &&
      (ascii || one_run)) {
    // Written inside the last run or right after it, in its rendition.
    plain.end = static_cast<std::uint16_t>(std::max<std::size_t>(plain.end, end));
    plain.ascii = ascii && plain.ascii;
  } else if (held && start == plain.end && start != 0 && ascii && plain.ascii) {
    // ASCII right after ASCII text, in another rendition: a run of its own.
    plain.runs.push_back(StyleRun{static_cast<std::uint32_t>(start), pen_cell});
    plain.end = static_cast<std::uint16_t>(end);
  } else {
    if (start == 0) {
      // All of the text written over, or everything the row held.
      if (!(held && end >= plain.end) && before.written > end) return;
    } else if (before.written != 0 || !same_rendition(blank_cell(), pen_cell)) {
      // Only a blank row in the default rendition (its blanks are text) takes text after a gap.
      return;
    }
    plain.end = static_cast<std::uint16_t>(end);
    plain.ascii = ascii;
    plain.style = pen_cell;
    plain.runs.clear();
  }
  plain.stamp = grid.damage.stamp(storage);
}

// The record of logical row `r` when it holds, else nullptr.
inline const PlainRow* plain_row(const ScreenGrid& grid, std::uint16_t r) {
  const std::uint16_t storage = grid.row_map[r];
  if (storage >= grid.plain.size()) return nullptr;
  const PlainRow& plain = grid.plain[storage];
  return plain_rows_detail::holds(plain, grid.damage.stamp(storage)) ? &plain : nullptr;
}

}  // namespace velbrin::vt
