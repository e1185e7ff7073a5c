#pragma once

// Placing the glyphs of the built-in symbols face into one terminal cell. Its icons are drawn for
// an advance of a whole em, wider than a cell: each is scaled down, keeping its shape, until its
// font's line box fits the cell, and centred. The Powerline separators instead fill the cell edge
// to edge, so that a prompt's segments join without a gap.
// Box-drawing glyphs of every face are drawn past their advance and line box so that they always
// join; the rasterizer stretches their advance across the cells they span and keeps only what falls
// inside those cells, so that neighbours meet edge to edge instead of overlapping.

#include <cstdint>
#include <vector>

struct FT_FaceRec_;

namespace velbrin::raster {

// A box in pixels, y up from the baseline.
struct PixelBox {
  double left = 0, bottom = 0, right = 0, top = 0;
  bool operator==(const PixelBox&) const = default;
};

// Scale first, then shift: x' = x * scale_x + shift_x (the same for y).
struct GlyphPlacement {
  double scale_x = 1, scale_y = 1, shift_x = 0, shift_y = 0;
  bool operator==(const GlyphPlacement&) const = default;
};

// `stretch` maps `source` onto `cell` exactly; otherwise one scale keeps its shape and centres it.
GlyphPlacement place_in_cell(const PixelBox& source, const PixelBox& cell, bool stretch);

// The glyph indices of the face's Powerline separators (U+E0B0 to U+E0D4), in ascending order.
std::vector<uint32_t> cell_filling_glyphs(FT_FaceRec_* face);
// The glyph indices of the face's box-drawing characters (U+2500 to U+257F), in ascending order.
std::vector<uint32_t> box_drawing_glyphs(FT_FaceRec_* face);

}  // namespace velbrin::raster
