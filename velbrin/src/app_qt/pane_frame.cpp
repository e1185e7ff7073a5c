#include "app_qt/pane_frame.h"

#include <cmath>
#include <mutex>

#include "cell_frame/cell_instances.h"
#include "cell_frame/glyph_lookup.h"

namespace velbrin::app_qt {
namespace {

std::uint32_t whole_pixels(float length) {
  return static_cast<std::uint32_t>(std::max(1.0f, std::ceil(length)));
}

}  // namespace

std::optional<CellPixels> pane_cell_pixels(const raster::FontRaster& raster) {
  if (!raster.resolver) return std::nullopt;
  const raster::CellMetrics& metrics = raster.resolver->metrics();
  return CellPixels{whole_pixels(metrics.cell_width), whole_pixels(metrics.cell_height)};
}

std::optional<gpu::TerminalPrimitive> build_pane_frame(const PaneFrameSource& source) {
  if (!source.raster) return std::nullopt;  // no font yet: nothing to draw with
  raster::FontRaster& raster = *source.raster;
  std::lock_guard raster_lock(raster.mutex);
  const std::optional<CellPixels> cell = pane_cell_pixels(raster);
  if (!cell) return std::nullopt;
  const std::uint32_t cell_width = cell->width;
  const std::uint32_t cell_height = cell->height;
  cell_frame::FrameGlyphLookup lookup(*raster.resolver, raster.atlas, raster.resolver->pixel_size(),
                                      static_cast<float>(cell_width), static_cast<float>(cell_height));

  gpu::TerminalPrimitive frame;
  {
    std::lock_guard screen_lock(source.screen->mutex);
    const vt::TerminalScreen& screen = source.screen->screen;
    const vt::ScreenGrid& grid = screen.active_grid();
    const cell_frame::CellFrameInput input{.screen = screen,
                                           .theme = source.theme,
                                           .link_spans = {},
                                           .cell_width = cell_width,
                                           .cell_height = cell_height,
                                           .cursor_shown = source.focused,
                                           .cursor_row = grid.row,
                                           .cursor_column = grid.col};
    frame.quads = cell_frame::build_cell_instances(input, lookup.as_function());
    frame.row_count = screen.rows;
    const cell_frame::Rgba background = cell_frame::resolve_terminal_color(source.theme, vt::Color{}, false);
    frame.background = {background[0], background[1], background[2], background[3]};
  }
  frame.widget_id = source.widget_id;
  frame.row_height = cell_height;
  frame.uniforms.cell_size = {static_cast<float>(cell_width), static_cast<float>(cell_height)};
  frame.raster = source.raster;
  frame.atlas_version = raster.atlas.version();
  return frame;
}

}  // namespace velbrin::app_qt
