/*
 * Turns characters and grapheme clusters into placements in the glyph atlas, drawing and storing a
 * glyph when it is not there yet. Single characters pass through lookup, which remembers one-cell
 * ASCII, to find, which tries drawn shapes before fonts. Clusters are shaped in the font of their
 * first character, and each resulting glyph goes through font_glyph, or back through lookup when
 * that font lacks it. New images all end in store, which raises the full flag; a glyph that cannot
 * be had is left out and the rest is still placed.
 */
#include "cell_frame/glyph_lookup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "synth/synthetic.h"
#include "vt/char_width.h"
#include "vt/clusters.h"

namespace velbrin::cell_frame {
namespace {

// Clamping comes before the cast, since converting an out-of-range float to an integer is
// undefined. 8.4 gives 8, 0.2 gives 1, and NaN or infinity gives 1, so a cell is never empty and
// its height fits 16 bits.
std::uint32_t pixel_count(float value) {
  if (!std::isfinite(value)) return 1;
  return static_cast<std::uint32_t>(std::clamp(std::round(value), 1.0f, 65535.0f));
}

std::uint16_t size_key_of(float font_size) {
  // Written as a negation so that NaN also gives 0 and does not reach the cast.
  if (!(font_size > 0)) return 0;
  return static_cast<std::uint16_t>(std::min(font_size, 65535.0f));
}

std::int32_t rounded_ascent(float ascent) {
  if (!std::isfinite(ascent)) return 0;
  // A double holds every 32-bit integer exactly, so the limits below compare exactly; as a float
  // the upper limit would round up to 2^31.
  const double rounded = std::round(static_cast<double>(ascent));
  if (rounded > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (rounded < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

// Left takes the low 32 bits and top the high ones. The casts to unsigned keep a negative left
// from spreading its sign into top: left -1 and top 2 give 0x00000002FFFFFFFF, which placement_of
// splits back into the same pair.
std::uint64_t pack_offsets(std::int32_t left, std::int32_t top) {
  return std::uint64_t{static_cast<std::uint32_t>(left)} |
         (std::uint64_t{static_cast<std::uint32_t>(top)} << 32);
}

GlyphPlacement placement_of(const atlas::AtlasEntry& entry) {
  return {entry.rect.x,
          entry.rect.y,
          entry.rect.width,
          entry.rect.height,
          static_cast<std::int32_t>(static_cast<std::uint32_t>(entry.placement)),
          static_cast<std::int32_t>(static_cast<std::uint32_t>(entry.placement >> 32))};
}

GlyphPlacement with_color(GlyphPlacement placement, bool color) {
  placement.color = color;
  return placement;
}

}  // namespace

// After forget the sizes are empty and never equal, so the old entries are cleared here and not at
// the time of forgetting. The array belongs to this object, which must outlive the reference.
std::array<AsciiGlyphs::Found, 128>& AsciiGlyphs::at(std::uint16_t size_key, std::uint32_t cell_width,
                                                     std::uint32_t cell_height) {
  const std::array<std::uint32_t, 3> sizes{size_key, cell_width, cell_height};
  if (sizes_ != sizes) {
    found_ = {};
    sizes_ = sizes;
  }
  return found_;
}

// ascii_ is declared last in the class, so the sizes and own_ are ready when its initializer calls
// at().
FrameGlyphLookup::FrameGlyphLookup(raster::GlyphResolver& font_metrics, atlas::GlyphAtlas& atlas,
                                   float font_size, float cell_width, float cell_height, AsciiGlyphs* kept)
    : font_metrics_(font_metrics),
      atlas_(atlas),
      font_size_(font_size),
      size_key_(size_key_of(font_size)),
      cell_width_(pixel_count(cell_width)),
      cell_height_(pixel_count(cell_height)),
      ascii_((kept ? *kept : own_).at(size_key_, cell_width_, cell_height_)) {}

std::optional<GlyphPlacement> FrameGlyphLookup::store(const atlas::GlyphKey& key, std::uint16_t width,
                                                      std::uint16_t height, std::int32_t left,
                                                      std::int32_t top,
                                                      std::span<const std::uint8_t> pixels) {
  auto entry = atlas_.insert_glyph(key, width, height, pack_offsets(left, top), pixels);
  if (!entry) {
    // Only a full atlas sets the flag, and nothing in this class lowers it again, so one glyph
    // that did not fit marks the whole frame. Other errors just leave the glyph out.
    if (entry.error() == atlas::AtlasError::Full) atlas_full_ = true;
    return std::nullopt;
  }
  return placement_of(*entry);
}

std::optional<GlyphPlacement> FrameGlyphLookup::store_for_line(const atlas::GlyphKey& key, vt::LineSize line,
                                                               const GlyphImage& image) {
  if (line == vt::LineSize::Single)
    return store(key, image.width, image.height, image.left, image.top, image.pixels);
  const auto drawn = glyph_for_line(image, line, cell_height_);
  // None of the image falls on this half of a double-height pair, or it cannot be doubled. Nothing
  // is stored and the full flag stays as it was.
  if (!drawn) return std::nullopt;
  return store(key, drawn->width, drawn->height, drawn->left, drawn->top, drawn->pixels);
}

std::optional<GlyphPlacement> FrameGlyphLookup::lookup(char32_t ch, std::uint8_t cells, std::uint8_t style) {
  // Zero cells still use the memo, because find treats 0 as 1.
  if (ch >= ascii_.size() || cells > 1) return find(ch, cells, style);
  // A glyph stored meanwhile leaves earlier placements where they are; when the atlas is made
  // anew, their keeper forgets them (`AsciiGlyphs::forget`).
  AsciiGlyphs::Found& found = ascii_[ch];
  // A character has one entry, for the style found last: a bold `a` after a plain one replaces it.
  // The whole style byte is compared, as it carries the line size too.
  if (found.known && found.style == style) return found.placement;
  const std::optional<GlyphPlacement> placement = find(ch, cells, style);
  // Failures are not remembered, so a character that found no room is tried again.
  if (placement) found = {true, style, *placement};
  return placement;
}

// Tries the atlas under the synthesized key, then drawing from geometry, then the fonts. Font
// glyphs are keyed by glyph index and slot, known only once the font is resolved, so font_glyph
// does their atlas lookup.
std::optional<GlyphPlacement> FrameGlyphLookup::find(char32_t ch, std::uint8_t cells, std::uint8_t style) {
  if (cells == 0) cells = 1;
  const vt::LineSize line = line_size_of_style(style);
  const auto line_key = static_cast<std::uint8_t>(line);
  const atlas::GlyphKey synthesized{static_cast<std::uint16_t>(ch & 0xFFFF), atlas::kSynthesizedFont,
                                    size_key_, cells, line_key};
  if (auto hit = atlas_.lookup(synthesized)) return placement_of(*hit);

  const std::uint32_t width = cell_width_ * cells;
  // MS Gothic shows a yen sign at U+005C, so with that font the backslash is drawn from geometry.
  auto shape = ch == U'\\' && font_metrics_.ms_gothic() ? synth::synthesize_backslash(width, cell_height_)
                                                        : synth::synthesize_glyph(ch, width, cell_height_);
  if (shape) {
    // The image's width has 16 bits: two cells of 40000 pixels make 80000, which the cast below
    // would cut. The height is already limited by pixel_count.
    if (width > 65535) return std::nullopt;
    return store_for_line(synthesized, line,
                          GlyphImage{static_cast<std::uint16_t>(width),
                                     static_cast<std::uint16_t>(cell_height_), 0, 0, std::move(*shape)});
  }

  // The low two bits of the style byte choose the font style; line_size_of_style reads the line
  // size from the same byte.
  const auto font_style = static_cast<fonts::FontStyle>(style & 3);
  // A character two cells wide is shown as emoji when a colour font has it.
  const raster::ResolvedGlyph resolved = cells >= 2 ? font_metrics_.resolve_emoji_font(ch, font_style)
                                                    : font_metrics_.resolve_glyph_font(ch, font_style);
  if (!resolved.found) return std::nullopt;
  return font_glyph(resolved.glyph_index, resolved.font_slot, cells, style);
}

std::optional<GlyphPlacement> FrameGlyphLookup::font_glyph(std::uint16_t glyph, std::uint16_t slot,
                                                           std::uint8_t cells, std::uint8_t style) {
  const vt::LineSize line = line_size_of_style(style);
  const bool color = font_metrics_.color_slot(slot);
  // Font style and slot share one number: style 2 in slot 5 gives 2 * 256 + 5 = 517. Cell count
  // and line size are part of the key because they change the stored image.
  const atlas::GlyphKey font_key{glyph, static_cast<std::uint16_t>((style & 3) * 256 + slot), size_key_,
                                 cells, static_cast<std::uint8_t>(line)};
  if (auto hit = atlas_.lookup(font_key)) return with_color(placement_of(*hit), color);

  // Fallback faces have no styled variants: their glyphs are drawn in the regular style.
  const auto font_style = static_cast<fonts::FontStyle>(style & 3);
  const fonts::FontStyle raster_style = slot == 0 ? font_style : fonts::FontStyle::Regular;
  auto image = font_metrics_.rasterizer().rasterize_index_cells(glyph, slot, raster_style, font_size_, cells);
  if (!image) return std::nullopt;
  // The image's top counts upwards from the baseline, the placement's downwards from the cell's
  // top. An ascent of 14.6 rounds to 15, and an image top of 12 then starts 3 pixels down.
  const std::int32_t top = rounded_ascent(font_metrics_.metrics().ascent) - image->top;
  auto placement = store_for_line(
      font_key, line, GlyphImage{image->width, image->height, image->left, top, std::move(image->pixels)});
  if (!placement) return std::nullopt;
  return with_color(*placement, image->color);
}

std::vector<GlyphPlacement> FrameGlyphLookup::lookup_cluster(std::u32string_view points, std::uint8_t cells,
                                                             std::uint8_t style) {
  std::vector<GlyphPlacement> placed;
  if (points.empty()) return placed;
  if (cells == 0) cells = 1;
  // A glyph spans at most two cells; a cluster may cover more.
  const std::uint8_t glyph_cells = std::min<std::uint8_t>(cells, 2);
  const auto font_style = static_cast<fonts::FontStyle>(style & 3);
  // An emoji presentation is drawn from the colour font even where it has one cell, scaled into it.
  const bool emoji = glyph_cells >= 2 || vt::cluster_is_wide(points);
  // The first character alone picks the font for the whole cluster.
  const raster::ResolvedGlyph base = emoji ? font_metrics_.resolve_emoji_font(points[0], font_style)
                                           : font_metrics_.resolve_glyph_font(points[0], font_style);
  // The shaped glyphs are held by pointer, not copied, so the list has to stay as it is while the
  // loops below look up and rasterize glyphs.
  const std::vector<raster::ShapedGlyph>* shaped =
      base.found ? &font_metrics_.shape_cluster(points, base.font_slot, font_style) : nullptr;
  if (shaped == nullptr || shaped->empty()) {
    // Nothing shapes it: the first character alone.
    if (auto glyph = lookup(points[0], glyph_cells, style)) placed.push_back(*glyph);
    return placed;
  }
  // pictures gets the full cell count, not the one limited to 2, since it may set several pictures
  // side by side.
  if (font_metrics_.color_slot(base.font_slot))
    return pictures(points, *shaped, base.font_slot, cells, style);
  // Shaped at the resolver's size, drawn at the frame's.
  const float scale = font_size_ / std::max(1e-3f, font_metrics_.pixel_size());
  const std::int32_t span = static_cast<std::int32_t>(cell_width_ * glyph_cells);
  for (const raster::ShapedGlyph& shape : *shaped) {
    if (shape.glyph != 0) {
      auto glyph = font_glyph(shape.glyph, base.font_slot, glyph_cells, style);
      if (!glyph) continue;
      glyph->left += static_cast<std::int32_t>(std::lround(shape.x * scale));
      // Shaping counts y upwards while top grows downwards, hence the subtraction.
      glyph->top -= static_cast<std::int32_t>(std::lround(shape.y * scale));
      placed.push_back(*glyph);
      continue;
    }
    // A mark the font lacks comes from another font, which cannot place it against this font's
    // letter: it is centred over the cluster's cells, where the lacking font's pen means nothing.
    if (shape.source == 0 || shape.source >= points.size()) continue;
    auto glyph = lookup(points[shape.source], glyph_cells, style);
    if (!glyph) continue;
    // Replaces the mark's own left and keeps its top: a mark 6 pixels wide over a span of 20
    // starts at 7.
    glyph->left = (span - static_cast<std::int32_t>(glyph->width)) / 2;
    placed.push_back(*glyph);
  }
  return placed;
}

std::vector<GlyphPlacement> FrameGlyphLookup::pictures(std::u32string_view points,
                                                       const std::vector<raster::ShapedGlyph>& shaped,
                                                       std::uint16_t slot, std::uint8_t cells,
                                                       std::uint8_t style) {
  // A sequence the font joins is one picture. One it does not join shows its pictures side by
  // side, two cells each, or one where the cells hold no more, as many as fit. A mark the font
  // lacks is no picture of its own: it sits over the picture before it.
  const auto is_picture = [&](const raster::ShapedGlyph& shape) {
    return shape.glyph != 0 || (shape.source < points.size() && vt::char_width(points[shape.source]) > 0);
  };
  const auto count = static_cast<std::size_t>(std::count_if(shaped.begin(), shaped.end(), is_picture));
  // Two pictures in 4 cells get 2 each, three in 4 cells get 1, and a single one in 4 cells still
  // gets 2. The inner max avoids dividing by zero when no glyph counts as a picture.
  const auto each =
      static_cast<std::uint8_t>(std::clamp<std::size_t>(cells / std::max<std::size_t>(count, 1), 1, 2));
  const auto slot_width = static_cast<std::int32_t>(each * cell_width_);
  std::vector<GlyphPlacement> placed;
  std::size_t shown = 0;
  for (const raster::ShapedGlyph& shape : shaped) {
    if (is_picture(shape)) {
      // Three pictures in 2 cells get 1 each, and the third stops the loop because 3 * 1 > 2;
      // marks after it are dropped with it.
      if ((shown + 1) * each > cells) break;
      // The slot is counted before the lookup, so a picture that cannot be found leaves a gap and
      // later ones keep their places.
      const auto slot_left = static_cast<std::int32_t>(shown++) * slot_width;
      auto glyph = shape.glyph != 0 ? font_glyph(shape.glyph, slot, each, style)
                                    : lookup(points[shape.source], each, style);
      if (!glyph) continue;
      glyph->left += slot_left;
      placed.push_back(*glyph);
      continue;
    }
    // A mark ahead of the first picture has nothing to sit over.
    if (shown == 0 || shape.source >= points.size()) continue;
    auto mark = lookup(points[shape.source], 1, style);
    if (!mark) continue;
    // shown - 1 is the slot of the last picture: after two pictures in slots 20 pixels wide, a
    // mark 8 wide starts at 20 + 6 = 26.
    mark->left = static_cast<std::int32_t>(shown - 1) * slot_width +
                 (slot_width - static_cast<std::int32_t>(mark->width)) / 2;
    placed.push_back(*mark);
  }
  return placed;
}

// The function captures `this`, so it must not be called after this lookup is gone; the same holds
// for as_cluster_function.
GlyphLookup FrameGlyphLookup::as_function() {
  return [this](char32_t ch, std::uint8_t cells, std::uint8_t style) { return lookup(ch, cells, style); };
}

ClusterLookup FrameGlyphLookup::as_cluster_function() {
  return [this](std::u32string_view points, std::uint8_t cells, std::uint8_t style) {
    return lookup_cluster(points, cells, style);
  };
}

}  // namespace velbrin::cell_frame
