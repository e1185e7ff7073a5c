#pragma once

// The narrow strip at a main window's left edge whose icon buttons switch the side panel between
// its views; it stays while the panel is collapsed, so a view is one click away.

#include <string_view>

#include "runtime/side_panel_geometry.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"

namespace velbrin::workspace {

// One icon-only button with its label as a tooltip to the right; tinted strongly while selected.
runtime::AppElement side_panel_tab_button(runtime::SidePanelView view, std::string_view label, bool selected,
                                          runtime::AppMessage message, const theme::ThemeTokens& theme);

runtime::AppElement side_panel_strip(const runtime::LookState& look, runtime::WindowId id,
                                     const runtime::WindowState& window);

}  // namespace velbrin::workspace
