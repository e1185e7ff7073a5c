/*
 * Lays a pane's quads out in one instance buffer: the lead quad at index 0, then layer after
 * layer, each layer giving every row a region of the same size. Instances draw in index order, so
 * a layer's quads for all rows come before those of the next layer. A frame first checks whether
 * its changed rows fit their regions; if they do, only those regions are rewritten, otherwise the
 * whole buffer is. Row versions, quad counts and the instance mirror must stay in step with what
 * was written.
 */
#include "gpu/row_layout.h"

#include <algorithm>
#include <bit>

namespace velbrin::gpu {
namespace {

constexpr uint32_t kMinRoom = 16;

uint32_t layer_count(const std::shared_ptr<const cell::RowQuads>& row, size_t layer) {
  return row ? static_cast<uint32_t>(row->layers[layer].size()) : 0;
}

std::span<const Quad> layer_quads(const std::shared_ptr<const cell::RowQuads>& row, size_t layer) {
  if (!row) return {};
  return row->layers[layer];
}

// An absent row counts as version 0, so a row that stays absent is skipped.
uint64_t version_of(const std::shared_ptr<const cell::RowQuads>& row) { return row ? row->version : 0; }

uint64_t layout_size(const RowLayout& layout, size_t rows) {
  uint64_t per_row = 0;
  for (uint32_t room : layout.room) per_row += room;
  return 1 + per_row * rows;
}

// With rooms 16 and 32 and three rows, layer 1 of row 2 starts at 1 + 16 * 3 + 32 * 2 = 113.
uint64_t region_of(const RowLayout& layout, size_t rows, size_t layer, size_t row) {
  uint64_t at = 1;
  for (size_t l = 0; l < layer; ++l) at += uint64_t{layout.room[l]} * rows;
  return at + uint64_t{layout.room[layer]} * row;
}

// A row written as it is still fits: only a layout made afresh changes the room.
bool fits(const RowLayout& layout, const cell::FrameRows& rows) {
  // The row count is part of every later layer's offset, so a different count moves the regions.
  if (!layout.written || layout.versions.size() != rows.size()) return false;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (layout.versions[i] == version_of(rows[i])) continue;
    for (size_t layer = 0; layer < cell::kQuadLayers; ++layer) {
      if (layer_count(rows[i], layer) > layout.room[layer]) return false;
    }
  }
  return true;
}

// Lays every row out afresh, each layer's room the next power of two over its fullest row.
void write_whole(PaneGpuEntry& entry, PaneGpuBackend& backend, const cell::FrameRows& rows,
                 const Quad& lead) {
  RowLayout& layout = entry.row_layout;
  for (size_t layer = 0; layer < cell::kQuadLayers; ++layer) {
    uint32_t fullest = 0;
    for (const auto& row : rows) fullest = std::max(fullest, layer_count(row, layer));
    // 5 quads get room for 16, 17 get 32, and exactly 32 get 32 with no spare.
    layout.room[layer] = std::bit_ceil(std::max(fullest, kMinRoom));
  }
  const uint64_t size = layout_size(layout, rows.size());
  std::vector<Quad>& list = entry.scratch_quads;
  list.assign(size, empty_quad());
  list[0] = lead;
  layout.versions.assign(rows.size(), 0);
  layout.counts.assign(rows.size(), {});
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t layer = 0; layer < cell::kQuadLayers; ++layer) {
      const auto quads = layer_quads(rows[i], layer);
      std::copy(quads.begin(), quads.end(), list.begin() + region_of(layout, rows.size(), layer, i));
      layout.counts[i][layer] = static_cast<uint32_t>(quads.size());
    }
    layout.versions[i] = version_of(rows[i]);
  }
  upload_cell_instances(entry, backend, list);
  layout.written = true;
}

// Buffer and mirror change together: GlPane notes only the range and reads the quads from the
// mirror when it flushes.
void write_region(PaneGpuEntry& entry, PaneGpuBackend& backend, uint64_t at, std::span<const Quad> quads) {
  if (quads.empty()) return;
  backend.write_instances(static_cast<uint32_t>(at), quads);
  std::copy(quads.begin(), quads.end(), entry.instance_mirror.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

void write_row_layout(PaneGpuEntry& entry, PaneGpuBackend& backend, const cell::FrameRows& rows,
                      const Quad& lead) {
  RowLayout& layout = entry.row_layout;
  // A mirror of another size does not match this layout's offsets, so writing in place would hit
  // wrong quads.
  if (!fits(layout, rows) || entry.instance_mirror.size() != layout_size(layout, rows.size())) {
    write_whole(entry, backend, rows, lead);
    return;
  }
  if (!(entry.instance_mirror[0] == lead)) write_region(entry, backend, 0, std::span(&lead, 1));
  std::vector<Quad>& blanks = entry.scratch_quads;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (layout.versions[i] == version_of(rows[i])) continue;
    for (size_t layer = 0; layer < cell::kQuadLayers; ++layer) {
      const auto quads = layer_quads(rows[i], layer);
      const auto count = static_cast<uint32_t>(quads.size());
      const uint64_t at = region_of(layout, rows.size(), layer, i);
      write_region(entry, backend, at, quads);
      // Empty quads over what the row wrote before past its new end.
      if (layout.counts[i][layer] > count) {
        // A row going from 20 quads to 12 gets 8 blanks from at + 12; without them the old quads
        // would still be drawn.
        blanks.assign(layout.counts[i][layer] - count, empty_quad());
        write_region(entry, backend, at + count, blanks);
      }
      layout.counts[i][layer] = count;
    }
    layout.versions[i] = version_of(rows[i]);
  }
  // The draw spans the whole buffer, unused room included, since the rows' quads are not
  // contiguous.
  entry.instance_count = static_cast<uint32_t>(entry.instance_mirror.size());
}

}  // namespace velbrin::gpu
