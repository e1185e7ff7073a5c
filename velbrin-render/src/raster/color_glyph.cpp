/*
 * Draws glyphs stored as colour bitmaps, and tells beforehand whether a font file or an open face
 * can hold colour glyphs. rasterize_color_glyph selects a strike with strike_for, lets FreeType
 * load the bitmap, and has downscale_bgra average it to the size that fits the box. The result
 * owns its pixels and does not refer to the face.
 */
#include "raster/color_glyph.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>

namespace velbrin::raster {
namespace {

// The strike closest to `height` from above, else the largest one.
int strike_for(FT_Face face, std::uint32_t height) {
  int best = 0;
  for (int i = 1; i < face->num_fixed_sizes; ++i) {
    const int have = face->available_sizes[best].height;
    const int size = face->available_sizes[i].height;
    const bool fits = size >= static_cast<int>(height);
    const bool best_fits = have >= static_cast<int>(height);
    // A fitting strike beats one that is too small, then the smaller fitting one wins. For height
    // 30 and strikes 20, 40, 32, 109, best moves from 20 to 40 to 32 and stays there.
    if ((fits && (!best_fits || size < have)) || (!fits && !best_fits && size > have)) best = i;
  }
  return best;
}

}  // namespace

bool may_hold_color_glyphs(std::span<const std::uint8_t> font_file) {
  // Reads a big-endian 32-bit value; the caller must have checked that four bytes exist at `at`.
  auto word = [&](std::size_t at) {
    return std::uint32_t{font_file[at]} << 24 | std::uint32_t{font_file[at + 1]} << 16 |
           std::uint32_t{font_file[at + 2]} << 8 | font_file[at + 3];
  };
  constexpr std::size_t kDirectory = 12;
  constexpr std::size_t kRecord = 16;
  if (font_file.size() < kDirectory) return true;
  const std::uint32_t version = word(0);
  if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */)
    return true;
  const std::size_t tables = std::size_t{font_file[4]} << 8 | font_file[5];
  // The table count comes from the file, so the whole directory must fit before its records are
  // read. A short file answers true, which leaves the decision to opening the font.
  if (font_file.size() < kDirectory + tables * kRecord) return true;
  constexpr std::array<std::uint32_t, 5> kColorTables = {0x43424C43, 0x43424454, 0x73626978, 0x434F4C52,
                                                         0x53564720};  // CBLC CBDT sbix COLR "SVG "
  for (std::size_t i = 0; i < tables; ++i) {
    if (std::ranges::find(kColorTables, word(kDirectory + i * kRecord)) != kColorTables.end()) return true;
  }
  return false;
}

bool is_color_bitmap_face(FT_FaceRec_* face) {
  return face != nullptr && FT_HAS_COLOR(face) && FT_HAS_FIXED_SIZES(face) && face->num_fixed_sizes > 0;
}

std::vector<std::uint8_t> downscale_bgra(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                         std::uint32_t height, std::uint32_t pitch, std::uint32_t out_width,
                                         std::uint32_t out_height) {
  std::vector<std::uint8_t> out(std::size_t{out_width} * out_height * 4, 0);
  if (width == 0 || height == 0 || out_width == 0 || out_height == 0) return out;
  const double sx = static_cast<double>(width) / out_width;
  const double sy = static_cast<double>(height) / out_height;
  // Source pixels whose centres lie in [begin, end) of one output pixel's footprint.
  auto span_of = [](std::uint32_t i, double scale, std::uint32_t limit) {
    // A source pixel x has its centre at x + 0.5, hence the half. Shrinking 5 pixels to 2 gives a
    // scale of 2.5 and the spans [0, 2) and [2, 5): neighbours share no pixel and leave none out.
    auto begin = static_cast<std::uint32_t>(std::ceil(i * scale - 0.5));
    auto end = static_cast<std::uint32_t>(std::ceil((i + 1) * scale - 0.5));
    begin = std::min(begin, limit - 1);
    // When enlarging, a footprint may contain no centre; the clamp still gives one pixel, so
    // `count` below is never zero.
    end = std::clamp(end, begin + 1, limit);
    return std::pair{begin, end};
  };
  for (std::uint32_t oy = 0; oy < out_height; ++oy) {
    const auto [y0, y1] = span_of(oy, sy, height);
    for (std::uint32_t ox = 0; ox < out_width; ++ox) {
      const auto [x0, x1] = span_of(ox, sx, width);
      std::uint32_t sum[4] = {0, 0, 0, 0};
      for (std::uint32_t y = y0; y < y1; ++y) {
        const std::uint8_t* row = pixels.data() + std::size_t{y} * pitch;
        for (std::uint32_t x = x0; x < x1; ++x)
          for (int k = 0; k < 4; ++k) sum[k] += row[std::size_t{x} * 4 + k];
      }
      const std::uint32_t count = (y1 - y0) * (x1 - x0);
      std::uint8_t* texel = &out[(std::size_t{oy} * out_width + ox) * 4];
      // Adding half the count rounds to nearest: a sum of 7 over 2 pixels gives 4, not 3.
      for (int k = 0; k < 4; ++k) texel[k] = static_cast<std::uint8_t>((sum[k] + count / 2) / count);
    }
  }
  return out;
}

std::optional<RasterizedGlyph> rasterize_color_glyph(FT_FaceRec_* face, std::uint16_t glyph,
                                                     std::uint32_t box_width, std::uint32_t box_height,
                                                     float baseline) {
  if (glyph == 0 || box_width == 0 || box_height == 0) return std::nullopt;
  // This changes the face's current size, so outline drawing from the same face must set its own
  // size again.
  if (FT_Select_Size(face, strike_for(face, box_height)) != 0) return std::nullopt;
  if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0) return std::nullopt;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  // A positive pitch means rows run from the top down, which the span and the row arithmetic below
  // rely on.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0 || bitmap.pitch <= 0)
    return std::nullopt;
  // The 1.0 keeps a small bitmap at its own size. A 136 x 128 bitmap in a 20 x 30 box scales by 20
  // / 136 and becomes 20 x 19.
  const double scale = std::min(
      {static_cast<double>(box_width) / bitmap.width, static_cast<double>(box_height) / bitmap.rows, 1.0});
  const auto width = static_cast<std::uint32_t>(std::clamp(std::lround(bitmap.width * scale), 1L, 65535L));
  const auto height = static_cast<std::uint32_t>(std::clamp(std::lround(bitmap.rows * scale), 1L, 65535L));
  RasterizedGlyph out;
  out.color = true;
  out.pixels = downscale_bgra(std::span(bitmap.buffer, std::size_t(bitmap.pitch) * bitmap.rows), bitmap.width,
                              bitmap.rows, static_cast<std::uint32_t>(bitmap.pitch), width, height);
  out.width = static_cast<std::uint16_t>(width);
  out.height = static_cast<std::uint16_t>(height);
  out.left = static_cast<std::int16_t>((box_width - std::min(width, box_width)) / 2);
  const auto top_row = static_cast<std::int32_t>((box_height - std::min(height, box_height)) / 2);
  // `top` is measured upwards from the baseline. With 19 rows in a box of 30 the first row is 5,
  // so a baseline of 24 gives 19.
  out.top = static_cast<std::int16_t>(std::lround(baseline) - top_row);
  out.advance = static_cast<float>(box_width);
  return out;
}

}  // namespace velbrin::raster
