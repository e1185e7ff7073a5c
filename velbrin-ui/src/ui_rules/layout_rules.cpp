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

}  // namespace velbrin::ui_rules
