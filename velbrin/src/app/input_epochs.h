#pragma once

// Per-window input epochs: a claim made or removed for a window moves its epoch on, so pane
// events stamped before that no longer act.

#include <cstdint>

#include "app/app_state.h"

namespace velbrin::app {

// The window's epoch; 0 for a window that never had one.
std::uint64_t window_input_epoch(const App& app, WindowId window);

// The next epoch of the counter becomes the window's. The counter running out stops the program.
void bump_native_input_epoch(App& app, WindowId window);

// Whether a pane event made in the window under the epoch may act: the epoch is still the
// window's, the window's records browser does not hold the keyboard, and the window is the first
// whose dock holds the pane.
bool accept_pane_event(const App& app, WindowId window, PaneId pane, std::uint64_t epoch);

}  // namespace velbrin::app
