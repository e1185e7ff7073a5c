#pragma once

// The narrow strip at a main window's left edge whose icon buttons switch the side panel between
// its views; it stays while the panel is collapsed, so a view is one click away.

#include <string_view>

#include "app_runtime/view_element.h"
#include "workspace/side_panel_geometry.h"
#include "workspace/state.h"

namespace velbrin::view {

// One icon-only button with its label as a tooltip to the right; tinted strongly while selected.
AppElement side_panel_tab_button(app::SidePanelView view, std::string_view label, bool selected,
                                 app::AppMessage message, const theme::ThemeTokens& theme);

AppElement side_panel_strip(const app::LookState& look, app::WindowId id, const app::WindowState& window);

}  // namespace velbrin::view
