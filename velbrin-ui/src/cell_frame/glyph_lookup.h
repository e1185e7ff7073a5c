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

// What frames found for one-cell ASCII characters, by character: the rows a frame builds meet
// the same few letters again and again, each found through two atlas keys and the fonts. Kept
// from frame to frame by whoever keeps rows built with the same atlas, and forgotten with them.
class AsciiGlyphs {
 public:
  struct Found {
    bool known = false;
    std::uint8_t style = 0;
    GlyphPlacement placement;
  };
  void forget() { sizes_.reset(); }
  // The characters found at these sizes, none yet when the sizes changed.
  std::array<Found, 128>& at(std::uint16_t size_key, std::uint32_t cell_width, std::uint32_t cell_height);

 private:
  std::optional<std::array<std::uint32_t, 3>> sizes_;
  std::array<Found, 128> found_{};
};

// One frame's lookup. The caller holds the font and atlas locks for the whole build.
class FrameGlyphLookup {
 public:
  // Sizes in pixels: the font size gives the cache's size key, the cell size the drawn shapes.
  // With `kept`, ASCII characters found in frames before are taken from it.
  FrameGlyphLookup(raster::GlyphResolver& font_metrics, atlas::GlyphAtlas& atlas, float font_size,
                   float cell_width, float cell_height, AsciiGlyphs* kept = nullptr);
  // It may point into itself.
  FrameGlyphLookup(const FrameGlyphLookup&) = delete;
  FrameGlyphLookup& operator=(const FrameGlyphLookup&) = delete;

  std::optional<GlyphPlacement> lookup(char32_t ch, std::uint8_t cells, std::uint8_t style);
  // A grapheme cluster covering `cells` cells, shaped as one unit from the font of its first
  // character (the first colour font for an emoji two cells wide): each glyph placed where shaping
  // puts it, a mark the font lacks taken from the font chain instead and centred over the cells.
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
  // The glyphs a colour font shaped a cluster of `cells` cells into, drawn from the cluster's start.
  std::vector<GlyphPlacement> pictures(std::u32string_view points,
                                       const std::vector<raster::ShapedGlyph>& shaped, std::uint16_t slot,
                                       std::uint8_t cells, std::uint8_t style);
  // Stores `image` as drawn on a row of size `line`.
  std::optional<GlyphPlacement> store_for_line(const atlas::GlyphKey& key, vt::LineSize line,
                                               const GlyphImage& image);
  // lookup without the memo.
  std::optional<GlyphPlacement> find(char32_t ch, std::uint8_t cells, std::uint8_t style);

  raster::GlyphResolver& font_metrics_;
  atlas::GlyphAtlas& atlas_;
  float font_size_;
  std::uint16_t size_key_;
  std::uint32_t cell_width_;
  std::uint32_t cell_height_;
  bool atlas_full_ = false;
  AsciiGlyphs own_;  // without glyphs kept elsewhere, this frame's
  std::array<AsciiGlyphs::Found, 128>& ascii_;
};

}  // namespace velbrin::cell_frame
