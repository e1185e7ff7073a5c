/*
 * Changes the terminal font size by half-point steps and, when the size really changed, refits the
 * grid of each live pane to the new cell size.
 */
#include "handlers/terminal_zoom.h"

#include <algorithm>
#include <cmath>

#include "handlers/interface_scale.h"
#include "handlers/pane_handlers.h"

namespace velbrin::handlers {
namespace {

constexpr float kStepPoints = 0.5f;

std::uint16_t scaled_count(std::uint16_t count, float old_cell, float new_cell) {
  // Written as negated comparisons so that NaN, like zero or a negative size, leaves the count
  // unchanged.
  if (!(old_cell > 0) || !(new_cell > 0)) return count;
  // Rounds down so the grid fits the old pixels: 80 columns of width 8 become 64 at width 10. The
  // clamp keeps at least one cell and fits the 16-bit result.
  const double scaled = std::floor(static_cast<double>(count) * old_cell / new_cell);
  return static_cast<std::uint16_t>(std::clamp(scaled, 1.0, 65535.0));
}

// The panes keep their pixel size: their grids change by the ratio of the cell sizes. The next
// resize of a pane's widget measures it exactly again.
void refit_panes(app::App& app, app::Size old_cell) {
  for (const dock::PaneId pane : app.panes.live_panes()) {
    const pane_table::PaneSession* session = app.panes.find(pane);
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
    {
      // The lock covers only the two reads and is released before the resize is handled.
      std::lock_guard lock(session->terminal->screen()->mutex);
      columns = session->terminal->screen()->screen.cols;
      rows = session->terminal->screen()->screen.rows;
    }
    handle_pane_resized(app,
                        app::PaneResized{pane, scaled_count(columns, old_cell.width, app.cell_size.width),
                                         scaled_count(rows, old_cell.height, app.cell_size.height)});
  }
}

}  // namespace

app::Task zoom_terminal_font(app::App& app, std::int32_t steps, const config::OptionalPath& config_toml) {
  const float step = static_cast<float>(std::clamp(steps, -32768, 32767)) * kStepPoints;
  const float old_size = app.terminal_font.size;
  // Saved before the font size is persisted, as the refit needs the old cell size for its ratio.
  const app::Size old_cell = app.cell_size;
  persist_terminal_font_size(app, old_size + step, config_toml);
  if (app.terminal_font.size != old_size) refit_panes(app, old_cell);
  return {};
}

}  // namespace velbrin::handlers
