#pragma once

// The height of a window's bottom strip, which the overlays above the panes keep clear of.

namespace velbrin::runtime {

inline constexpr float kStatusBarHeight = 24;

}  // namespace velbrin::runtime
