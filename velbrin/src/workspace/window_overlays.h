#pragma once

// The overlays stacked over a window's frame: the keyboard shortcuts card, the confirmation
// before the program closes, the question before a pane with a running program closes, and the
// card that lists the sessions being closed.

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app_runtime/view_element.h"

namespace velbrin::view {

// The overlays this window shows, bottom first; empty when none.
std::vector<AppElement> window_overlays(const app::App& app, app::WindowId id);

AppElement shortcuts_overlay_view(const app::App& app);
// Shown in every window while a shutdown runs; presses on it do nothing.
AppElement closing_overlay_view(const app::App& app);

// The glyph of a closing session's state; the closing one turns every three ticks.
std::string closing_state_glyph(std::uint8_t state, std::uint32_t tick);

}  // namespace velbrin::view
