/*
 * Fills a pane model from shared handles and cell metrics, locking the screen only to copy its
 * identity; members not set here keep their declared defaults.
 */
#include "pane_state/pane_widget_model.h"

#include <mutex>

namespace velbrin::pane_state {

TerminalPaneModel terminal_pane_widget(std::shared_ptr<vt::LockedScreen> screen,
                                       std::shared_ptr<raster::FontRaster> font_raster, float cell_width,
                                       float cell_height, const theme::ThemeTokens& theme,
                                       std::shared_ptr<PaneViewState> view_state) {
  TerminalPaneModel model;
  {
    // `screen` must not be null, and the identity has to be read before the move below, which
    // leaves the parameter empty.
    std::lock_guard lock(screen->mutex);
    model.screen_id = screen->screen.render_identity;
  }
  model.screen = std::move(screen);
  model.font_raster = std::move(font_raster);
  model.view_state = std::move(view_state);
  model.cell_width = cell_width;
  model.cell_height = cell_height;
  model.theme = theme;
  return model;
}

}  // namespace velbrin::pane_state
