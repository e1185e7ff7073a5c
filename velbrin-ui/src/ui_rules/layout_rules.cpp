/*
 * Works out the sidebar's width and whether the window has room for it, both from the same share
 * and least width. A change to either constant therefore moves the cap and the fit test together.
 */
#include "ui_rules/layout_rules.h"

#include <algorithm>
#include <cmath>

namespace velbrin::ui_rules {
namespace {

constexpr float kLeastWidth = 180;
constexpr float kMostWidth = 480;
constexpr float kMostShare = 0.4f;

// A width that is not a positive finite number counts as 0.
float known_width(float width) { return std::isfinite(width) && width > 0 ? width : 0; }

}  // namespace

float side_panel_width(SidePanelWidthMode mode, float custom_width, float window_width) {
  window_width = known_width(window_width);
  float panel;
  if (mode == SidePanelWidthMode::automatic) {
    panel = std::min(340.0f, std::max(240.0f, 0.24f * window_width));
  } else {
    panel = std::isfinite(custom_width) ? std::min(kMostWidth, std::max(kLeastWidth, custom_width)) : 250.0f;
  }
  // The cap comes last and can undercut the automatic minimum: a 500 px window asks for 240 but
  // gets 200, while at 1200 px the automatic 288 stands.
  const float cap = std::min(kMostWidth, std::max(kLeastWidth, kMostShare * window_width));
  return std::min(panel, cap);
}

// The limit lies at about 450 px; below it side_panel_width would still return 180, so the two
// answers have to be used together.
bool side_panel_fits(float window_width) { return kMostShare * known_width(window_width) >= kLeastWidth; }

}  // namespace velbrin::ui_rules
