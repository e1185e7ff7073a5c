#include "vt/margin_scroll.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <span>

#include "vt/cell_fill.h"
#include "vt/clusters.h"
#include "vt/pair_edges.h"

namespace velbrin::vt {
namespace {

using Pending = PendingMarginScroll;

// A cell of a storage row as it stands, without writing the row's pending fill.
const Cell& held_cell(const ScreenGrid& grid, std::size_t storage, std::size_t c) {
  if (grid.fills.pending(storage)) return grid.fills.value(storage);
  return grid.cells[storage * grid.cols + c];
}

bool holds_pair_across(const ScreenGrid& grid, std::size_t storage, std::size_t c) {
  return c > 0 && c < grid.cols && held_cell(grid, storage, c).width == 0 &&
         held_cell(grid, storage, c - 1).width == 2;
}

bool holds_continuation(const ScreenGrid& grid, std::size_t storage, std::size_t c) {
  return c < grid.cols && is_cluster_continuation(held_cell(grid, storage, c).ch);
}

// Whether the cells of a storage row from the left margin to column c are all continuations.
bool leads_with_continuations(const ScreenGrid& grid, std::size_t storage, std::size_t c) {
  for (std::size_t at = grid.margin_scroll.left; at <= c; ++at) {
    if (!is_cluster_continuation(held_cell(grid, storage, at).ch)) return false;
  }
  return true;
}

// Whether the cells of a storage row before the left margin continue a cluster into it.
bool continues_into_margin(const ScreenGrid& grid, std::size_t storage) {
  const std::size_t left = grid.margin_scroll.left;
  if (left == 0) return false;
  return continues_cluster(held_cell(grid, storage, left - 1),
                           left >= 2 ? &held_cell(grid, storage, left - 2) : nullptr);
}

// Cell c of region row i as the waiting scrolls leave it, but for the continuations right of the
// right margin: left of the left margin its own, between the margins those of the row it shows
// now, less the continuations leading them once a row they reached did not continue them.
Cell shown_cell(const ScreenGrid& grid, std::size_t i, std::size_t c) {
  const Pending& pending = grid.margin_scroll;
  const std::size_t storage = pending.storage[i];
  if (c < pending.left) return held_cell(grid, storage, c);
  const std::uint16_t from = pending.source[i];
  if (from == Pending::kBlank) return pending.blanks[i];
  const std::size_t origin = pending.storage[from];
  const Cell& cell = held_cell(grid, origin, c);
  if (pending.cut[i] != 0 && is_cluster_continuation(cell.ch) && leads_with_continuations(grid, origin, c))
    return orphan_blank(cell);
  return cell;
}

// The continuations right of the right margin of region row i become blanks when the cells the
// row now shows before them do not continue their cluster; once blanks, they stay.
void cut_past_right_margin(const ScreenGrid& grid, std::size_t i) {
  const Pending& pending = grid.margin_scroll;
  const std::size_t end = pending.end;
  const std::size_t storage = pending.storage[i];
  if (end >= grid.cols || grid.fills.pending(storage)) return;
  Cell* row = grid.cells.data() + storage * grid.cols;
  if (!is_cluster_continuation(row[end].ch)) return;
  const Cell before = shown_cell(grid, i, end - 1);
  const Cell before_that = end >= 2 ? shown_cell(grid, i, end - 2) : Cell{};
  if (continues_cluster(before, end >= 2 ? &before_that : nullptr)) return;
  for (std::size_t c = end; c < grid.cols && is_cluster_continuation(row[c].ch); ++c)
    row[c] = orphan_blank(row[c]);
}

// Whether the waiting scrolls are of rows [top, bottom] between the grid's present margins.
bool waits_for(const ScreenGrid& grid, std::uint16_t top, std::uint16_t bottom) {
  const Pending& pending = grid.margin_scroll;
  if (pending.top != top || pending.storage.size() != std::size_t{bottom} - top + 1u ||
      pending.left != grid.left || pending.end != grid.right + 1u)
    return false;
  for (std::size_t i = 0; i < pending.storage.size(); ++i) {
    if (pending.storage[i] != grid.row_map[top + i]) return false;
  }
  return true;
}

// Starts a run of scrolls of rows [top, bottom], none waiting: wide pairs across the margins
// become blanks now, as the first scroll leaves them.
void start_run(ScreenGrid& grid, std::uint16_t top, std::uint16_t bottom) {
  const std::size_t left = grid.left;
  const std::size_t end = grid.right + 1u;
  bool continuations = false;
  for (std::uint16_t r = top; r <= bottom; ++r) {
    const std::uint16_t storage = grid.row_map[r];
    if (holds_pair_across(grid, storage, left) || holds_pair_across(grid, storage, end)) {
      const auto row = grid.row_cells(r);
      split_pair_across(row, left);
      split_pair_across(row, end);
    }
    continuations =
        continuations || holds_continuation(grid, storage, left) || holds_continuation(grid, storage, end);
  }
  Pending& pending = grid.margin_scroll;
  pending.continuations = continuations;
  const std::size_t height = std::size_t{bottom} - top + 1u;
  pending.top = top;
  pending.left = static_cast<std::uint16_t>(left);
  pending.end = static_cast<std::uint16_t>(end);
  pending.storage.resize(height);
  for (std::size_t i = 0; i < height; ++i) pending.storage[i] = grid.row_map[top + i];
  pending.source.resize(height);
  std::iota(pending.source.begin(), pending.source.end(), std::uint16_t{0});
  pending.blanks.assign(height, Cell{});
  pending.cut.assign(height, 0);
}

// Moves a row's entry in `values` from n places below (up) or above it, and gives those opened
// `opened`.
template <class T>
void shift(std::vector<T>& values, std::size_t n, bool up, const T& opened) {
  if (up) {
    std::move(values.begin() + static_cast<std::ptrdiff_t>(n), values.end(), values.begin());
    std::fill(values.end() - static_cast<std::ptrdiff_t>(n), values.end(), opened);
  } else {
    std::move_backward(values.begin(), values.end() - static_cast<std::ptrdiff_t>(n), values.end());
    std::fill(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n), opened);
  }
}

// Adds a scroll by `n` to the run: which row shows which, and each row's extent, wrap flag,
// damage and the continuations at its margins as the cells will leave them, taken in the order a
// row-by-row move takes the rows.
void note_scroll(ScreenGrid& grid, std::uint16_t n, bool up, const Cell& blank) {
  Pending& pending = grid.margin_scroll;
  shift(pending.source, n, up, Pending::kBlank);
  shift(pending.blanks, n, up, blank);
  shift(pending.cut, n, up, std::uint8_t{0});
  const std::size_t height = pending.storage.size();
  const std::size_t left = pending.left;
  const std::size_t end = pending.end;
  for (std::size_t i = 0; pending.continuations && i < height; ++i) {
    const std::uint16_t from = pending.source[i];
    if (from != Pending::kBlank && pending.cut[i] == 0 &&
        is_cluster_continuation(held_cell(grid, pending.storage[from], left).ch) &&
        !continues_into_margin(grid, pending.storage[i]))
      pending.cut[i] = 1;
    cut_past_right_margin(grid, i);
  }
  const bool to_edge = end == grid.cols;
  const std::size_t top = pending.top;
  const std::size_t bottom = top + height - 1u;
  for (std::size_t i = 0; i < height; ++i) {
    const auto r = static_cast<std::uint16_t>(up ? top + i : bottom - i);
    if (to_edge) grid.wrapped[r] = 0;
    if (i + n >= height) {
      // Past a row's extent default blanks are there already.
      if (is_default_blank(blank) && grid.written_end(r) <= left) continue;
      grid.damage.touch(grid.row_map[r]);
      grid.note_blanked(r, left, end, blank);
      continue;
    }
    const auto from_row = static_cast<std::uint16_t>(up ? r + n : r - n);
    grid.damage.touch(grid.row_map[r]);
    grid.mark_written(r, std::min<std::size_t>(end, grid.written_end(from_row)));
  }
}

}  // namespace

void scroll_between_margins(ScreenGrid& grid, std::uint16_t top, std::uint16_t bottom, std::uint16_t n,
                            bool up, const Cell& blank) {
  if (!grid.margin_scroll.waiting() || !waits_for(grid, top, bottom)) {
    grid.settle_margin_scroll();
    start_run(grid, top, bottom);
  }
  note_scroll(grid, n, up, blank);
}

void drop_margin_scroll_under(ScreenGrid& grid, std::size_t first, std::size_t last) {
  Pending& pending = grid.margin_scroll;
  if (!pending.waiting() || pending.top < first || pending.top + pending.storage.size() - 1u > last) return;
  for (std::size_t i = 0; i < pending.storage.size(); ++i) {
    if (grid.row_map[pending.top + i] != pending.storage[i]) return;
  }
  for (const std::uint16_t storage : pending.storage) {
    if (storage < grid.written.size()) grid.written[storage] = grid.cols;
  }
  pending.storage.clear();
}

void carry_out_margin_scroll(const ScreenGrid& grid) {
  Pending& pending = grid.margin_scroll;
  const std::size_t height = pending.storage.size();
  const std::size_t left = pending.left;
  const std::size_t end = pending.end;
  // The rows shown from others all moved by the same rows: taken in that direction, each is read
  // before it is written over.
  bool upward = true;
  for (std::size_t i = 0; i < height; ++i) {
    if (pending.source[i] == Pending::kBlank) continue;
    upward = pending.source[i] >= i;
    break;
  }
  for (std::size_t k = 0; k < height; ++k) {
    const std::size_t i = upward ? k : height - 1u - k;
    const std::uint16_t from = pending.source[i];
    if (from == i && pending.cut[i] == 0) continue;
    const std::size_t storage = pending.storage[i];
    grid.settle_fill(storage);
    Cell* row = grid.cells.data() + storage * grid.cols;
    if (from == Pending::kBlank) {
      fill_cells(row + left, end - left, pending.blanks[i]);
    } else if (from != i) {
      const std::size_t origin = pending.storage[from];
      grid.settle_fill(origin);
      std::copy_n(grid.cells.data() + origin * grid.cols + left, end - left, row + left);
    }
    if (pending.cut[i] != 0) {
      for (std::size_t c = left; c < end && is_cluster_continuation(row[c].ch); ++c)
        row[c] = orphan_blank(row[c]);
    }
    const std::span<Cell> cells(row, grid.cols);
    fix_pair_edge(cells, left);
    fix_pair_edge(cells, end);
  }
  pending.storage.clear();
}

}  // namespace velbrin::vt
