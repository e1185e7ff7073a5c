#pragma once

// The pieces a reflow re-wraps lines with: reused row storage, the rows a line is cut into, and
// the line held as cells (the general form, which takes every kind of cell).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "vt/cell_fill.h"
#include "vt/clusters.h"
#include "vt/screen.h"

namespace velbrin::vt {

// Storage of drained history rows (cell vectors and rendition run lists), reused for the new rows
// so that a reflow does not go through the allocator once per row for them. Texts are not kept:
// the new rows' texts rarely fit the old ones' room under the history's room rule.
class RowPool {
 public:
  void give(ScrollbackRow&& row);
  // An empty list of rendition runs with room for a few, else one without room.
  std::vector<StyleRun> take_runs();
  // A vector for a row of `count` cells: among the newest spares, one that already holds that
  // many cells without much unused room, else one with room for them, else an empty one.
  std::vector<Cell> take(std::size_t count);

 private:
  std::vector<std::vector<Cell>> spare_;
  std::vector<std::vector<StyleRun>> runs_;
};

// Writes the history row of `cells` padded with default blanks to `width`, in compress_row's form,
// into `row` (a blank row).
void padded_row(std::span<const Cell> cells, std::size_t width, RowPool& pool, ScrollbackRow& row);

// Whether a history row ends in the blank a wide character left when it moved on to the next row:
// the line that the row continues does not hold that blank.
inline bool ends_in_wrap_pad(const ScrollbackRow& row) {
  return row.width != 0 && is_wrap_pad(row.cell(row.width - 1));
}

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

// Items copied as bytes (cells and code points are implicit-lifetime), which a vector would do one
// member at a time, and grown without being written first: the caller writes what it grows.
template <class T>
class PlainBuffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  PlainBuffer() = default;
  PlainBuffer(const PlainBuffer&) = delete;
  PlainBuffer& operator=(const PlainBuffer&) = delete;
  ~PlainBuffer() { std::free(items_); }

  std::span<const T> items() const { return {items_, size_}; }
  const T* data() const { return items_; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  // Keeps the first `count` items.
  void truncate(std::size_t count) { size_ = std::min(size_, count); }
  // Room for `count` more items at the end, for the caller to write.
  T* grow(std::size_t count) {
    if (size_ + count > capacity_) reallocate(std::max({size_ + count, capacity_ * 2, std::size_t{256}}));
    T* at = items_ + size_;
    size_ += count;
    return at;
  }
  void append(std::span<const T> items) {
    T* to = grow(items.size());
    if (!items.empty()) std::memcpy(static_cast<void*>(to), items.data(), items.size() * sizeof(T));
  }
  void append_fill(std::size_t count, const T& value) {
    if constexpr (std::is_same_v<T, Cell>) {
      fill_cells(grow(count), count, value);
    } else {
      std::fill_n(grow(count), count, value);
    }
  }

 private:
  void reallocate(std::size_t capacity) {
    void* storage = std::malloc(capacity * sizeof(T));
    if (storage == nullptr) throw std::bad_alloc();
    if (size_ != 0) std::memcpy(storage, static_cast<const void*>(items_), size_ * sizeof(T));
    std::free(items_);
    items_ = static_cast<T*>(storage);
    capacity_ = capacity;
  }

  T* items_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

using CellBuffer = PlainBuffer<Cell>;

// A line as a plain run of cells: a lone history row's stored cells, seen in place.
class CellSpanLine {
 public:
  explicit CellSpanLine(std::span<const Cell> cells) : cells_(cells) {}
  Cell cell(std::size_t i) const { return cells_[i]; }
  std::uint8_t cell_width(std::size_t i) const { return cells_[i].width; }
  std::size_t row_end(std::size_t start, std::uint16_t width, std::size_t length) const {
    return row_end_by_width(start, width, length, [this](std::size_t i) { return cells_[i].width == 2; });
  }
  void row(std::size_t start, std::size_t end, std::uint16_t width, RowPool& pool, ScrollbackRow& out) const {
    padded_row(cells_.subspan(start, end - start), width, pool, out);
  }

 private:
  std::span<const Cell> cells_;
};

// A logical line put together as cells: every history row expanded, trailing fills written out.
class CellLine {
 public:
  static constexpr bool kMovesShortLoneRows = false;
  static constexpr bool kSkipsLostLines = false;
  // A history row that is a line by itself may be split from its stored cells, not appended.
  static constexpr bool kSplitsLoneRowsInPlace = true;
  std::size_t size() const { return cells_.size(); }
  bool empty() const { return size() == 0; }
  void clear() { cells_.clear(); }
  void append_cells(std::span<const Cell> cells) { cells_.append(cells); }
  // A history row's cells. A row that ends its line may leave out its trailing default blanks:
  // they are trimmed from the line anyway.
  void append_history_row(const ScrollbackRow& row, bool ends_line);
  // The length left when trailing default blanks are trimmed, at least min(keep, size()).
  std::size_t trimmed_length(std::size_t keep) const;
  Cell cell(std::size_t i) const { return cells_.items()[i]; }
  std::uint8_t cell_width(std::size_t i) const { return cells_.items()[i].width; }
  std::size_t row_end(std::size_t start, std::uint16_t width, std::size_t length) const {
    return CellSpanLine(cells_.items()).row_end(start, width, length);
  }
  void row(std::size_t start, std::size_t end, std::uint16_t width, RowPool& pool, ScrollbackRow& out) const {
    CellSpanLine(cells_.items()).row(start, end, width, pool, out);
  }

 protected:
  CellBuffer cells_;
};

// A CellLine that gives wide characters back the two columns a re-wrap to one column took from
// them: a narrow cell whose character is wide becomes a wide pair again as it is appended.
class WideningCellLine : public CellLine {
 public:
  static constexpr bool kSplitsLoneRowsInPlace = false;
  explicit WideningCellLine(const ClusterTable& clusters) : clusters_(clusters) {}
  void append_cells(std::span<const Cell> cells);
  void append_history_row(const ScrollbackRow& row, bool ends_line);
  // Where column `col` of a row of `cells` lands in the line once the row is appended.
  std::size_t appended_column(std::span<const Cell> cells, std::size_t col) const;

 private:
  bool narrowed_wide(const Cell& cell) const;
  // Widens the narrowed wide cells from `from` on.
  void widen_from(std::size_t from);

  const ClusterTable& clusters_;
  CellBuffer scratch_;
};

}  // namespace velbrin::vt
