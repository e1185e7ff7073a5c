#pragma once

// A frame's quads kept by cell row, so that a frame in which few rows changed is cheap to build,
// compare and upload. Each row holds its own quads in drawing layers, and the layers of all rows
// are drawn in turn (every background before any glyph, every glyph before any overlay): a glyph
// reaching into the next row is never covered by that row's background. The last row of a frame
// holds what belongs to no cell row (the cursor, the input method's composition).
//
// Rows are shared and never changed while a frame holds them: a frame holds them while the next is
// built, and the builder writes a row's next build into it only once nothing else holds it. A row's
// `version` is new whenever its quads may differ, so a consumer compares versions, not quads or
// addresses.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "cell/quad.h"

namespace velbrin::cell {

enum class QuadLayer : std::uint8_t { background = 0, glyph = 1, overlay = 2 };
inline constexpr std::size_t kQuadLayers = 3;

struct RowQuads {
  std::uint64_t version = 0;
  std::array<std::vector<Quad>, kQuadLayers> layers;
  // When not zero, these quads are those of the row of version `moved_from` moved down by
  // `moved_rows` rows (up when negative): a scrolled frame can keep what it drew of that row.
  std::uint64_t moved_from = 0;
  std::int32_t moved_rows = 0;

  std::size_t size() const { return layers[0].size() + layers[1].size() + layers[2].size(); }
};

using FrameRows = std::vector<std::shared_ptr<const RowQuads>>;

// The quads in drawing order (layer by layer, row by row), as one list.
inline void flatten_rows_into(const FrameRows& rows, std::vector<Quad>& out) {
  out.clear();
  std::size_t total = 0;
  for (const auto& row : rows) total += row ? row->size() : 0;
  out.reserve(total);
  for (std::size_t layer = 0; layer < kQuadLayers; ++layer) {
    for (const auto& row : rows) {
      if (row) out.insert(out.end(), row->layers[layer].begin(), row->layers[layer].end());
    }
  }
}

}  // namespace velbrin::cell
