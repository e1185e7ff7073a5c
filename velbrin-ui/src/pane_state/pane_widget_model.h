#pragma once

// The plain data a terminal pane widget is built from on every view pass: shared handles and
// small values only, so that building one is cheap. The toolkit widget itself wraps this.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "pane_state/pane_view_state.h"
#include "pathlink/link_target.h"
#include "raster/font_raster.h"
#include "theme/tokens.h"
#include "vt/shared_screen.h"

namespace velbrin::pane_state {

struct TerminalPaneModel {
  std::optional<pathlink::LinkContext> link_context;  // absent: no links detected
  std::uint64_t screen_id = 0;                        // the screen's render identity
  std::function<void()> redraw_callback;              // an immediate redraw
  std::array<std::uint32_t, 2> native_surface_size{};
  std::shared_ptr<vt::LockedScreen> screen;
  // The font metrics and the glyph atlas, which our renderer keeps behind one lock.
  std::shared_ptr<raster::FontRaster> font_raster;
  std::shared_ptr<PaneViewState> view_state;
  float cell_width = 0;  // logical pixels
  float cell_height = 0;
  float right_inset = 0;
  float native_surface_scale = 1;
  theme::ThemeTokens theme;
  bool anchored_cursor = false;
  bool native_frame_requested = false;
  bool fit_to_pane = false;
  bool focused = false;
  bool keep_rows_apart = false;
};

// A pane model with every optional part absent; the screen's identity is read under its lock.
TerminalPaneModel terminal_pane_widget(std::shared_ptr<vt::LockedScreen> screen,
                                       std::shared_ptr<raster::FontRaster> font_raster, float cell_width,
                                       float cell_height, const theme::ThemeTokens& theme,
                                       std::shared_ptr<PaneViewState> view_state);

}  // namespace velbrin::pane_state
