/*
 * Turns pane sizes in floating-point units into whole cells, pixels and scales. fitted_grid chains
 * the steps: content_scale picks a factor, the cell size is multiplied by it, and grid_size_for
 * counts the cells that fit. Comparisons are written as !(x > 0) so that not-a-number takes the
 * fallback path too.
 */
#include "pane_state/pane_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "element/pixel_span.h"

namespace velbrin::pane_state {
namespace {

constexpr float kEpsilon = std::numeric_limits<float>::epsilon();

// Rounds down, so a partly visible cell is not counted: 800 across cells of 9 gives 88. The cap
// comes before the cast because a larger value would not fit in 16 bits.
std::uint16_t cells_across(float length, float cell) {
  const double count = std::floor(static_cast<double>(length) / cell);
  if (!(count >= 1.0)) return 1;  // not-a-number and nothing both give one cell
  return static_cast<std::uint16_t>(std::min(count, 65535.0));
}

}  // namespace

GridSize grid_size_for(float width, float height, float cell_width, float cell_height) {
  if (!(cell_width > 0) || !(cell_height > 0)) return GridSize{1, 1};
  return GridSize{cells_across(width, cell_width), cells_across(height, cell_height)};
}

int grid_widget_width(float start, float width, float inset, float scale) {
  const float free = width - std::max(inset, 0.0f);
  const float end = (start + free) * scale;
  // Zero means nothing usable is left. The scaled edges must be finite before they are turned into
  // whole pixels.
  if (!(free > 0) || !(scale > 0) || !std::isfinite(start * scale) || !std::isfinite(end)) return 0;
  return element::pixel_span(start, free, scale).length();
}

float grid_device_pixels(int widget, double ratio) {
  if (widget <= 0 || !(ratio > 0) || !std::isfinite(ratio)) return 0;
  // The small addition absorbs a ratio stored just under its decimal value: 20 pixels at 1.15 held
  // as a float give about 22.9999995, which must count as 23.
  return static_cast<float>(std::floor(static_cast<double>(widget) * ratio + 1e-3));
}

float content_scale(bool fit_to_pane, float width, float height, float cell_width, float cell_height,
                    std::uint16_t screen_columns, std::uint16_t screen_rows) {
  if (!fit_to_pane || !(width > 0) || !(height > 0) || !(cell_width > 0) || !(cell_height > 0) ||
      screen_columns == 0 || screen_rows == 0) {
    return 1.0f;
  }
  // The tighter direction wins so that the whole screen fits. A 100 x 50 screen with 10 x 20 cells
  // in a 500 x 800 pane gives min(0.5, 0.8) = 0.5.
  const float scale = std::min(width / (static_cast<float>(screen_columns) * cell_width),
                               height / (static_cast<float>(screen_rows) * cell_height));
  // A ratio within epsilon of 1 returns exactly 1, leaving the cell size untouched.
  if (std::isnormal(scale) && scale > 0 && std::fabs(scale - 1.0f) > kEpsilon) return scale * 0.9999995f;
  return 1.0f;
}

FittedGrid fitted_grid(bool fit_to_pane, float width, float height, float cell_width, float cell_height,
                       std::uint16_t screen_columns, std::uint16_t screen_rows) {
  const float scale =
      content_scale(fit_to_pane, width, height, cell_width, cell_height, screen_columns, screen_rows);
  FittedGrid fitted;
  fitted.cell_width = std::max(cell_width * scale, kEpsilon);
  fitted.cell_height = std::max(cell_height * scale, kEpsilon);
  // Counted with the scaled cells, so the grid agrees with what is drawn.
  fitted.grid = grid_size_for(width, height, fitted.cell_width, fitted.cell_height);
  if (fit_to_pane && screen_rows > fitted.grid.rows)
    fitted.rows_hidden_above = screen_rows - fitted.grid.rows;
  return fitted;
}

CellRect input_method_rect(CellPosition anchor, float cell_width, float cell_height, float width,
                           float height, std::uint32_t rows_hidden_above) {
  // Worked out in float because an anchor in the hidden rows gives a negative row, which the clamp
  // below moves to the top edge. Row 12 with 10 hidden becomes row 2.
  const float row = static_cast<float>(anchor.row) - static_cast<float>(rows_hidden_above);
  // The inner max keeps the upper bound at zero or more when the pane is narrower than a cell;
  // std::clamp needs ordered bounds.
  const float left =
      std::clamp(static_cast<float>(anchor.column) * cell_width, 0.0f, std::max(width - cell_width, 0.0f));
  const float top = std::clamp(row * cell_height, 0.0f, std::max(height - cell_height, 0.0f));
  return {left, top, cell_width, cell_height};
}

}  // namespace velbrin::pane_state
