#pragma once

// The native pane probe at the main window's start-up: its configuration is read as the window
// opens; the launch of its profile, once the window knows its scale, is the composition root's
// (app/probe_launch.h).

#include "native_surface/state.h"
#include "runtime/ids.h"

namespace velbrin::native_surface {

// Reads the probe's switches for the main window that just opened: a rejection is logged and
// the start-up goes on without the probe.
void read_native_probe(NativeSurfaceState& native_surface, runtime::WindowId main);

// True when the probe takes the place of the saved layout's restore in this window.
bool probe_launch_pending(const NativeSurfaceState& native_surface, runtime::WindowId window);

}  // namespace velbrin::native_surface
