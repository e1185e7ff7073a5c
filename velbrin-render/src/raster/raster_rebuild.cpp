/*
 * Turns font settings and two scales into what panes draw from. The raster scale sets the glyph
 * pixel size and the starting atlas side; the view scale only converts whole physical cells into
 * view units. A rebuild makes a rasterizer, wraps it in a resolver, measures the cell and creates
 * an atlas. Sharing then moves the resolver and atlas into the object with the lock. The size
 * helpers only choose a new point size; the caller has to rebuild with it.
 */
#include "raster/raster_rebuild.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"

namespace velbrin::raster {
namespace {

float at_least_epsilon(float scale) { return std::max(scale, kScaleEpsilon); }

// The negated test also catches NaN, so zero, negative and NaN widths all give 1 and no cell has a
// zero side.
uint32_t whole_pixels_at_least_one(float v) {
  if (!(v > 1)) return 1;
  return static_cast<uint32_t>(std::min(std::ceil(v), 4294967295.0f));
}

}  // namespace

// View sizes come from the rounded physical cell, not the raw metrics, so view cells map back to
// whole pixels: a 9.6 x 20.1 cell at view scale 1.5 becomes 10 x 21 physical and about 6.67 x 14
// view.
TerminalCellSize terminal_cell_size(const CellMetrics& metrics, float view_scale) {
  const float view = at_least_epsilon(view_scale);
  TerminalCellSize cell;
  cell.physical_width = whole_pixels_at_least_one(metrics.cell_width);
  cell.physical_height = whole_pixels_at_least_one(metrics.cell_height);
  cell.view_width = static_cast<float>(cell.physical_width) / view;
  cell.view_height = static_cast<float>(cell.physical_height) / view;
  return cell;
}

float raster_pixel_size(float font_size, float raster_scale) {
  return font_size * kPointsToPixels * at_least_epsilon(raster_scale);
}

// Doubles from the base side until it covers the scaled side: at scale 1.5 the target is 768, so
// 512 becomes 1024. Scales of 1 and below keep 512.
uint16_t raster_atlas_side(float raster_scale) {
  uint32_t side = kRasterAtlasSide;
  while (side < atlas::kMaxAtlasSide && static_cast<float>(side) < kRasterAtlasSide * raster_scale) side *= 2;
  return static_cast<uint16_t>(std::min<uint32_t>(side, atlas::kMaxAtlasSide));
}

// Needs a non-null rasterizer, since the resolver's constructor calls it at once for metrics.
TerminalFontRaster assemble_terminal_font_raster(std::unique_ptr<GlyphRasterizer> rasterizer,
                                                 uint16_t font_count, bool ms_gothic, float font_size,
                                                 float raster_scale, float view_scale) {
  raster_scale = at_least_epsilon(raster_scale);
  view_scale = at_least_epsilon(view_scale);
  const float pixel_size = raster_pixel_size(font_size, raster_scale);
  // The resolver asks the rasterizer for the metrics at this size; a rasterizer built for the
  // same size answers with the ones it already measured.
  auto resolver = std::make_unique<GlyphResolver>(std::move(rasterizer), font_count, pixel_size, ms_gothic);
  const CellMetrics metrics = resolver->metrics();
  const TerminalCellSize cell = terminal_cell_size(metrics, view_scale);

  // The side is a constant, so only running out of memory can fail here, and that ends the program.
  const uint16_t side = raster_atlas_side(raster_scale);
  atlas::GlyphAtlas atlas = atlas::GlyphAtlas::create(side, side).value();
  // Read before the atlas is moved into the result below.
  const uint64_t atlas_id = atlas.version();

  log::info(log::kApp,
            "raster_scale={} view_scale={} font_size={} cell={}x{} (view) phys_cell={}x{} atlas={}x{}",
            raster_scale, view_scale, font_size, cell.view_width, cell.view_height, cell.physical_width,
            cell.physical_height, atlas.width(), atlas.height());

  return TerminalFontRaster{
      std::move(resolver), std::move(atlas), atlas_id, pixel_size, metrics, cell, ms_gothic};
}

std::optional<TerminalFontRaster> rebuild_terminal_font_raster(const fonts::TerminalFontSettings& font,
                                                               float font_size, float raster_scale,
                                                               float view_scale) {
  raster_scale = at_least_epsilon(raster_scale);
  view_scale = at_least_epsilon(view_scale);
  // The rasterizer is built for the requested size, so its own measurement is the one used.
  fonts::TerminalFontSettings sized = font;
  sized.size = font_size;
  auto rasterizer = build_font_rasterizer(sized, raster_scale);
  if (!rasterizer) return std::nullopt;
  // Slot 0 is the primary family, so the count is one more than the fallbacks found. It is read
  // here because the rasterizer is moved in the next call.
  const auto font_count = static_cast<uint16_t>(rasterizer->fallback_count() + 1);
  return assemble_terminal_font_raster(std::move(rasterizer), font_count,
                                       fonts::is_ms_gothic_family(font.family), font_size, raster_scale,
                                       view_scale);
}

// Only the resolver and atlas are taken; cell, metrics and pixel size stay readable in `raster`.
// The mutex is not needed yet because nobody else holds the new object.
std::shared_ptr<FontRaster> share_font_raster(TerminalFontRaster&& raster) {
  auto shared = std::make_shared<FontRaster>(std::move(raster.atlas));
  shared->resolver = std::move(raster.resolver);
  return shared;
}

std::optional<float> font_size_step(GlyphRasterizer& rasterizer, float current, int direction,
                                    float raster_scale) {
  constexpr float kStepPoints = 0.5f;
  const auto width_at = [&](float size) {
    return whole_pixels_at_least_one(
        rasterizer.cell_metrics(raster_pixel_size(size, raster_scale)).cell_width);
  };
  const uint32_t width = width_at(current);
  float size = current;
  // Ends because the clamp stops all movement at a bound, and a direction of 0 does not move at
  // all. If the width never changes on the way, the bound itself is the answer.
  while (true) {
    const float next = std::clamp(size + kStepPoints * static_cast<float>(direction), kMinTerminalFontSize,
                                  kMaxTerminalFontSize);
    if (std::fabs(next - size) <= kScaleEpsilon) break;
    size = next;
    // Compared with the starting width. If a cell were 0.55 of the pixel size, stepping down from
    // 12 points at scale 1 (8.8, so 9 pixels) would pass 11.5 and 11, which still round up to 9,
    // and stop at 10.5 (7.7, so 8).
    if (width_at(size) != width) break;
  }
  if (std::fabs(size - current) <= kScaleEpsilon) return std::nullopt;
  return size;
}

std::optional<float> terminal_font_size_change(float current, float requested) {
  // Must come first: clamp passes NaN through and the epsilon test is false for it, so NaN would
  // be returned as a size.
  if (std::isnan(requested)) return std::nullopt;
  const float size = std::clamp(requested, kMinTerminalFontSize, kMaxTerminalFontSize);
  if (std::fabs(size - current) <= kScaleEpsilon) return std::nullopt;
  return size;
}

}  // namespace velbrin::raster
