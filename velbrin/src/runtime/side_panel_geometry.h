#pragma once

// How much of a main window's width its side panel takes: the view strip at the left edge, the
// panel and the handle that resizes it. Terminal grids and the Agent Dock's overlays are placed by
// it as well as the panel's own view.

#include "runtime/workspace_state.h"

namespace velbrin::runtime {

inline constexpr float kSidePanelStripWidth = 44;
inline constexpr float kSidePanelHandleWidth = 8;

// The panel's width for the window's logical width and its width setting.
float side_panel_width(const WindowState& window);

// Whether the window shows its panel: it is not collapsed, and the window is wide enough that the
// panel leaves the terminals most of it; a narrower window folds it away until it widens again.
bool side_panel_shown(const WindowState& window);

// The window width left of the dock area: the view strip of a main window, and the open panel
// with its handle.
float side_panel_inset(const WindowState& window);

}  // namespace velbrin::runtime
