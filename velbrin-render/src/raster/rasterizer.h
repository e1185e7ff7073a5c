#pragma once

// Glyph bitmaps for text: the fallback chain of faces, one glyph drawn at a time with
// subpixel (LCD) or grayscale coverage, cropped to its ink.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fonts/font_settings.h"
#include "raster/font_face.h"

namespace velbrin::raster {

struct RasterizedGlyph {
  std::vector<uint8_t> pixels;  // width x height x 4: blue, green, red, 0
  float advance = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  int16_t left = 0;    // ink's left edge minus the pen origin's x
  int16_t top = 0;     // baseline y minus the ink's top row
  bool color = false;  // pixels are premultiplied B, G, R, A colour, not coverage
};

struct GlyphIndexResult {
  bool found = false;
  uint16_t index = 0;
};

// One glyph of a shaped cluster: its index in the font (0 where the font has none for the code
// point `source` of the text), and where its origin sits from the cluster's, in pixels (y up).
struct ShapedGlyph {
  uint16_t glyph = 0;
  uint16_t source = 0;
  float x = 0;
  float y = 0;
  bool operator==(const ShapedGlyph&) const = default;
};

class GlyphRasterizer {
 public:
  virtual ~GlyphRasterizer() = default;
  virtual std::optional<RasterizedGlyph> rasterize_index(uint16_t glyph, uint16_t slot, float size) = 0;
  virtual std::optional<RasterizedGlyph> rasterize_index_alias(uint16_t glyph, uint16_t slot, float size) = 0;
  virtual std::optional<std::pair<uint16_t, RasterizedGlyph>> rasterize_char(char32_t c, uint16_t slot,
                                                                             float size) = 0;
  virtual std::optional<RasterizedGlyph> rasterize_index_styled(uint16_t glyph, uint16_t slot,
                                                                fonts::FontStyle style, float size) = 0;
  virtual std::optional<RasterizedGlyph> rasterize_index_cells(uint16_t glyph, uint16_t slot,
                                                               fonts::FontStyle style, float size,
                                                               uint8_t cells) = 0;
  virtual std::optional<std::pair<uint16_t, RasterizedGlyph>> rasterize_char_styled(char32_t c, uint16_t slot,
                                                                                    fonts::FontStyle style,
                                                                                    float size) = 0;
  virtual GlyphIndexResult glyph_index(char32_t c, uint16_t slot, fonts::FontStyle style) = 0;
  virtual CellMetrics cell_metrics(float size) = 0;
  // Whether the slot's font draws colour glyphs (emoji); none do unless told.
  virtual bool color_slot(uint16_t /*slot*/) const { return false; }
  // The glyphs of a grapheme cluster as the slot's font shapes it (its ligatures, composed forms
  // and mark positions); none when the font cannot shape.
  virtual std::vector<ShapedGlyph> shape_cluster(std::u32string_view /*text*/, uint16_t /*slot*/,
                                                 fonts::FontStyle /*style*/, float /*size*/) {
    return {};
  }
};

enum class CoverageMode { Subpixel, Grayscale };

// The drawing canvas of one glyph, as wide and high as overhanging ink may need.
struct GlyphCanvas {
  uint32_t pad = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};
GlyphCanvas glyph_canvas(uint32_t cell_width, uint32_t cell_height, uint8_t cells, float ink_right);

class FreeTypeRasterizer final : public GlyphRasterizer {
 public:
  std::optional<RasterizedGlyph> rasterize_index(uint16_t glyph, uint16_t slot, float size) override;
  std::optional<RasterizedGlyph> rasterize_index_alias(uint16_t glyph, uint16_t slot, float size) override;
  std::optional<std::pair<uint16_t, RasterizedGlyph>> rasterize_char(char32_t c, uint16_t slot,
                                                                     float size) override;
  std::optional<RasterizedGlyph> rasterize_index_styled(uint16_t glyph, uint16_t slot, fonts::FontStyle style,
                                                        float size) override;
  std::optional<RasterizedGlyph> rasterize_index_cells(uint16_t glyph, uint16_t slot, fonts::FontStyle style,
                                                       float size, uint8_t cells) override;
  std::optional<std::pair<uint16_t, RasterizedGlyph>> rasterize_char_styled(char32_t c, uint16_t slot,
                                                                            fonts::FontStyle style,
                                                                            float size) override;
  GlyphIndexResult glyph_index(char32_t c, uint16_t slot, fonts::FontStyle style) override;
  CellMetrics cell_metrics(float size) override;
  std::vector<ShapedGlyph> shape_cluster(std::u32string_view text, uint16_t slot, fonts::FontStyle style,
                                         float size) override;

  std::optional<RasterizedGlyph> rasterize_glyph(uint16_t glyph, uint16_t slot, fonts::FontStyle style,
                                                 float size, uint8_t cells);

  float pixel_size() const { return pixel_size_; }
  const CellMetrics& metrics() const { return metrics_; }
  size_t fallback_count() const { return fallbacks_.size(); }
  // Whether the font in this slot draws colour glyphs (emoji); opens that font unless fontconfig
  // knows it has none.
  bool color_slot(uint16_t slot) const override;

 private:
  friend std::unique_ptr<FreeTypeRasterizer> build_font_rasterizer(const fonts::TerminalFontSettings&, float,
                                                                   CoverageMode);
  // A fallback font, and a style of the primary family, is opened the first time it is asked for.
  const FontFace* face_for(uint16_t slot, fonts::FontStyle style) const;

  struct Fallback {
    FaceSource source;
    bool tried = false;
    std::optional<FontFace> face;
  };

  std::shared_ptr<FreeTypeLibrary> library_;
  mutable std::vector<Fallback> fallbacks_;
  PrimaryFaces primary_;
  CoverageMode mode_ = CoverageMode::Subpixel;
  CellMetrics metrics_;
  float pixel_size_ = 0;
};

// None when FreeType cannot start or the primary family (even the bundled one) cannot load.
std::unique_ptr<FreeTypeRasterizer> build_font_rasterizer(const fonts::TerminalFontSettings& settings,
                                                          float raster_scale,
                                                          CoverageMode mode = CoverageMode::Subpixel);

struct ResolvedGlyph {
  bool found = false;
  uint16_t glyph_index = 0;
  uint16_t font_slot = 0;
  bool operator==(const ResolvedGlyph&) const = default;
};

// Which font of the chain has a glyph for a character; answers are cached.
class GlyphResolver {
 public:
  GlyphResolver(std::unique_ptr<GlyphRasterizer> rasterizer, uint16_t font_count, float pixel_size,
                bool ms_gothic);

  ResolvedGlyph resolve_glyph_font(char32_t c, fonts::FontStyle style);
  // The chain's first colour font that has the character, for a character shown as emoji (two
  // cells); else the whole chain as resolve_glyph_font asks it.
  ResolvedGlyph resolve_emoji_font(char32_t c, fonts::FontStyle style);
  bool color_slot(uint16_t slot) const { return slot < font_count_ && rasterizer_->color_slot(slot); }
  // The rasterizer's shaping of a cluster at the resolver's size; answers are cached.
  const std::vector<ShapedGlyph>& shape_cluster(std::u32string_view text, uint16_t slot,
                                                fonts::FontStyle style);

  GlyphRasterizer& rasterizer() { return *rasterizer_; }
  const CellMetrics& metrics() const { return metrics_; }
  float pixel_size() const { return pixel_size_; }
  uint16_t font_count() const { return font_count_; }
  bool ms_gothic() const { return ms_gothic_; }
  size_t cache_size() const { return cache_.size(); }

 private:
  std::unique_ptr<GlyphRasterizer> rasterizer_;
  std::unordered_map<uint64_t, ResolvedGlyph> cache_;
  std::unordered_map<std::u32string, std::vector<ShapedGlyph>> shaped_;
  CellMetrics metrics_;
  float pixel_size_;
  uint16_t font_count_;
  bool ms_gothic_;
};

std::unique_ptr<GlyphResolver> build_glyph_resolver(const fonts::TerminalFontSettings& settings,
                                                    float raster_scale,
                                                    CoverageMode mode = CoverageMode::Subpixel);

}  // namespace velbrin::raster
