#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "vt/cell_fill.h"
#include "vt/screen.h"

namespace velbrin::vt {
namespace {

constexpr std::size_t kMaxSpareRowStorage = 16;
// Bytes of a cell after its character: link, colours, attributes, width.
constexpr std::size_t kRenditionOffset = sizeof(Cell::ch);
constexpr std::size_t kRenditionBytes = sizeof(Cell) - kRenditionOffset;
static_assert(offsetof(Cell, ch) == 0);

const unsigned char* rendition_bytes(const Cell& cell) {
  return reinterpret_cast<const unsigned char*>(&cell) + kRenditionOffset;
}

// Storage for `cells` cells that does not waste much room.
bool storage_fits(std::size_t capacity, std::size_t cells) {
  return capacity >= cells && capacity <= cells + cells / 2 + 8;
}

// A spare vector with room for `cells` cells and not much more, else an empty one. Spares that
// already hold that many (old) cells come first: assigning over existing cells is a plain byte
// copy, where filling empty room constructs cell by cell.
std::vector<Cell> take_spare_storage(std::vector<std::vector<Cell>>& spare, std::size_t cells) {
  if (cells == 0) return {};
  std::size_t chosen = spare.size();
  for (std::size_t i = spare.size(); i-- > 0;) {
    if (!storage_fits(spare[i].capacity(), cells)) continue;
    chosen = i;
    if (spare[i].size() >= cells) break;
  }
  if (chosen == spare.size()) return {};
  std::vector<Cell> storage = std::move(spare[chosen]);
  spare[chosen] = std::move(spare.back());
  spare.pop_back();
  return storage;
}

}  // namespace

bool store_compact_text(std::span<const Cell> kept, ScrollbackRow& out) {
  out.runs.clear();
  if (kept.empty() || kept[0].width != 1) {
    out.text.clear();
    return false;
  }
  // Beyond this many runs, whole cells take less room.
  const std::size_t most_runs = kept.size() / 4;
  const unsigned char* rendition = rendition_bytes(kept[0]);
  // Room left over from a much longer row is given back rather than kept for the row's life.
  if (out.text.capacity() > 2 * kept.size() + 32) std::string().swap(out.text);
  out.text.resize(kept.size());
  char* const text = out.text.data();
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const Cell& cell = kept[i];
    bool fits = cell.ch < 0x80;
    if (fits && std::memcmp(rendition_bytes(cell), rendition, kRenditionBytes) != 0) {
      fits = cell.width == 1 && out.runs.size() < most_runs;
      if (fits) {
        out.runs.push_back(StyleRun{static_cast<std::uint32_t>(i), cell});
        out.runs.back().style.ch = 0;
        rendition = rendition_bytes(cell);
      }
    }
    if (!fits) {
      out.text.clear();
      out.runs.clear();
      return false;
    }
    text[i] = static_cast<char>(cell.ch);
  }
  out.style = kept[0];
  out.style.ch = 0;
  return true;
}

void store_row_cells(std::span<const Cell> kept, ScrollbackRow& out, std::vector<std::vector<Cell>>& spare) {
  if (store_compact_text(kept, out)) {
    keep_spare_row_storage(spare, std::move(out.cells));
    out.cells = {};
    return;
  }
  if (out.text.capacity() > std::string().capacity()) {
    std::string().swap(out.text);
  } else {
    out.text.clear();
  }
  out.style = Cell{};
  if (out.runs.capacity() != 0) std::vector<StyleRun>().swap(out.runs);
  if (!storage_fits(out.cells.capacity(), kept.size()) || kept.empty()) {
    keep_spare_row_storage(spare, std::move(out.cells));
    out.cells = take_spare_storage(spare, kept.size());
  }
  out.cells.assign(kept.begin(), kept.end());
}

ScrollbackRow compress_row(std::span<const Cell> row) {
  ScrollbackRow out;
  std::vector<std::vector<Cell>> no_spare;
  compress_row_into(row, out, no_spare);
  return out;
}

void compress_row_into(std::span<const Cell> row, ScrollbackRow& out, std::vector<std::vector<Cell>>& spare,
                       std::size_t written) {
  out.width = row.size();
  out.fill = row.empty() ? Cell{} : row.back();
  // The final cell always matches; cells before the trailing run are kept. Past the written
  // extent every cell is a default blank (the fill), so the scan starts there.
  const std::size_t scan_end = row.empty() ? 0 : std::min(written, row.size() - 1);
  const std::size_t end = trim_trailing(row.data(), scan_end, out.fill);
  store_row_cells(row.first(end), out, spare);
}

void keep_spare_row_storage(std::vector<std::vector<Cell>>& spare, std::vector<Cell>&& storage) {
  if (storage.capacity() == 0) return;
  if (spare.size() < kMaxSpareRowStorage) {
    spare.push_back(std::move(storage));
    return;
  }
  // A full pool makes way at its front (mostly older spares), so that it follows the lengths of
  // recent lines.
  spare.front() = std::move(spare.back());
  spare.back() = std::move(storage);
}

std::vector<Cell> expand_row(const ScrollbackRow& row) {
  std::vector<Cell> cells(row.width);
  expand_row_into(row, cells);
  return cells;
}

void expand_row_into(const ScrollbackRow& row, std::span<Cell> out) {
  const std::size_t stored = std::min(row.stored(), out.size());
  if (row.text.empty()) {
    std::copy_n(row.cells.begin(), stored, out.begin());
  } else {
    std::size_t i = 0;
    for (std::size_t run = 0; run <= row.runs.size(); ++run) {
      const Cell& style = run == 0 ? row.style : row.runs[run - 1].style;
      const std::size_t end =
          run < row.runs.size() ? std::min<std::size_t>(row.runs[run].start, stored) : stored;
      for (; i < end; ++i) {
        out[i] = style;
        out[i].ch = static_cast<unsigned char>(row.text[i]);
      }
    }
  }
  fill_cells(out.data() + stored, out.size() - stored, row.fill);
}

}  // namespace velbrin::vt
