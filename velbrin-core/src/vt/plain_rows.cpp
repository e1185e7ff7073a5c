#include "vt/plain_rows.h"

#include <algorithm>
#include <cstring>

namespace velbrin::vt {
namespace {

constexpr std::size_t kRenditionOffset = sizeof(Cell::ch);
constexpr Cell kDefaultBlank = blank_cell();

bool same_rendition(const Cell& a, const Cell& b) {
  return std::memcmp(reinterpret_cast<const unsigned char*>(&a) + kRenditionOffset,
                     reinterpret_cast<const unsigned char*>(&b) + kRenditionOffset,
                     sizeof(Cell) - kRenditionOffset) == 0;
}

bool holds(const PlainRow& plain, std::uint64_t stamp) { return stamp != 0 && plain.stamp == stamp; }

}  // namespace

RowBeforePrint row_before_print(const ScreenGrid& grid, std::uint16_t r) {
  return {grid.damage.stamp(grid.row_map[r]), grid.written_end(r)};
}

void note_plain_span(ScreenGrid& grid, std::uint16_t r, const RowBeforePrint& before, std::size_t start,
                     std::size_t columns, const Cell& pen_cell, bool ascii) {
  const std::uint16_t storage = grid.row_map[r];
  if (storage >= grid.plain.size() || columns == 0 || (!ascii && pen_cell.link != 0)) return;
  PlainRow& plain = grid.plain[storage];
  const std::size_t end = start + columns;
  std::size_t plain_end = 0;
  bool plain_ascii = ascii;
  if (holds(plain, before.stamp) && start <= plain.end && same_rendition(plain.style, pen_cell)) {
    // Written inside the text or right after it, in its rendition.
    plain_end = std::max<std::size_t>(plain.end, end);
    plain_ascii = ascii && plain.ascii;
  } else if (holds(plain, before.stamp) && start == 0 && end >= plain.end) {
    // All of the text written over.
    plain_end = end;
  } else if (start == 0 && before.written <= end) {
    // Everything the row held written over.
    plain_end = end;
  } else if (before.written == 0 && same_rendition(kDefaultBlank, pen_cell)) {
    // Written into a blank row, whose blanks are text in the default rendition.
    plain_end = end;
  } else {
    return;
  }
  plain.stamp = grid.damage.stamp(storage);
  plain.end = static_cast<std::uint16_t>(plain_end);
  plain.ascii = plain_ascii;
  plain.style = pen_cell;
}

const PlainRow* plain_row(const ScreenGrid& grid, std::uint16_t r) {
  const std::uint16_t storage = grid.row_map[r];
  if (storage >= grid.plain.size()) return nullptr;
  const PlainRow& plain = grid.plain[storage];
  return holds(plain, grid.damage.stamp(storage)) ? &plain : nullptr;
}

}  // namespace velbrin::vt
