#pragma once

// Where a cell's text decorations sit: the underline in its style, the strikethrough and the
// overline, each a band of pixel rows of the cell.

#include <array>
#include <cstdint>
#include <optional>

#include "cell/quad.h"
#include "vt/screen.h"

namespace velbrin::cell_frame {

struct DecorationBand {
  std::uint32_t top = 0;  // pixel rows below the cell's top
  std::uint32_t height = 0;
  cell::DecorationStyle style = cell::DECORATION_SOLID;
  friend bool operator==(const DecorationBand&, const DecorationBand&) = default;
};

enum DecorationSlot : std::uint8_t { kUnderlineSlot = 0, kStrikeSlot = 1, kOverlineSlot = 2 };

// The bands the attributes ask for, by slot; none where the cell has no such decoration.
std::array<std::optional<DecorationBand>, 3> decoration_bands(vt::CellAttrs attrs, std::uint32_t cell_height);

}  // namespace velbrin::cell_frame
