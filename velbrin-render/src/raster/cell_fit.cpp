/*
 * Works out the scale and shift that put a glyph's box into a cell, and lists a face's glyph
 * indices for two fixed code point ranges. The placement is plain arithmetic, while the lists
 * query the face's character map.
 */
#include "raster/cell_fit.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace velbrin::raster {
namespace {

std::vector<uint32_t> glyphs_of_range(FT_FaceRec_* face, FT_ULong first, FT_ULong last) {
  std::vector<uint32_t> glyphs;
  for (FT_ULong c = first; c <= last; ++c)
    if (const FT_UInt glyph = FT_Get_Char_Index(face, c); glyph != 0) glyphs.push_back(glyph);
  // Code points that share one glyph leave duplicates in the list.
  std::ranges::sort(glyphs);
  return glyphs;
}

}  // namespace

GlyphPlacement place_in_cell(const PixelBox& source, const PixelBox& cell, bool stretch) {
  const double width = source.right - source.left;
  const double height = source.top - source.bottom;
  // The negated test also catches NaN, so such a box, like an empty one, gets the identity
  // placement.
  if (!(width > 0) || !(height > 0)) return {};
  const double cell_width = cell.right - cell.left;
  const double cell_height = cell.top - cell.bottom;
  GlyphPlacement placed;
  if (stretch) {
    placed.scale_x = cell_width / width;
    placed.scale_y = cell_height / height;
  } else {
    // The smaller ratio keeps both sides inside: a 20 x 20 source in a 10 x 24 cell takes min(0.5,
    // 1.2) = 0.5.
    placed.scale_x = placed.scale_y = std::min(cell_width / width, cell_height / height);
  }
  // The source's centre lands on the cell's centre (for a stretch its edges land on the cell's).
  placed.shift_x = (cell.left + cell.right) / 2 - (source.left + source.right) / 2 * placed.scale_x;
  placed.shift_y = (cell.bottom + cell.top) / 2 - (source.bottom + source.top) / 2 * placed.scale_y;
  return placed;
}

std::vector<uint32_t> cell_filling_glyphs(FT_FaceRec_* face) { return glyphs_of_range(face, 0xE0B0, 0xE0D4); }

std::vector<uint32_t> box_drawing_glyphs(FT_FaceRec_* face) { return glyphs_of_range(face, 0x2500, 0x257F); }

}  // namespace velbrin::raster
