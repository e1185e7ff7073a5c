#pragma once

// Programs that asked for focus reports (mode 1004) hear ESC [ I when their pane gets the
// keyboard and ESC [ O when it loses it: to another window, another pane or tab, or a dialog or
// menu laid over the window.

#include <optional>

#include "app/app_state.h"

namespace velbrin::app {

// The pane whose program types land in: the focused pane of the window that has the keyboard,
// while nothing is laid over that window.
std::optional<dock::PaneId> pane_with_keyboard(const App& app);

// Tells the programs concerned when the pane with the keyboard changed since the last call.
void report_keyboard_focus(App& app);

}  // namespace velbrin::app
