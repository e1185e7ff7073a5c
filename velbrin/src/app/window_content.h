#pragma once

// The window's content for the features' layout measurements: only the root can draw it, as it
// holds every feature's part.

#include "app/app_state.h"
#include "panes/pane_grids.h"

namespace velbrin::app {

// Draws a window's content from `app`, which must outlive the function.
panes::WindowContentView window_content(const App& app);

}  // namespace velbrin::app
