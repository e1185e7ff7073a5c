#include "runtime/side_panel_geometry.h"

#include "ui_rules/layout_rules.h"

namespace velbrin::runtime {
namespace {

// The width the panel's rule is given: the window's, less the view strip.
float available_width(const WindowState& window) { return window.window_size.width - kSidePanelStripWidth; }

}  // namespace

float side_panel_width(const WindowState& window) {
  const auto mode = window.side_panel_mode == SidePanelMode::Auto ? ui_rules::SidePanelWidthMode::automatic
                                                                  : ui_rules::SidePanelWidthMode::custom;
  return ui_rules::side_panel_width(mode, window.side_panel_px, available_width(window));
}

bool side_panel_shown(const WindowState& window) {
  return !window.side_panel_collapsed && ui_rules::side_panel_fits(available_width(window));
}

float side_panel_inset(const WindowState& window) {
  if (window.kind != WindowKind::Main) return 0;
  if (!side_panel_shown(window)) return kSidePanelStripWidth;
  return kSidePanelStripWidth + side_panel_width(window) + kSidePanelHandleWidth;
}

}  // namespace velbrin::runtime
