#include "ui_rules/layout_rules.h"

#include <algorithm>
#include <cmath>

namespace velbrin::ui_rules {

float side_panel_width(SidePanelWidthMode mode, float custom_width, float window_width) {
  if (!std::isfinite(window_width) || window_width < 0) window_width = 0;
  float panel;
  if (mode == SidePanelWidthMode::automatic) {
    panel = std::min(340.0f, std::max(240.0f, 0.24f * window_width));
  } else {
    panel = std::isfinite(custom_width) ? std::min(480.0f, std::max(180.0f, custom_width)) : 250.0f;
  }
  const float cap = std::min(480.0f, std::max(180.0f, 0.4f * window_width));
  return std::min(panel, cap);
}

std::optional<std::size_t> text_hit_index(SharedTextLayout& shared, float point_x, float point_y) {
  std::lock_guard lock(shared.lock);
  if (!shared.layout) return std::nullopt;
  const TextHitLayout& layout = *shared.layout;
  const bool inside = point_x >= layout.x && point_x < layout.x + layout.width && point_y >= layout.y &&
                      point_y < layout.y + layout.height;
  if (!inside) return std::nullopt;
  const float target = point_x - layout.x + layout.offset;
  const auto& edges = layout.glyph_right_edges;
  const auto found = std::find_if(edges.begin(), edges.end(), [&](float edge) { return edge > target; });
  return static_cast<std::size_t>(found - edges.begin());
}

}  // namespace velbrin::ui_rules
