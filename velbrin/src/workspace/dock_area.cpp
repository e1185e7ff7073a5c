/*
 * Computes the rectangle between title bar, side panel, status bar and the window's right edge, in
 * whole units.
 */
#include "workspace/dock_area.h"

#include <algorithm>
#include <cmath>

#include "runtime/side_panel_geometry.h"
#include "workspace/status_bar.h"
#include "workspace/title_bar.h"

namespace velbrin::workspace {

dock::IntRect dock_area_rect(const runtime::WindowState& window) {
  const float left = runtime::side_panel_inset(window);
  const auto whole = [](float length) {
    return static_cast<std::int32_t>(std::lround(std::max(length, 0.0f)));
  };
  const std::int32_t right = whole(window.window_size.width);
  const std::int32_t bottom = whole(window.window_size.height - runtime::kStatusBarHeight);
  const std::int32_t top = whole(kTitleBarHeight);
  // The clamps keep it from inverting: with width 200 and an inset of 260, left and right are both
  // 200, an empty area.
  return {std::min(whole(left), right), top, right, std::max(bottom, top)};
}

}  // namespace velbrin::workspace
