#pragma once

// The terminal font raster every pane draws from, built from the font settings, a size in
// points and two scales: the resolver (which owns the rasterizer), an empty glyph atlas and the
// cell size panes divide their rectangles by. Rebuilt whenever one of those inputs changes.

#include <cstdint>
#include <memory>
#include <optional>

#include "atlas/glyph_atlas.h"
#include "fonts/font_settings.h"
#include "raster/font_raster.h"
#include "raster/rasterizer.h"

namespace velbrin::raster {

inline constexpr float kScaleEpsilon = 1.1920929e-7f;  // single-precision machine epsilon
inline constexpr float kPointsToPixels = 1.3333334f;   // 96 pixels per inch
// The first atlas's side at raster scale 1: room for a few hundred glyphs, and a full atlas grows.
// The software renderer zeroes a texture's whole size, so a larger start costs megabytes at once.
inline constexpr uint16_t kRasterAtlasSide = 512;
inline constexpr float kMinTerminalFontSize = 4.0f;
inline constexpr float kMaxTerminalFontSize = 96.0f;

// The first atlas's side for glyphs drawn at this scale: as many glyphs as kRasterAtlasSide holds
// at scale 1, a power of two, at most the largest atlas.
uint16_t raster_atlas_side(float raster_scale);

// Cell size in physical pixels (whole, at least 1) and in view units (physical / view scale).
struct TerminalCellSize {
  uint32_t physical_width = 1;
  uint32_t physical_height = 1;
  float view_width = 0;
  float view_height = 0;
  bool operator==(const TerminalCellSize&) const = default;
};

TerminalCellSize terminal_cell_size(const CellMetrics& metrics, float view_scale);

// Pixel size of a font size in points at a raster scale (raised to at least the epsilon).
float raster_pixel_size(float font_size, float raster_scale);

struct TerminalFontRaster {
  std::unique_ptr<GlyphResolver> resolver;  // owns the rasterizer; never null
  atlas::GlyphAtlas atlas;                  // 1024 x 1024, zero-filled, no glyphs
  uint64_t atlas_id = 0;                    // the atlas's first version, from the process-wide counter
  float pixel_size = 0;
  CellMetrics metrics;
  TerminalCellSize cell;
  bool ms_gothic = false;
};

// None when no rasterizer can be built for the settings (not even the bundled family).
std::optional<TerminalFontRaster> rebuild_terminal_font_raster(const fonts::TerminalFontSettings& font,
                                                               float font_size, float raster_scale,
                                                               float view_scale);

// The raster around an already built rasterizer whose fonts are `font_count` slots.
TerminalFontRaster assemble_terminal_font_raster(std::unique_ptr<GlyphRasterizer> rasterizer,
                                                 uint16_t font_count, bool ms_gothic, float font_size,
                                                 float raster_scale, float view_scale);

// Moves the resolver and the atlas into the shared raster that panes and the renderer lock.
std::shared_ptr<FontRaster> share_font_raster(TerminalFontRaster&& raster);

// Where a font size key moves the size: half a point at a time from `current` up (`direction` 1)
// or down (-1), on until the rasterizer's cell is a whole pixel wider or narrower at the raster
// scale, so every press changes the grid; held to 4..96 points. None when the size is at its bound.
std::optional<float> font_size_step(GlyphRasterizer& rasterizer, float current, int direction,
                                    float raster_scale);

// The terminal font size after a run-time change: the request held to 4..96 points; none when
// that equals `current` within the epsilon (nothing to rebuild or save) or the request is NaN.
std::optional<float> terminal_font_size_change(float current, float requested);

}  // namespace velbrin::raster
