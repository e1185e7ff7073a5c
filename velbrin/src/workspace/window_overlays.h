#pragma once

// The overlays stacked over a window's frame: the keyboard shortcuts card, the confirmation
// before the program closes, the question before a pane with a running program closes, and the
// card that lists the sessions being closed.

#include <string>
#include <vector>

#include "runtime/look_state.h"
#include "runtime/shortcuts_state.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"

namespace velbrin::workspace {

// The overlays this window shows, bottom first; empty when none.
std::vector<runtime::AppElement> window_overlays(const runtime::WorkspaceState& workspace,
                                                 const runtime::ShortcutsState& shortcuts,
                                                 const runtime::LookState& look, runtime::WindowId id);

runtime::AppElement shortcuts_overlay_view(const runtime::ShortcutsState& shortcuts,
                                           const runtime::LookState& look);
// Shown in every window while a shutdown runs; presses on it do nothing.
runtime::AppElement closing_overlay_view(const runtime::WorkspaceState& workspace,
                                         const runtime::LookState& look);

// The glyph of a closing session's state; the closing one turns every three ticks.
std::string closing_state_glyph(std::uint8_t state, std::uint32_t tick);

}  // namespace velbrin::workspace
