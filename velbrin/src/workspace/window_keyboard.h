#pragma once

// Who owns a window's keyboard, the Orchestrators panel or the panes: kept in the window's state,
// so every piece that hands the keyboard to a pane (a tab chosen, a pane clicked) can take it
// back from the panel.

#include "workspace/state.h"

namespace velbrin::handlers {

// Raises the focus stamp by one, stopping at its largest value.
void advance_focus_stamp(app::WindowState& window);

// The keyboard goes back to the window's panes.
void clear_orchestrator_keyboard_mode(app::WindowState& window);

}  // namespace velbrin::handlers
