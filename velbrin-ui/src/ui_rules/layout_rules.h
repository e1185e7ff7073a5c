#pragma once

namespace velbrin::ui_rules {

enum class SidePanelWidthMode { automatic, custom };

// The sidebar's width in logical pixels: never more than 40 % of the window (up to 480) and
// never less than 180.
float side_panel_width(SidePanelWidthMode mode, float custom_width, float window_width);

// Whether a window this wide has room for the sidebar: where two fifths of it are less than the
// sidebar's least width, the sidebar gives the window over to the terminal instead of taking more.
bool side_panel_fits(float window_width);

}  // namespace velbrin::ui_rules
