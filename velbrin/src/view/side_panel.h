#pragma once

// The side panel's frame at the left of a window's main row: the header with the three view
// tabs and the settings button, the body of the chosen view, and the handle that resizes it.

#include "view/view_support.h"

namespace velbrin::view {

inline constexpr float kSidePanelHeaderHeight = 44;
inline constexpr float kSidePanelHandleWidth = 8;

// The panel's width for the window's logical width and its width setting.
float side_panel_width(const app::WindowState& window);

// Panel and resize handle, left to right; the caller puts the dock area after them.
AppElement side_panel_view_frame(const app::App& app, app::WindowId id, const app::WindowState& window);

}  // namespace velbrin::view
