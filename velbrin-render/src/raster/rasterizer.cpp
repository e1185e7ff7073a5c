/*
 * Draws single glyphs with FreeType into BGR coverage bitmaps cropped to their ink, and finds
 * which font slot has a character. Slot 0 is the primary family and slot n is fallback n - 1,
 * opened on first use. The public drawing calls all end in one routine, which sizes a padded
 * canvas, loads, adjusts and renders the outline, then crops it. The resolver sits on top, trying
 * slots in order and caching its answers. Faces, their glyph slots and the caches are changed by
 * these calls, so callers must not run them at the same time.
 */
#include "raster/rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/log.h"
#include "raster/cell_fit.h"
#include "raster/color_glyph.h"

namespace velbrin::raster {
namespace {

constexpr std::string_view kTag = "velbrin-render";

// Unlike a cell side in the rebuild code, zero is a valid answer here: zero, negative and NaN all
// give 0, which the glyph code takes as nothing to draw.
uint32_t ceil_pixels(float v) {
  if (!(v > 0)) return 0;
  return static_cast<uint32_t>(std::min(std::ceil(v), 4294967295.0f));
}

// An offset that does not fit the type becomes 0 instead of wrapping to an unrelated position.
template <class T>
T narrow_or_zero(double v) {
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return 0;
  return static_cast<T>(v);
}

// Coverage of one bitmap pixel as (red, green, blue).
struct Rgb {
  uint8_t r, g, b;
};

// Reads any supported FreeType bitmap as per-channel coverage, with x in whole pixels. An unknown
// pixel mode reads as no ink, so such a glyph comes out empty.
Rgb bitmap_pixel(const FT_Bitmap& bitmap, uint32_t x, uint32_t y) {
  const int pitch = bitmap.pitch;
  // A negative pitch means the rows are stored bottom first: with 3 rows and a pitch of -8, row 0
  // starts at byte 16.
  const uint8_t* row =
      bitmap.buffer + (pitch >= 0 ? size_t(y) * pitch : size_t(bitmap.rows - 1 - y) * -pitch);
  switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_LCD:
      return {row[x * 3], row[x * 3 + 1], row[x * 3 + 2]};
    case FT_PIXEL_MODE_GRAY:
      return {row[x], row[x], row[x]};
    case FT_PIXEL_MODE_MONO: {
      // One bit per pixel, highest bit first: x = 10 is bit 5 of byte 1.
      const uint8_t v = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
      return {v, v, v};
    }
    case FT_PIXEL_MODE_BGRA:
      // Only the alpha is used, as equal coverage in all three channels.
      return {row[x * 4 + 3], row[x * 4 + 3], row[x * 4 + 3]};
    default:
      return {0, 0, 0};
  }
}

// Canvas pixels a glyph's ink is taken from; right and bottom exclusive.
struct KeptArea {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
};

// An LCD bitmap's width counts subpixels, three to a pixel.
uint32_t bitmap_width(const FT_Bitmap& bitmap) {
  return bitmap.pixel_mode == FT_PIXEL_MODE_LCD ? bitmap.width / 3 : bitmap.width;
}

// Moves the loaded outline of a symbols-face glyph into `cell` (pixels, y up from the baseline).
void fit_into_cell(const FontFace& font, uint32_t glyph, const PixelBox& cell, float size) {
  FT_GlyphSlot slot = font.get()->glyph;
  // The binary search needs `cell_filling` in ascending order, as the one on `box_drawing` does
  // for its list.
  const bool stretch = std::ranges::binary_search(font.cell_filling, glyph);
  PixelBox source;
  if (stretch) {
    FT_BBox ink;
    // On failure the outline stays as loaded and is drawn unfitted.
    if (FT_Outline_Get_BBox(&slot->outline, &ink) != 0) return;
    // A filling glyph is measured by its exact ink, in 1/64 pixel units, so that the ink itself
    // reaches the cell edges.
    source = {ink.xMin / 64.0, ink.yMin / 64.0, ink.xMax / 64.0, ink.yMax / 64.0};
  } else {
    const double per_unit = size / static_cast<double>(font.get()->units_per_EM);
    // Other glyphs are measured by their advance and the face's ascender and descender, so their
    // side bearings and height within the line are kept relative to each other. The linear advance
    // is in 1/65536 pixel.
    source = {0, font.get()->descender * per_unit, slot->linearHoriAdvance / 65536.0,
              font.get()->ascender * per_unit};
  }
  const GlyphPlacement placed = place_in_cell(source, cell, stretch);
  // The matrix takes 1/65536 units and the translation 1/64 pixel: a scale of 0.5 is 32768 and a
  // shift of 3.25 pixels is 208. Scaling goes first, as the shift would otherwise be scaled too.
  FT_Matrix matrix{std::lround(placed.scale_x * 65536), 0, 0, std::lround(placed.scale_y * 65536)};
  FT_Outline_Transform(&slot->outline, &matrix);
  FT_Outline_Translate(&slot->outline, std::lround(placed.shift_x * 64), std::lround(placed.shift_y * 64));
}

}  // namespace

// Leaves room on each side for ink that overhangs the cell. A 10 x 20 cell with ink to 8.2 gets a
// pad of 5 and a 20 x 30 canvas; ink to 17.5 widens it to 5 + 18 + 2 = 25.
GlyphCanvas glyph_canvas(uint32_t cell_width, uint32_t cell_height, uint8_t cells, float ink_right) {
  GlyphCanvas canvas;
  canvas.pad = std::max<uint32_t>(cell_width / 2, 2);
  const uint32_t cw2 = cells >= 2 ? cell_width * 2 : cell_width;
  const uint32_t ink = ceil_pixels(std::max(ink_right, 0.0f));
  canvas.width = canvas.pad + std::max(ink + 2, cw2 + canvas.pad);
  canvas.height = cell_height + 2 * canvas.pad;
  return canvas;
}

// Null means a slot past the fallbacks or a fallback that would not open. The returned face
// belongs to this rasterizer.
const FontFace* FreeTypeRasterizer::face_for(uint16_t slot, fonts::FontStyle style) const {
  if (slot == 0) return &primary_.of(style, library_);
  if (slot > fallbacks_.size()) return nullptr;
  Fallback& fallback = fallbacks_[slot - 1];
  // Marked as tried before opening, so a font that fails is not opened again for every later
  // glyph.
  if (!std::exchange(fallback.tried, true)) {
    fallback.face = open_face_source(library_, fallback.source);
    if (fallback.face) {
      log::info(kTag, "loaded fallback font: {:?}", fallback.source.family);
    } else {
      log::info(kTag, "fallback font could not be opened: {:?}", fallback.source.family);
    }
  }
  return fallback.face ? &*fallback.face : nullptr;
}

// Gives nothing for an unusable face or size, a FreeType failure, or a glyph without ink such as a
// space. `cells` of 2 or more means a double-width glyph.
std::optional<RasterizedGlyph> FreeTypeRasterizer::rasterize_glyph(uint16_t glyph, uint16_t slot,
                                                                   fonts::FontStyle style, float size,
                                                                   uint8_t cells) {
  const FontFace* font = face_for(slot, style);
  if (!font || !font->face || !(size > 0)) return std::nullopt;
  FT_Face face = font->get();
  // Cell metrics were measured at `pixel_size_`, so other sizes scale them: drawing at 32 with
  // metrics for 16 doubles the cell and the ascent.
  const float scale = size / pixel_size_;
  const uint32_t cw = ceil_pixels(metrics_.cell_width * scale);
  const uint32_t ch = ceil_pixels(metrics_.cell_height * scale);
  if (cw == 0 || ch == 0) return std::nullopt;
  const uint32_t cell_span = cells >= 2 ? cw * 2 : cw;
  if (is_color_bitmap_face(face))
    return rasterize_color_glyph(face, glyph, cell_span, ch, metrics_.ascent * scale);

  // A box-drawing glyph's advance is stretched across its cells: the cell is wider than the advance
  // wherever the cell width was rounded up, and a line would stop short of the next cell.
  const bool box_drawing = std::ranges::binary_search(font->box_drawing, glyph);
  // A first guess at the right ink edge, kept for glyph 0 and when the unscaled metrics below
  // cannot be read.
  float ink = font->fit_to_cell ? static_cast<float>(cell_span) : size * 2;
  float width_size = size;
  if (!font->fit_to_cell && glyph != 0 && face->units_per_EM != 0 &&
      FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) == 0) {
    const auto& m = face->glyph->metrics;
    // Only the horizontal size changes. With 1000 units per em, an advance of 600 and a 10 pixel
    // cell, the width size is 16.67; at size 16 the advance would be 9.6 and leave a gap.
    if (box_drawing && m.horiAdvance > 0)
      width_size = static_cast<float>(cell_span) * static_cast<float>(face->units_per_EM) /
                   static_cast<float>(m.horiAdvance);
    // Ink edge from font units to pixels, at the stretched width if there is one: (100 + 1000)
    // units of 2048 at size 16 end at about 8.6.
    ink = static_cast<float>(m.horiBearingX + m.width) * width_size / static_cast<float>(face->units_per_EM);
  }
  const GlyphCanvas canvas = glyph_canvas(cw, ch, cells, ink);

  // At 72 dpi a point is a pixel, so sizes pass as 1/64 pixels: 16 becomes 1024. This must precede
  // the load, which scales the outline to it.
  if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(width_size * 64.0f)),
                       static_cast<FT_F26Dot6>(std::lround(size * 64.0f)), 72, 72) != 0) {
    return std::nullopt;
  }
  // The subpixel filter spreads each edge into the pixels beside it, which a glyph cut to its cells
  // loses at every join: box-drawing glyphs are drawn in grayscale.
  const bool subpixel = mode_ == CoverageMode::Subpixel && !box_drawing;
  // A glyph scaled into the cell after loading is not hinted: hints for the unscaled size would blur it.
  // Nor is a box-drawing glyph: hinting moves the stems of each glyph its own way, and a line
  // would step sideways where a cross meets a plain line.
  const bool unhinted = font->fit_to_cell || box_drawing;
  const FT_Int32 load = FT_LOAD_DEFAULT | FT_LOAD_COLOR | (unhinted ? FT_LOAD_NO_HINTING : 0) |
                        (subpixel ? FT_LOAD_TARGET_LCD : FT_LOAD_TARGET_LIGHT);
  if (FT_Load_Glyph(face, glyph, load) != 0) return std::nullopt;
  // Both simulations alter the glyph just loaded into the face's slot, so they belong between load
  // and render.
  if (font->simulations & kSimulateBold) FT_GlyphSlot_Embolden(face->glyph);
  if (font->simulations & kSimulateOblique) FT_GlyphSlot_Oblique(face->glyph);
  // Canvas y grows downwards and the cell starts at the pad, so the baseline is the ascent below
  // it.
  const float baseline = static_cast<float>(canvas.pad) + metrics_.ascent * scale;
  if (font->fit_to_cell && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    // The cell's top above the baseline, y up, from the same rounded baseline that places the
    // bitmap below; otherwise the fitted glyph could land off its rows. A pad of 5 and an ascent
    // of 15.4 give round(20.4) - 5 = 15, and a 20 pixel cell then spans -5 to 15.
    const double cell_top = static_cast<double>(std::lround(baseline) - int64_t{canvas.pad});
    fit_into_cell(*font, glyph, {0, cell_top - ch, static_cast<double>(cell_span), cell_top}, size);
  }
  // Loading may already give a bitmap, from a strike in the font, which needs no rendering.
  if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(face->glyph, subpixel ? FT_RENDER_MODE_LCD : FT_RENDER_MODE_NORMAL) != 0) {
    return std::nullopt;
  }
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  const int64_t origin_x = int64_t{canvas.pad} + face->glyph->bitmap_left;
  // FreeType counts `bitmap_top` upwards from the baseline, hence the subtraction.
  const int64_t origin_y = std::lround(baseline) - int64_t{face->glyph->bitmap_top};

  // Ink box of the bitmap as it lands on the canvas, clipped to it. A box-drawing glyph is drawn
  // past its line box so that it always joins; drawn over its neighbours, the overlap would add up
  // to a brighter bead at every join, so it keeps only its own cells (the canvas less its pad).
  const KeptArea kept = box_drawing
                            ? KeptArea{canvas.pad, canvas.pad, canvas.pad + cell_span, canvas.pad + ch}
                            : KeptArea{0, 0, canvas.width, canvas.height};
  // The inverted start makes the first inked pixel set all four edges, and stays inverted when
  // there is none.
  int64_t min_x = INT64_MAX, min_y = INT64_MAX, max_x = INT64_MIN, max_y = INT64_MIN;
  const uint32_t bw = bitmap_width(bitmap);
  for (uint32_t y = 0; y < bitmap.rows; ++y) {
    const int64_t cy = origin_y + y;
    if (cy < kept.top || cy >= kept.bottom) continue;
    for (uint32_t x = 0; x < bw; ++x) {
      const int64_t cx = origin_x + x;
      if (cx < kept.left || cx >= kept.right) continue;
      const Rgb p = bitmap_pixel(bitmap, x, y);
      if (p.r | p.g | p.b) {
        min_x = std::min(min_x, cx), max_x = std::max(max_x, cx);
        min_y = std::min(min_y, cy), max_y = std::max(max_y, cy);
      }
    }
  }
  if (min_x > max_x) return std::nullopt;

  RasterizedGlyph out;
  const auto w = static_cast<uint32_t>(std::min<int64_t>(max_x - min_x + 1, 65535));
  const auto h = static_cast<uint32_t>(std::min<int64_t>(max_y - min_y + 1, 65535));
  out.width = static_cast<uint16_t>(w);
  out.height = static_cast<uint16_t>(h);
  out.pixels.assign(size_t{w} * h * 4, 0);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      // Maps the cropped pixel back to its place in the bitmap. The ink box was built from bitmap
      // pixels, so neither difference can be negative.
      const Rgb p = bitmap_pixel(bitmap, static_cast<uint32_t>(min_x + x - origin_x),
                                 static_cast<uint32_t>(min_y + y - origin_y));
      uint8_t* texel = &out.pixels[(size_t{y} * w + x) * 4];
      // Stored as blue, green, red; the fourth byte stays 0.
      texel[0] = p.b, texel[1] = p.g, texel[2] = p.r;
    }
  }
  // Measured from the cell's left edge, not the canvas: ink starting at column 3 with a pad of 5
  // gives -2, an overhang to the left.
  out.left = narrow_or_zero<int16_t>(static_cast<double>(min_x) - canvas.pad);
  // Rows from the baseline up to the top of the ink: a baseline of 20.4 and a first row of 9 give
  // 11.
  out.top = narrow_or_zero<int16_t>(std::round(static_cast<double>(baseline) - static_cast<double>(min_y)));
  // Taken from the grid, not the font, and left unrounded: a 9.6 pixel cell gives 19.2 for two
  // cells.
  out.advance = metrics_.cell_width * scale * (cells >= 2 ? 2.0f : 1.0f);
  return out;
}

std::optional<RasterizedGlyph> FreeTypeRasterizer::rasterize_index(uint16_t glyph, uint16_t slot,
                                                                   float size) {
  return rasterize_glyph(glyph, slot, fonts::FontStyle::Regular, size, 1);
}

// Gives the same result as `rasterize_index`; no separate mode is chosen here.
std::optional<RasterizedGlyph> FreeTypeRasterizer::rasterize_index_alias(uint16_t glyph, uint16_t slot,
                                                                         float size) {
  return rasterize_index(glyph, slot, size);
}

std::optional<std::pair<uint16_t, RasterizedGlyph>> FreeTypeRasterizer::rasterize_char(char32_t c,
                                                                                       uint16_t slot,
                                                                                       float size) {
  return rasterize_char_styled(c, slot, fonts::FontStyle::Regular, size);
}

std::optional<RasterizedGlyph> FreeTypeRasterizer::rasterize_index_styled(uint16_t glyph, uint16_t slot,
                                                                          fonts::FontStyle style,
                                                                          float size) {
  return rasterize_glyph(glyph, slot, style, size, 1);
}

std::optional<RasterizedGlyph> FreeTypeRasterizer::rasterize_index_cells(uint16_t glyph, uint16_t slot,
                                                                         fonts::FontStyle style, float size,
                                                                         uint8_t cells) {
  return rasterize_glyph(glyph, slot, style, size, cells);
}

// The index is looked up in the same slot and style it is drawn from, since glyph numbers belong
// to one face and a bold face may number differently. A character that is found but has no ink
// still gives nothing.
std::optional<std::pair<uint16_t, RasterizedGlyph>> FreeTypeRasterizer::rasterize_char_styled(
    char32_t c, uint16_t slot, fonts::FontStyle style, float size) {
  const GlyphIndexResult index = glyph_index(c, slot, style);
  if (!index.found) return std::nullopt;
  auto glyph = rasterize_glyph(index.index, slot, style, size, 1);
  if (!glyph) return std::nullopt;
  return std::pair{index.index, std::move(*glyph)};
}

// May open the slot's fallback font, unless its source already rules colour out. Slot 0 has no
// such source and is always asked.
bool FreeTypeRasterizer::color_slot(uint16_t slot) const {
  // Asking every slot for an emoji would otherwise open every fallback font.
  if (slot >= 1 && slot <= fallbacks_.size() && !fallbacks_[slot - 1].source.may_be_color) return false;
  const FontFace* font = face_for(slot, fonts::FontStyle::Regular);
  return font != nullptr && is_color_bitmap_face(font->get());
}

GlyphIndexResult FreeTypeRasterizer::glyph_index(char32_t c, uint16_t slot, fonts::FontStyle style) {
  const FontFace* font = face_for(slot, style);
  if (!font || !font->face) return {};
  const FT_UInt index = FT_Get_Char_Index(font->get(), c);
  // FreeType answers 0 when the face lacks the character, and an index above 0xFFFF would be cut
  // to another glyph in 16 bits.
  if (index == 0 || index > 0xFFFF) return {};
  return {true, static_cast<uint16_t>(index)};
}

CellMetrics FreeTypeRasterizer::cell_metrics(float size) {
  // Above 1 pixel, neighbouring floats differ by at least this tolerance, so only an identical
  // size gets the stored metrics; any other is measured afresh and not kept.
  if (std::fabs(size - pixel_size_) < 1.1920929e-7f) return metrics_;
  return measure_cell_metrics(primary_, size);
}

// Null when FreeType cannot start or the primary family cannot be loaded. A missing fallback is
// only logged.
std::unique_ptr<FreeTypeRasterizer> build_font_rasterizer(const fonts::TerminalFontSettings& settings,
                                                          float raster_scale, CoverageMode mode) {
  auto library = FreeTypeLibrary::create();
  if (!library) return nullptr;
  auto primary = load_primary_faces(library, settings.family);
  if (!primary) return nullptr;
  auto rasterizer = std::unique_ptr<FreeTypeRasterizer>(new FreeTypeRasterizer());
  rasterizer->library_ = library;
  rasterizer->primary_ = std::move(*primary);
  rasterizer->mode_ = mode;
  // Multiplied in the same order and with the same constants as `raster_pixel_size`, so a raster
  // assembled for this size matches the stored metrics exactly.
  rasterizer->pixel_size_ = settings.size * 1.3333334f * std::max(raster_scale, 1.1920929e-7f);
  rasterizer->metrics_ = measure_cell_metrics(rasterizer->primary_, rasterizer->pixel_size_);
  // Fallbacks are located here but not opened. A name that is not found takes no slot: with A, B,
  // C and B missing, A is slot 1 and C is slot 2.
  for (const auto& name : settings.fallback) {
    if (auto source = find_face_by_family(name)) {
      rasterizer->fallbacks_.push_back({std::move(*source)});
      log::info(kTag, "found fallback font: {:?}", name);
    } else {
      log::info(kTag, "fallback font not found: {:?}", name);
    }
  }
  return rasterizer;
}

// The metrics are read through `rasterizer_`, and members are initialized in declaration order, so
// it must stay declared before `metrics_`.
GlyphResolver::GlyphResolver(std::unique_ptr<GlyphRasterizer> rasterizer, uint16_t font_count,
                             float pixel_size, bool ms_gothic)
    : rasterizer_(std::move(rasterizer)),
      metrics_(rasterizer_->cell_metrics(pixel_size)),
      pixel_size_(pixel_size),
      font_count_(font_count),
      ms_gothic_(ms_gothic) {}

// The first slot with the character wins, so the primary family comes before the fallbacks in
// their listed order.
ResolvedGlyph GlyphResolver::resolve_glyph_font(char32_t c, fonts::FontStyle style) {
  // The style takes the low byte: U+0041 with style value 1 is 0x4101.
  const uint64_t key = (uint64_t{c} << 8) | static_cast<uint8_t>(style);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  ResolvedGlyph answer;
  for (uint16_t slot = 0; slot < font_count_; ++slot) {
    const GlyphIndexResult index = rasterizer_->glyph_index(c, slot, style);
    if (index.found) {
      answer = {true, index.index, slot};
      break;
    }
  }
  // Misses are cached too, so a character no font has does not search every slot again.
  cache_.emplace(key, answer);
  return answer;
}

// Colour slots are searched first, even when an earlier slot has a plain glyph for the character.
// If none has it, the plain answer is used.
ResolvedGlyph GlyphResolver::resolve_emoji_font(char32_t c, fonts::FontStyle style) {
  // Kept apart from the plain answers by a bit above any style.
  const uint64_t key = (uint64_t{c} << 8) | 0x80;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  ResolvedGlyph answer;
  for (uint16_t slot = 0; slot < font_count_ && !answer.found; ++slot) {
    if (!color_slot(slot)) continue;
    if (const GlyphIndexResult index = rasterizer_->glyph_index(c, slot, style); index.found)
      answer = {true, index.index, slot};
  }
  if (!answer.found) answer = resolve_glyph_font(c, style);
  cache_.emplace(key, answer);
  return answer;
}

std::unique_ptr<GlyphResolver> build_glyph_resolver(const fonts::TerminalFontSettings& settings,
                                                    float raster_scale, CoverageMode mode) {
  auto rasterizer = build_font_rasterizer(settings, raster_scale, mode);
  if (!rasterizer) return nullptr;
  // The count and the pixel size are read before the call that moves the rasterizer away.
  const auto font_count = static_cast<uint16_t>(rasterizer->fallback_count() + 1);
  const float pixel_size = rasterizer->pixel_size();
  return std::make_unique<GlyphResolver>(std::move(rasterizer), font_count, pixel_size,
                                         fonts::is_ms_gothic_family(settings.family));
}

}  // namespace velbrin::raster
