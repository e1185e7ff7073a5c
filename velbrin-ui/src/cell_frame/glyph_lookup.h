#pragma once

// Finding the characters of a frame in the glyph atlas, adding them on first use: box and block
// shapes are drawn from geometry, everything else comes from the font chain. A full atlas is
// reported through a flag so that the caller can grow it and build the frame again.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "atlas/glyph_atlas.h"
#include "cell_frame/cell_instances.h"
#include "cell_frame/line_glyph.h"
#include "raster/rasterizer.h"

namespace velbrin::cell_frame {

// One frame's lookup. The caller holds the font and atlas locks for the whole build.
class FrameGlyphLookup {
 public:
  // Sizes in pixels: the font size gives the cache's size key, the cell size the drawn shapes.
  FrameGlyphLookup(raster::GlyphResolver& font_metrics, atlas::GlyphAtlas& atlas, float font_size,
                   float cell_width, float cell_height);

  std::optional<GlyphPlacement> lookup(char32_t ch, std::uint8_t cells, std::uint8_t style);
  // A grapheme cluster shaped as one unit from the font of its first character (the first colour
  // font for an emoji two cells wide): each glyph placed where shaping puts it, a glyph the font
  // lacks taken from the font chain instead.
  std::vector<GlyphPlacement> lookup_cluster(std::u32string_view points, std::uint8_t cells,
                                             std::uint8_t style);
  // A glyph did not fit: grow the atlas and build the frame again.
  bool atlas_full() const { return atlas_full_; }
  GlyphLookup as_function();
  ClusterLookup as_cluster_function();

 private:
  std::optional<GlyphPlacement> store(const atlas::GlyphKey& key, std::uint16_t width, std::uint16_t height,
                                      std::int32_t left, std::int32_t top,
                                      std::span<const std::uint8_t> pixels);
  // The glyph `glyph` of font slot `slot`, from the atlas or rasterized into it.
  std::optional<GlyphPlacement> font_glyph(std::uint16_t glyph, std::uint16_t slot, std::uint8_t cells,
                                           std::uint8_t style);
  // Stores `image` as drawn on a row of size `line`.
  std::optional<GlyphPlacement> store_for_line(const atlas::GlyphKey& key, vt::LineSize line,
                                               const GlyphImage& image);
  // lookup without the memo.
  std::optional<GlyphPlacement> find(char32_t ch, std::uint8_t cells, std::uint8_t style);

  // What this frame found for a one-cell ASCII character, by character: the rows a frame builds
  // meet the same few letters again and again, each found through two atlas keys and the fonts.
  struct AsciiFound {
    bool known = false;
    std::uint8_t style = 0;
    GlyphPlacement placement;
  };

  raster::GlyphResolver& font_metrics_;
  atlas::GlyphAtlas& atlas_;
  float font_size_;
  std::uint16_t size_key_;
  std::uint32_t cell_width_;
  std::uint32_t cell_height_;
  bool atlas_full_ = false;
  std::array<AsciiFound, 128> ascii_{};
};

}  // namespace velbrin::cell_frame
