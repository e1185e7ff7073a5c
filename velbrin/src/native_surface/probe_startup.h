#pragma once

// The native pane probe at the main window's start-up: its configuration is read as the window
// opens, and once the window knows its scale the probe's profile is launched in its arrangement,
// the first pane in a window of its own when the probe asks for a detached window.

#include "app/app_state.h"
#include "app/task.h"
#include "workspace/dock_shortcuts.h"

namespace velbrin::native_surface {

// Reads the probe's switches for the main window that just opened: a rejection is logged and
// the start-up goes on without the probe.
void read_native_probe(app::App& app, app::WindowId main);

// True when the probe takes the place of the saved layout's restore in this window.
bool probe_launch_pending(const app::App& app, app::WindowId window);

// Launches the probe's panes in the main window; a profile that does not start ends the probe's
// overlay and transition.
app::Task launch_native_probe(app::App& app, actions::PaneLifecycle& panes, app::WindowId main);

}  // namespace velbrin::native_surface
