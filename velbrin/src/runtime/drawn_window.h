#pragma once

// Whether a window is drawn: a window nobody can see (minimised, too small to show anything, or
// covered by other windows) has no view built, and its panes are neither repainted nor animated.

#include "runtime/workspace_state.h"

namespace velbrin::runtime {

// A side below this many logical units leaves no room for the window's content.
inline constexpr float kSmallestShownSide = 200;

inline bool too_small_to_show(element::Size size) {
  return size.width < kSmallestShownSide || size.height < kSmallestShownSide;
}

inline bool window_is_drawn(const WindowState& window) { return !window.minimized && !window.covered; }

// A window nobody sees lets its native terminal surface go at once: the surface shows nothing
// more until a pane claims it again.
void release_window_native_frame(WindowState& window);

// Takes the window's new logical size. Too small to show, the window counts as minimised until a
// size large enough clears it, and lets its native frame go.
void take_window_size(WindowState& window, element::Size size);

}  // namespace velbrin::runtime
