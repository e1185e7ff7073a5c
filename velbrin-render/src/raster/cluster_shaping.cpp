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

// The default ignorable code points: joiners, selectors and the other invisible format
// characters, which draw nothing.
constexpr bool is_default_ignorable(char32_t c) {
  return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160) ||
         (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) ||
         (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// The first code point from `from` on that `face` has no glyph for. Marks reordered or composed
// with their letter share its cluster: a glyph the font lacks in it stands for the next one of
// them it lacks, not for the cluster's first code point.
std::size_t next_lacking(FT_Face face, std::u32string_view text, std::size_t from) {
  while (from < text.size() && (is_default_ignorable(text[from]) || FT_Get_Char_Index(face, text[from]) != 0))
    ++from;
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
  // another font and not as its base again. Ignorables are left for the shaper to hide: removed
  // before it places marks, a mark after one loses its letter.
  hb_buffer_set_cluster_level(buffer.get(), HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  hb_shape(shaper.get(), buffer.get(), nullptr, 0);
  unsigned int count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
  const auto glyph_of = [&](unsigned int i) {
    return infos[i].codepoint <= 0xFFFF ? static_cast<uint16_t>(infos[i].codepoint) : uint16_t{0};
  };
  // Lacking glyphs take their code points in reading order; a right-to-left run comes back in
  // the order it is seen.
  const bool backward = HB_DIRECTION_IS_BACKWARD(hb_buffer_get_direction(buffer.get()));
  std::vector<std::size_t> sources(count);
  std::size_t lacking = 0;
  for (unsigned int k = 0; k < count; ++k) {
    const unsigned int i = backward ? count - 1 - k : k;
    sources[i] = infos[i].cluster;
    if (glyph_of(i) == 0) {
      lacking = next_lacking(face, text, std::max<std::size_t>(lacking, sources[i]));
      sources[i] = lacking++;
    }
  }
  std::vector<ShapedGlyph> glyphs;
  glyphs.reserve(count);
  float pen = 0;
  for (unsigned int i = 0; i < count; ++i) {
    if (sources[i] < text.size() && is_default_ignorable(text[sources[i]])) continue;
    const uint16_t glyph = glyph_of(i);
    glyphs.push_back({glyph, static_cast<uint16_t>(sources[i]), pen + positions[i].x_offset / 64.0f,
                      positions[i].y_offset / 64.0f});
    // Another font draws a lacking glyph, so this font's box for it takes no room.
    if (glyph != 0) pen += positions[i].x_advance / 64.0f;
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
