/*
 * Computes the side panel's width from the window's size and mode, and the room it takes at the
 * left of a main window.
 */
#include "workspace/side_panel_geometry.h"

#include <algorithm>
#include <cmath>

namespace velbrin::view {
namespace {

constexpr float kDefaultCustomWidth = 250;

}  // namespace

float side_panel_width(const app::WindowState& window) {
  float available = std::max(window.window_size.width - kSidePanelStripWidth, 0.0f);
  if (std::isinf(available)) available = 0;
  const float wanted =
      window.side_panel_mode == app::SidePanelMode::Auto
          ? std::clamp(0.24f * available, 240.0f, 340.0f)
          : (std::isfinite(window.side_panel_px) ? std::clamp(window.side_panel_px, 180.0f, 480.0f)
                                                 : kDefaultCustomWidth);
  // The cap also binds a custom width: with 500 available, a wanted 300 is cut to 0.4 × 500 = 200.
  return std::min(wanted, std::clamp(0.4f * available, 180.0f, 480.0f));
}

float side_panel_inset(const app::WindowState& window) {
  if (window.kind != app::WindowKind::Main) return 0;
  if (window.side_panel_collapsed) return kSidePanelStripWidth;
  return kSidePanelStripWidth + side_panel_width(window) + kSidePanelHandleWidth;
}

}  // namespace velbrin::view
