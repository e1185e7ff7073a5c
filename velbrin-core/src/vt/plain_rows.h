#pragma once

// Keeps each grid row's PlainRow record while text is printed into it, so that a line feed can
// store plain rows in the history without comparing their cells. Inline: it runs for every span
// printed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "vt/ascii_run.h"
#include "vt/screen.h"

namespace velbrin::vt {

// A pen (with a link) as the bytes of a cell after its character: bytes 4-11 (link, foreground)
// and 12-19 (background, attributes, width 1, spare byte) as two words. Built from the pen's
// fields in registers: a cell built in memory and read back in words waits for its narrower
// stores, once for every span printed.
struct PenWords {
  std::uint64_t link_fg = 0;
  std::uint64_t bg_rest = 0;

  static PenWords of(const Pen& pen, std::uint32_t link) {
    static_assert(sizeof(Color) == 4 && sizeof(Cell) == 20 && offsetof(Cell, link) == 4 &&
                  offsetof(Cell, bg) == 12 && offsetof(Cell, width) == 18);
    std::uint32_t fg = 0;
    std::uint32_t bg = 0;
    std::memcpy(&fg, &pen.fg, sizeof(fg));
    std::memcpy(&bg, &pen.bg, sizeof(bg));
    return {link | std::uint64_t{fg} << 32, bg | std::uint64_t{pen.attrs} << 32 | std::uint64_t{1} << 48};
  }
  static PenWords of(const Cell& cell) {
    PenWords words;
    std::memcpy(&words.link_fg, reinterpret_cast<const unsigned char*>(&cell) + 4, 8);
    std::memcpy(&words.bg_rest, reinterpret_cast<const unsigned char*>(&cell) + 12, 8);
    return words;
  }
  // Writes the cell of character `ch` in this pen over `out`, a word at a time.
  void store(Cell& out, std::uint32_t ch = 0) const {
    auto* bytes = reinterpret_cast<unsigned char*>(&out);
    std::memcpy(bytes, &ch, 4);
    std::memcpy(bytes + 4, &link_fg, 8);
    std::memcpy(bytes + 12, &bg_rest, 8);
  }
  std::uint32_t link() const { return static_cast<std::uint32_t>(link_fg); }
  friend bool operator==(const PenWords&, const PenWords&) = default;
};

namespace plain_rows_detail {

inline bool same_rendition(const Cell& a, const PenWords& b) { return PenWords::of(a) == b; }

inline bool holds(const PlainRow& plain, std::uint64_t stamp) { return stamp != 0 && plain.stamp == stamp; }

// The record's text, with room for a whole row.
inline std::string& text_room(PlainRow& plain, std::size_t cols) {
  if (plain.text.size() < cols) plain.text.resize(cols);
  return plain.text;
}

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
// were printed from column `start` of logical row `r` in the rendition of `pen`, with nothing else of the row
// changed but pairs cut at the span's edges: keeps the row's record when the row is still plain text. Else
// the record stays void (the print moved the row's stamp). Its text is left to note_plain_text.
[[gnu::always_inline]] inline void note_plain_span(ScreenGrid& grid, std::uint16_t r,
                                                   const RowBeforePrint& before, std::size_t start,
                                                   std::size_t columns, const PenWords& pen, bool ascii) {
  using plain_rows_detail::holds;
  using plain_rows_detail::same_rendition;
  const std::uint16_t storage = grid.row_map[r];
  if (storage >= grid.plain.size() || columns == 0 || (!ascii && pen.link() != 0)) return;
  PlainRow& plain = grid.plain[storage];
  const bool held = holds(plain, before.stamp);
  const std::size_t end = start + columns;
  const bool one_run = plain.runs.empty();
  const Cell& last_style = one_run ? plain.style : plain.runs.back().style;
  const std::size_t last_start = one_run ? 0 : plain.runs.back().start;
  if (held && start <= plain.end && start >= last_start && same_rendition(last_style, pen) &&
      (ascii || one_run)) {
    // Written inside the last run or right after it, in its rendition.
    plain.end = static_cast<std::uint16_t>(std::max<std::size_t>(plain.end, end));
    plain.ascii = ascii && plain.ascii;
  } else if (held && start == plain.end && start != 0 && ascii && plain.ascii) {
    // ASCII right after ASCII text, in another rendition: a run of its own.
    StyleRun& run = plain.runs.emplace_back();
    run.start = static_cast<std::uint32_t>(start);
    pen.store(run.style);
    plain.end = static_cast<std::uint16_t>(end);
  } else {
    if (start == 0) {
      // All of the text written over, or everything the row held.
      if (!(held && end >= plain.end) && before.written > end) return;
    } else if (before.written != 0 || !(PenWords::of(blank_cell()) == pen)) {
      // Only a blank row in the default rendition (its blanks are text) takes text after a gap.
      return;
    }
    plain.end = static_cast<std::uint16_t>(end);
    plain.ascii = ascii;
    pen.store(plain.style);
    plain.runs.clear();
    // The blanks before text written after a gap.
    if (ascii) std::fill_n(plain_rows_detail::text_room(plain, grid.cols).data(), start, ' ');
  }
  plain.stamp = grid.damage.stamp(storage);
}

// After the spans noted since the row's setup covered columns [start, start + count) of logical
// row `r` with `chars`: keeps them as the text of the row's record when it holds and is ASCII (so
// that every span was ASCII, a column per character).
inline void note_plain_text(ScreenGrid& grid, std::uint16_t r, std::size_t start, const std::uint32_t* chars,
                            std::size_t count) {
  const std::uint16_t storage = grid.row_map[r];
  if (storage >= grid.plain.size()) return;
  PlainRow& plain = grid.plain[storage];
  if (!plain_rows_detail::holds(plain, grid.damage.stamp(storage)) || !plain.ascii) return;
  narrow_ascii(chars, count, plain_rows_detail::text_room(plain, grid.cols).data() + start);
}

// The record of logical row `r` when it holds, else nullptr.
inline const PlainRow* plain_row(const ScreenGrid& grid, std::uint16_t r) {
  const std::uint16_t storage = grid.row_map[r];
  if (storage >= grid.plain.size()) return nullptr;
  const PlainRow& plain = grid.plain[storage];
  return plain_rows_detail::holds(plain, grid.damage.stamp(storage)) ? &plain : nullptr;
}

}  // namespace velbrin::vt
