// Shaping grapheme clusters with HarfBuzz over the rasterizer's FreeType faces.

#include <hb-ft.h>
#include <hb.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>

#include "raster/color_glyph.h"
#include "raster/rasterizer.h"

namespace velbrin::raster {
namespace {

// A cache of shaped clusters stops growing here and starts again.
constexpr std::size_t kMaxShapedClusters = 4096;

struct FontDeleter {
  void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
struct BufferDeleter {
  void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

// The first code point from `from` on that `face` has no glyph for. Marks reordered or composed
// with their letter share its cluster: a glyph the font lacks in it stands for the next one of
// them it lacks, not for the cluster's first code point.
std::size_t next_lacking(FT_Face face, std::u32string_view text, std::size_t from) {
  while (from < text.size() && FT_Get_Char_Index(face, text[from]) != 0) ++from;
  return from;
}

}  // namespace

std::vector<ShapedGlyph> FreeTypeRasterizer::shape_cluster(std::u32string_view text, uint16_t slot,
                                                           fonts::FontStyle style, float size) {
  const FontFace* font = face_for(slot, style);
  if (font == nullptr || font->face == nullptr || text.empty() || !(size > 0)) return {};
  FT_Face face = font->get();
  // Colour bitmap faces are drawn a glyph to a cell: only their glyph choice counts.
  if (!is_color_bitmap_face(face) &&
      FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(size * 64.0f)), 72, 72) != 0) {
    return {};
  }
  const std::unique_ptr<hb_font_t, FontDeleter> shaper(hb_ft_font_create_referenced(face));
  const std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
  hb_buffer_add_utf32(buffer.get(), reinterpret_cast<const uint32_t*>(text.data()),
                      static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  hb_buffer_guess_segment_properties(buffer.get());
  // Each glyph names the code point it stands for, so that one the font lacks is drawn from
  // another font and not as its base again; joiners and selectors draw nothing.
  hb_buffer_set_cluster_level(buffer.get(), HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  hb_buffer_set_flags(buffer.get(), HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
  hb_shape(shaper.get(), buffer.get(), nullptr, 0);
  unsigned int count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
  std::vector<ShapedGlyph> glyphs;
  glyphs.reserve(count);
  float pen = 0;
  std::size_t lacking = 0;
  for (unsigned int i = 0; i < count; ++i) {
    const uint16_t glyph = infos[i].codepoint <= 0xFFFF ? static_cast<uint16_t>(infos[i].codepoint) : 0;
    auto source = static_cast<uint16_t>(infos[i].cluster);
    if (glyph == 0) {
      lacking = next_lacking(face, text, std::max<std::size_t>(lacking, source));
      source = static_cast<uint16_t>(lacking++);
    }
    glyphs.push_back({glyph, source, pen + positions[i].x_offset / 64.0f, positions[i].y_offset / 64.0f});
    pen += positions[i].x_advance / 64.0f;
  }
  return glyphs;
}

const std::vector<ShapedGlyph>& GlyphResolver::shape_cluster(std::u32string_view text, uint16_t slot,
                                                             fonts::FontStyle style) {
  std::u32string key(text);
  key += static_cast<char32_t>(slot);
  key += static_cast<char32_t>(style);
  if (auto it = shaped_.find(key); it != shaped_.end()) return it->second;
  if (shaped_.size() >= kMaxShapedClusters) shaped_.clear();
  auto glyphs = rasterizer_->shape_cluster(text, slot, style, pixel_size_);
  return shaped_.emplace(std::move(key), std::move(glyphs)).first->second;
}

}  // namespace velbrin::raster
