#pragma once

// The overlays stacked over a window's frame: the keyboard shortcuts card, the confirmation
// before the program closes, the question before a pane with a running program closes, and the
// card that lists the sessions being closed.

#include <string>
#include <vector>

#include "app_runtime/look_state.h"
#include "app_runtime/shortcuts_state.h"
#include "app_runtime/view_element.h"
#include "workspace/state.h"

namespace velbrin::view {

// The overlays this window shows, bottom first; empty when none.
std::vector<AppElement> window_overlays(const app::WorkspaceState& workspace,
                                        const app::ShortcutsState& shortcuts, const app::LookState& look,
                                        app::WindowId id);

AppElement shortcuts_overlay_view(const app::ShortcutsState& shortcuts, const app::LookState& look);
// Shown in every window while a shutdown runs; presses on it do nothing.
AppElement closing_overlay_view(const app::WorkspaceState& workspace, const app::LookState& look);

// The glyph of a closing session's state; the closing one turns every three ticks.
std::string closing_state_glyph(std::uint8_t state, std::uint32_t tick);

}  // namespace velbrin::view
