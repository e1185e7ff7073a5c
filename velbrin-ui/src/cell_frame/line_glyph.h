#pragma once

// Glyph images for double-size rows (DECDWL, DECDHL), made from the single-size image by
// doubling its pixels: twice as wide, and for a double-height row also twice as tall with only
// the half that falls in the row kept.

#include <cstdint>
#include <optional>
#include <vector>

#include "vt/screen.h"

namespace velbrin::cell_frame {

// An image of width x height pixels of 4 bytes each, placed `left` pixels right of the cell's
// left edge and `top` pixels below its top edge.
struct GlyphImage {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::vector<std::uint8_t> pixels;
  friend bool operator==(const GlyphImage&, const GlyphImage&) = default;
};

// The image as drawn on a row of `size` whose cells are `cell_height` pixels tall; placed from
// the left edge of the first of its columns and the top of its row. None when nothing of it falls
// in that row (or it would be too large to place).
std::optional<GlyphImage> glyph_for_line(const GlyphImage& image, vt::LineSize size,
                                         std::uint32_t cell_height);

}  // namespace velbrin::cell_frame
