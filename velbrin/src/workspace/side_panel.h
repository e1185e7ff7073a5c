#pragma once

// The side panel's frame beside the view strip in a window's main row: the header with the
// settings button, the body of the chosen view, and the handle that resizes it.

#include "app/app_element.h"

namespace velbrin::view {

inline constexpr float kSidePanelHeaderHeight = 44;
inline constexpr float kSidePanelHandleWidth = 8;

// The panel's width for the window's logical width and its width setting.
float side_panel_width(const app::WindowState& window);

// The window width left of the dock area: the view strip of a main window, and the open panel
// with its handle.
float side_panel_inset(const app::WindowState& window);

// Panel and resize handle, left to right; the caller puts the dock area after them.
AppElement side_panel_view_frame(const app::App& app, app::WindowId id, const app::WindowState& window);

}  // namespace velbrin::view
