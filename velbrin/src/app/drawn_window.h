#pragma once

// Whether a window is drawn: a window nobody can see (minimised, or covered by other windows) has
// no view built, and its panes are neither repainted nor animated.

#include "app/app_state.h"

namespace velbrin::handlers {

inline bool window_is_drawn(const app::WindowState& window) { return !window.minimized && !window.covered; }

}  // namespace velbrin::handlers
