#pragma once

// The pieces a reflow re-wraps lines with: reused row storage, the rows a line is cut into, and
// the line held as cells (the general form, which takes every kind of cell).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vt/screen.h"

namespace velbrin::vt {

// Storage of drained history rows (cell vectors and compact texts), reused for the new rows so
// that a reflow does not go through the allocator once per row.
class RowPool {
 public:
  void give(ScrollbackRow&& row);
  // A spare text with room for `count` bytes and not much more, else an empty one.
  std::string take_text(std::size_t count);
  void give_text(std::string&& text);
  // A row's text or code points, whichever it holds.
  void give_chars(ScrollbackRow::Chars&& chars);
  // The same for code points.
  std::u32string take_points(std::size_t count);
  // A vector for a row of `count` cells: among the newest spares, one that already holds that
  // many cells without much unused room, else one with room for them, else an empty one.
  std::vector<Cell> take(std::size_t count);

 private:
  std::vector<std::vector<Cell>> spare_;
  std::vector<std::string> texts_;
  std::vector<std::u32string> points_;
};

// The history row of `cells` padded with default blanks to `width`, in compress_row's form.
ScrollbackRow padded_row(std::span<const Cell> cells, std::size_t width, RowPool& pool);

// The end of the output row that starts at `start` within a line's first `length` cells: as many
// cells as fit `width` columns, a wide character that would cross the edge left for the next
// row. `wide_at(i)` tells whether cell i is the left half of a wide character.
template <class WideAt>
std::size_t row_end_by_width(std::size_t start, std::uint16_t width, std::size_t length, WideAt&& wide_at) {
  // Only the last column can cut a wide character: one that starts before it fits whole.
  const std::size_t limit = std::min<std::size_t>(length, start + width);
  if (limit == start + width && limit > start && wide_at(limit - 1)) return limit - 1;
  return limit;
}

// Cells copied as bytes (they are implicit-lifetime aggregates), which a vector of cells would do
// one member at a time.
class CellBuffer {
 public:
  CellBuffer() = default;
  CellBuffer(const CellBuffer&) = delete;
  CellBuffer& operator=(const CellBuffer&) = delete;
  ~CellBuffer();

  std::span<const Cell> cells() const { return {cells_, size_}; }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }
  // Room for `count` more cells at the end, for the caller to write.
  Cell* grow(std::size_t count);
  void append(std::span<const Cell> cells);
  void append_fill(std::size_t count, const Cell& value);

 private:
  Cell* cells_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// A line as a plain run of cells: a lone history row's stored cells, seen in place.
class CellSpanLine {
 public:
  explicit CellSpanLine(std::span<const Cell> cells) : cells_(cells) {}
  Cell cell(std::size_t i) const { return cells_[i]; }
  std::uint8_t cell_width(std::size_t i) const { return cells_[i].width; }
  std::size_t row_end(std::size_t start, std::uint16_t width, std::size_t length) const {
    return row_end_by_width(start, width, length, [this](std::size_t i) { return cells_[i].width == 2; });
  }
  ScrollbackRow row(std::size_t start, std::size_t end, std::uint16_t width, RowPool& pool) const {
    return padded_row(cells_.subspan(start, end - start), width, pool);
  }

 private:
  std::span<const Cell> cells_;
};

// A logical line put together as cells: every history row expanded, trailing fills written out.
class CellLine {
 public:
  static constexpr bool kMovesShortLoneRows = false;
  std::size_t size() const { return cells_.size(); }
  bool empty() const { return size() == 0; }
  void clear() { cells_.clear(); }
  void append_cells(std::span<const Cell> cells) { cells_.append(cells); }
  // A history row's cells. A row that ends its line may leave out its trailing default blanks:
  // they are trimmed from the line anyway.
  void append_history_row(const ScrollbackRow& row, bool ends_line);
  // The length left when trailing default blanks are trimmed, at least min(keep, size()).
  std::size_t trimmed_length(std::size_t keep) const;
  Cell cell(std::size_t i) const { return cells_.cells()[i]; }
  std::uint8_t cell_width(std::size_t i) const { return cells_.cells()[i].width; }
  std::size_t row_end(std::size_t start, std::uint16_t width, std::size_t length) const {
    return CellSpanLine(cells_.cells()).row_end(start, width, length);
  }
  ScrollbackRow row(std::size_t start, std::size_t end, std::uint16_t width, RowPool& pool) const {
    return CellSpanLine(cells_.cells()).row(start, end, width, pool);
  }

 private:
  CellBuffer cells_;
};

}  // namespace velbrin::vt
