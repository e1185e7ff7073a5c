#pragma once

// One frame of a terminal pane for the cell renderer: the live screen's cells, glyphs and cursor
// as quads in physical pixels, with the font raster that holds their glyphs.

#include <cstdint>
#include <memory>

#include "gpu/terminal_pipeline.h"
#include "raster/font_raster.h"
#include "theme/tokens.h"
#include "vt/shared_screen.h"

namespace velbrin::app_qt {

struct PaneFrameSource {
  std::shared_ptr<vt::LockedScreen> screen;
  std::shared_ptr<raster::FontRaster> raster;
  theme::ThemeTokens theme;
  std::uint64_t widget_id = 0;  // keys the renderer's per-pane state
  bool focused = false;         // an unfocused pane draws no cursor
};

// None when the raster has no font to draw with. Takes the raster's lock, then the screen's.
std::optional<gpu::TerminalPrimitive> build_pane_frame(const PaneFrameSource& source);

}  // namespace velbrin::app_qt
