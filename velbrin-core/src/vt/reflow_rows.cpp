#include "vt/reflow_rows.h"

#include <algorithm>
#include <string>

#include "vt/cell_fill.h"
#include "vt/char_width.h"

namespace velbrin::vt {
namespace {

constexpr Cell kDefaultBlank = blank_cell();
// How many of the newest spares are looked at for one that fits.
constexpr std::size_t kLook = 8;
// Room of the rendition run lists kept for reuse, at most.
constexpr std::size_t kSpareRuns = 4;

}  // namespace

void RowPool::give(ScrollbackRow&& row) {
  // Spares keep their old cells: assigning over at least as many existing cells is a plain byte
  // copy, where filling an empty vector constructs cell by cell.
  if (!row.cells.empty()) spare_.push_back(std::move(row.cells));
  // Texts stay with their rows and go with the drained history once the re-wrap is done: freed
  // among the new rows' allocations, chunks of other sizes would be split and sorted for each.
  // Only small lists: most rows have a run or two, and a spare's room stays with the row it goes to.
  if (row.runs.capacity() != 0 && row.runs.capacity() <= kSpareRuns) {
    row.runs.clear();
    runs_.push_back(std::move(row.runs));
  }
}

std::vector<StyleRun> RowPool::take_runs() {
  if (runs_.empty()) return {};
  std::vector<StyleRun> runs = std::move(runs_.back());
  runs_.pop_back();
  return runs;
}

std::vector<Cell> RowPool::take(std::size_t count) {
  if (count == 0) return {};
  const std::size_t look = std::min(spare_.size(), kLook);
  std::size_t chosen = spare_.size();
  for (std::size_t k = 1; k <= look; ++k) {
    const std::size_t at = spare_.size() - k;
    const std::vector<Cell>& candidate = spare_[at];
    if (candidate.capacity() < count) continue;
    if (chosen == spare_.size()) chosen = at;
    if (candidate.size() >= count && candidate.capacity() <= 2 * count + 16) {
      chosen = at;
      break;
    }
  }
  if (chosen == spare_.size()) return {};
  std::swap(spare_[chosen], spare_.back());
  std::vector<Cell> cells = std::move(spare_.back());
  spare_.pop_back();
  return cells;
}

void padded_row(std::span<const Cell> cells, std::size_t width, RowPool& pool, ScrollbackRow& row) {
  row.width = width;
  std::size_t keep = 0;
  if (cells.size() >= width) {
    cells = cells.first(width);
    row.fill = cells.back();
    keep = width == 0 ? 0 : trim_trailing(cells.data(), width - 1, row.fill);
  } else {
    row.fill = kDefaultBlank;
    keep = trim_trailing(cells.data(), cells.size(), kDefaultBlank);
  }
  const auto kept = cells.first(keep);
  if (store_compact_text(kept, row)) return;
  row.cells = pool.take(keep);
  row.cells.assign(kept.begin(), kept.end());
}

void CellLine::append_history_row(const ScrollbackRow& row, bool ends_line) {
  const std::size_t stored = std::min<std::size_t>(row.stored(), row.width);
  expand_row_into(row, std::span<Cell>(cells_.grow(stored), stored));
  if (ends_line && row.fill == kDefaultBlank) return;
  cells_.append_fill(row.width - stored, row.fill);
}

void WideningCellLine::append_cells(std::span<const Cell> cells) {
  const std::size_t from = size();
  CellLine::append_cells(cells);
  widen_from(from);
}

void WideningCellLine::append_history_row(const ScrollbackRow& row, bool ends_line) {
  const std::size_t from = size();
  CellLine::append_history_row(row, ends_line);
  widen_from(from);
}

std::size_t WideningCellLine::appended_column(std::span<const Cell> cells, std::size_t col) const {
  const std::size_t before = std::min(col, cells.size());
  return col + static_cast<std::size_t>(std::count_if(cells.begin(), cells.begin() + before,
                                                      [this](const Cell& c) { return narrowed_wide(c); }));
}

bool WideningCellLine::narrowed_wide(const Cell& cell) const {
  if (cell.width != 1 || cell.ch < 0x1100) return false;
  if (!is_cluster(cell.ch)) return char_width(cell.ch) == 2;
  // A cluster asked for text presentation is narrow on purpose.
  const std::u32string_view points = clusters_.cluster(cell.ch);
  return !points.empty() && char_width(points.front()) == 2 && points.find(U'\uFE0E') == points.npos;
}

void WideningCellLine::widen_from(std::size_t from) {
  const auto added = cells_.items().subspan(from);
  if (std::none_of(added.begin(), added.end(), [this](const Cell& c) { return narrowed_wide(c); })) return;
  scratch_.clear();
  for (const Cell& cell : added) {
    if (!narrowed_wide(cell)) {
      scratch_.append(std::span<const Cell>(&cell, 1));
      continue;
    }
    Cell* pair = scratch_.grow(2);
    pair[0] = cell;
    pair[0].width = 2;
    pair[1] = Cell{0, 0, cell.fg, cell.bg, cell.attrs, 0, cell.underline};
  }
  cells_.truncate(from);
  cells_.append(scratch_.items());
}

std::size_t CellLine::trimmed_length(std::size_t keep) const {
  return std::max(std::min(keep, size()), trim_trailing(cells_.items().data(), size(), kDefaultBlank));
}

}  // namespace velbrin::vt
