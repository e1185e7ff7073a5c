#pragma once

// The present mode chosen at start-up reaches the GPU surfaces as their swap interval.

namespace velbrin::app_qt {

// Sets the default surface format's swap interval from the present-mode variable; run before the
// application object and its first GL widget exist, so every window and pane surface gets it.
void apply_present_mode_to_surfaces();

}  // namespace velbrin::app_qt
