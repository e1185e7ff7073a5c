#pragma once

// Colour glyphs (emoji) from fonts that carry them as fixed-size colour bitmaps: the nearest
// strike, scaled down to the cells the character takes.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "raster/rasterizer.h"

struct FT_FaceRec_;

namespace velbrin::raster {

// Whether the face draws its glyphs from colour bitmaps rather than outlines.
bool is_color_bitmap_face(FT_FaceRec_* face);

// Whether the font file's table directory names a table of colour glyphs (CBLC, CBDT, sbix,
// COLR or SVG), without opening the font: FreeType counts only such fonts as colour ones. True
// as well for what cannot be read that way (a collection, a short or unknown file).
bool may_hold_color_glyphs(std::span<const std::uint8_t> font_file);

// Premultiplied B, G, R, A pixels of `width` x `height` (rows of `pitch` bytes) averaged down to
// `out_width` x `out_height`; each output pixel is the mean of the source pixels whose centres
// fall in its footprint (at least the nearest one).
std::vector<std::uint8_t> downscale_bgra(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                         std::uint32_t height, std::uint32_t pitch, std::uint32_t out_width,
                                         std::uint32_t out_height);

// The glyph fitted into a box of `box_width` x `box_height` pixels, keeping its aspect, centred in
// the box; `baseline` is the box's baseline below its top. None when the glyph has no bitmap.
std::optional<RasterizedGlyph> rasterize_color_glyph(FT_FaceRec_* face, std::uint16_t glyph,
                                                     std::uint32_t box_width, std::uint32_t box_height,
                                                     float baseline);

}  // namespace velbrin::raster
