#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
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
// Cells compared at a time before falling to one at a time: four cells are five 16-byte words.
constexpr std::size_t kCompactBlock = 4;
constexpr std::size_t kBlockWords = kCompactBlock * sizeof(Cell) / 16;
static_assert(kBlockWords * 16 == kCompactBlock * sizeof(Cell));
using Word = std::uint8_t __attribute__((vector_size(16)));
// Text room a history row keeps whatever the length of the row written into it next.
constexpr std::size_t kKeptTextRoom = 160;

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

bool same_rendition(const Cell& cell, const unsigned char* rendition) {
  return std::memcmp(rendition_bytes(cell), rendition, kRenditionBytes) == 0;
}

// Masks over a block of cells: the rendition bytes of each cell, and the bits of each character
// from 0x80 up (the character's low byte first: little-endian).
constexpr std::array<std::uint8_t, kCompactBlock * sizeof(Cell)> block_mask(bool rendition) {
  std::array<std::uint8_t, kCompactBlock * sizeof(Cell)> mask{};
  for (std::size_t c = 0; c < kCompactBlock; ++c) {
    for (std::size_t b = 0; b < sizeof(Cell); ++b) {
      const bool char_byte = b < kRenditionOffset;
      mask[c * sizeof(Cell) + b] = rendition ? (char_byte ? 0x00 : 0xFF)
                                             : (!char_byte ? 0x00
                                                : b == 0   ? 0x80
                                                           : 0xFF);
    }
  }
  return mask;
}
constexpr auto kRenditionMask = block_mask(true);
constexpr auto kHighCharMask = block_mask(false);

// Cells from `from` (at least 1) on, a block at a time, while every cell of a block is an ASCII
// character in the rendition of the cell before it (byte for byte), so in the rendition of cell
// from - 1. Returns where the first block that does not qualify starts (or where the whole blocks
// end), for a cell-by-cell loop to go on from.
std::size_t same_rendition_prefix(std::span<const Cell> cells, std::size_t from) {
  Word rendition_mask[kBlockWords];
  Word high_char_mask[kBlockWords];
  std::memcpy(rendition_mask, kRenditionMask.data(), sizeof(rendition_mask));
  std::memcpy(high_char_mask, kHighCharMask.data(), sizeof(high_char_mask));
  std::size_t i = from;
  for (; i + kCompactBlock <= cells.size(); i += kCompactBlock) {
    const auto* now = reinterpret_cast<const unsigned char*>(cells.data() + i);
    const unsigned char* before = now - sizeof(Cell);
    Word differ{};
#pragma GCC unroll 8
    for (std::size_t w = 0; w < kBlockWords; ++w) {
      Word have;
      Word previous;
      std::memcpy(&have, now + w * 16, 16);
      std::memcpy(&previous, before + w * 16, 16);
      differ |= ((have ^ previous) & rendition_mask[w]) | (have & high_char_mask[w]);
    }
    std::uint64_t halves[2];
    std::memcpy(halves, &differ, sizeof(halves));
    if ((halves[0] | halves[1]) != 0) break;
  }
  return i;
}

// How many runs after the first the compact form of `kept` needs, or nothing when the cells do
// not allow it (a character that is not one-column ASCII, or more runs than pay). Nothing is
// stored, so that rows which end up whole cost no allocation for an attempt.
std::optional<std::size_t> compact_runs(std::span<const Cell> kept) {
  if (kept.empty() || kept[0].width != 1 || kept[0].ch >= 0x80) return std::nullopt;
  // Beyond this many runs, whole cells take less room.
  const std::size_t most_runs = kept.size() / 4;
  const unsigned char* rendition = rendition_bytes(kept[0]);
  std::size_t runs = 0;
  std::size_t i = 1;
  while (i < kept.size()) {
    i = same_rendition_prefix(kept, i);
    // Cell by cell from the block that differed, up to and including the cell that differed.
    for (; i < kept.size(); ++i) {
      const Cell& cell = kept[i];
      if (cell.ch >= 0x80) return std::nullopt;
      if (same_rendition(cell, rendition)) continue;
      if (cell.width != 1 || runs == most_runs) return std::nullopt;
      ++runs;
      rendition = rendition_bytes(cell);
      ++i;
      break;
    }
  }
  return runs;
}

// Stores `kept` (which compact_runs allowed, with `runs` runs after the first) as text. out.runs
// is empty.
void store_text(std::span<const Cell> kept, std::size_t runs, ScrollbackRow& out) {
  // Room is kept for the next row written over this one (a history at its limit reuses its
  // rows); only room left over from a much longer row is given back.
  if (out.text.capacity() > std::max(2 * kept.size() + 32, kKeptTextRoom)) std::string().swap(out.text);
  out.text.resize(kept.size());
  char* const text = out.text.data();
  if (runs == 0) {
    for (std::size_t i = 0; i < kept.size(); ++i) text[i] = static_cast<char>(kept[i].ch);
  } else {
    out.runs.reserve(runs);
    const unsigned char* rendition = rendition_bytes(kept[0]);
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const Cell& cell = kept[i];
      text[i] = static_cast<char>(cell.ch);
      if (same_rendition(cell, rendition)) continue;
      out.runs.push_back(StyleRun{static_cast<std::uint32_t>(i), cell});
      out.runs.back().style.ch = 0;
      rendition = rendition_bytes(cell);
    }
  }
  out.style = kept[0];
  out.style.ch = 0;
}

// A row stored as text gives its cell storage to the spares.
void drop_cells(ScrollbackRow& out, std::vector<std::vector<Cell>>& spare) {
  keep_spare_row_storage(spare, std::move(out.cells));
  out.cells = {};
}

}  // namespace

bool store_compact_text(std::span<const Cell> kept, ScrollbackRow& out) {
  out.runs.clear();
  const std::optional<std::size_t> runs = compact_runs(kept);
  if (!runs) {
    out.text.clear();
    return false;
  }
  store_text(kept, *runs, out);
  return true;
}

void store_row_cells(std::span<const Cell> kept, ScrollbackRow& out, std::vector<std::vector<Cell>>& spare) {
  if (store_compact_text(kept, out)) {
    drop_cells(out, spare);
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

void compress_plain_row_into(std::span<const Cell> row, std::size_t plain_end, ScrollbackRow& out,
                             std::vector<std::vector<Cell>>& spare) {
  out.width = row.size();
  out.fill = row.empty() ? Cell{} : row.back();
  // The trailing run of cells equal to the fill goes, as compress_row_into trims it: in one
  // rendition, cells equal the fill when their characters do (a fill past the text is the
  // default blank, which equals a text cell only when the rendition matches too).
  std::size_t end = std::min(plain_end, row.empty() ? 0 : row.size() - 1);
  if (end > 0) {
    Cell probe = row[0];
    probe.ch = out.fill.ch;
    if (probe == out.fill) {
      while (end > 0 && row[end - 1].ch == out.fill.ch) --end;
    }
  }
  if (end == 0) {
    store_row_cells({}, out, spare);
    return;
  }
  out.runs.clear();
  store_text(row.first(end), 0, out);
  drop_cells(out, spare);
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
